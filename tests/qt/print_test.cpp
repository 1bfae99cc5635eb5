/*
 * Tests printing through QtPrintBackend. One test prints directly to a PDF and reads its text back
 * with pdftotext; the other runs the modal preview and records the order of the print callbacks.
 * Each test installs its backend globally and puts the previous one back afterwards. PagesView
 * asks for two pages and sizes its drawing from the device's capabilities; StepView records begin,
 * each page and end.
 */
#include "qt/qt_print.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "platform/document.h"
#include "platform/message.h"
#include "qt_support.h"

namespace {

// Prints "見積 ページ n" on each of its pages, placed from the printer's scale.
class PagesView : public dov::CView {
 public:
  bool OnPreparePrinting(dov::CPrintInfo& info) override {
    info.SetMaxPage(2);
    return DoPreparePrinting(info);
  }
  void OnPrint(dov::Dc& dc, dov::CPrintInfo& info) override {
    printing = dc.IsPrinting();
    // Converts millimetres to device pixels: a 210 mm width at 600 dpi gives 210 / 25.4 × 600 ≈
    // 4960.
    int w = static_cast<int>(dc.GetDeviceCaps(dov::DeviceCap::kHorzSize) / 25.4 *
                             dc.GetDeviceCaps(dov::DeviceCap::kLogPixelsX));
    pageWidth = w;
    // The font height is w/70, about 70 for that width, so the text has one size relative to any
    // page.
    dc.SelectFont({dov::Cp("ＭＳ ゴシック"), w / 70, 400, false});
    dc.TextOut(w / 10, w / 10, dov::Cp("見積 ページ ") + std::to_string(info.m_nCurPage));
    dc.SetPen(0, 1);
    dc.Rectangle({w / 20, w / 20, w / 2, w / 5});
  }
  bool printing = false;
  int pageWidth = 0;
};

TEST(QtPrintTest, DirectPrintToPdfReadsBack) {
  dov::qt::QtPrintBackend backend;
  std::string pdf = dovqttest::OutputPath("print_two_pages.pdf");
  // Removes any file from an earlier run, so a print that writes nothing cannot pass on old
  // output.
  std::remove(pdf.c_str());
  backend.SetPdfOutput(pdf);
  dov::PrintBackend* before = dov::CurrentPrintBackend();
  dov::SetPrintBackend(&backend);
  PagesView view;
  dov::OnFilePrintDirect(view);
  // Restores the global backend so later tests print through what they had before.
  dov::SetPrintBackend(before);

  EXPECT_TRUE(view.printing);
  EXPECT_GT(view.pageWidth, 3000) << "a high-resolution printer's width in device pixels";
  std::string text = dovqttest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("見積 ページ 1"), std::string::npos) << text;
  EXPECT_NE(text.find("見積 ページ 2"), std::string::npos) << text;
  // pdftotext separates pages with a form feed, so its presence shows at least two pages.
  EXPECT_NE(text.find('\f'), std::string::npos) << "two pages";
}

}  // namespace

namespace {

class StepView : public PagesView {
 public:
  void OnBeginPrinting(dov::Dc&, dov::CPrintInfo&) override { steps.push_back("begin"); }
  void OnPrint(dov::Dc& dc, dov::CPrintInfo& info) override {
    steps.push_back("print " + std::to_string(info.m_nCurPage));
    PagesView::OnPrint(dc, info);
  }
  void OnEndPrinting(dov::Dc&, dov::CPrintInfo&) override { steps.push_back("end"); }
  std::vector<std::string> steps;
};

TEST(QtPrintTest, PreviewDrawsItsPagesAndEndsOnClose) {
  dov::qt::QtPrintBackend backend;
  backend.SetPdfOutput(dovqttest::OutputPath("preview_unused.pdf"));
  dov::PrintBackend* before = dov::CurrentPrintBackend();
  dov::SetPrintBackend(&backend);
  StepView view;
  // The preview is modal and OnFilePrintPreview blocks. This timer grabs the dialog's image and
  // closes it so the call returns.
  QTimer::singleShot(200, [] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      w->grab().save(QString::fromStdString(dovqttest::OutputPath("preview.png")));
      w->close();
    }
  });
  dov::OnFilePrintPreview(view);
  dov::SetPrintBackend(before);
  // A preview may draw a page more than once, so only the first three steps and the last are
  // checked.
  ASSERT_GE(view.steps.size(), 4u);
  EXPECT_EQ(view.steps.front(), "begin");
  EXPECT_EQ(view.steps[1], "print 1");
  EXPECT_EQ(view.steps[2], "print 2");
  EXPECT_EQ(view.steps.back(), "end");
}

}  // namespace
