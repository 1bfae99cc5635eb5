/*
 * Drives the print, direct-print and preview commands against a fake print backend and checks the
 * order of view callbacks and backend calls. StepView records each callback it receives in steps,
 * while FakePrintBackend records its own calls in log and the pages it printed. PrintTest installs
 * the backend and attaches the view to a titled document before each test, and detaches the view
 * after. Cases vary the backend's answers (dialog, page range, failed start, preview requests,
 * print button) and the view's page count, then compare both logs.
 */
#include "platform/print.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/document.h"
#include "support/fake_print.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

// A view that logs its print steps and prints "page n" on each page.
class StepView : public dov::CView {
 public:
  // Records whether the job is a preview, then sets the last page only when pages is not negative,
  // leaving the default otherwise. The result of DoPreparePrinting decides whether the job goes
  // on.
  bool OnPreparePrinting(dov::CPrintInfo& info) override {
    steps.push_back(info.m_bPreview ? "prepare preview" : "prepare");
    if (pages >= 0) info.SetMaxPage(pages);
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(dov::Dc& dc, dov::CPrintInfo&) override {
    steps.push_back(std::string("begin") + (dc.IsPrinting() ? " printing" : ""));
  }
  void OnPrint(dov::Dc& dc, dov::CPrintInfo& info) override {
    steps.push_back("print " + std::to_string(info.m_nCurPage));
    dc.TextOut(0, 0, "page " + std::to_string(info.m_nCurPage));
    // The base OnPrint runs after the page text is drawn, and the logs show it reaches OnDraw,
    // which records only for a printing dc.
    CView::OnPrint(dc, info);
  }
  void OnDraw(dov::Dc& dc) override {
    if (dc.IsPrinting()) steps.push_back("draw on printer");
  }
  void OnEndPrinting(dov::Dc&, dov::CPrintInfo&) override { steps.push_back("end"); }
  bool OnCommand(int id) override {
    steps.push_back("command " + std::to_string(id));
    // Lets the preview's print button, sent as a command, start a full print job in the same view.
    // Other ids are logged and reported as unhandled.
    if (id == dov::ID_FILE_PRINT) dov::OnFilePrint(*this);
    return id == dov::ID_FILE_PRINT;
  }

  int pages = 3;  // -1: no last page set
  std::vector<std::string> steps;
};

class PrintTest : public DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    dov::SetPrintBackend(&printer_);
    doc_.SetTitle("est.dov");
    doc_.AddView(&view_);
  }
  void TearDown() override {
    doc_.RemoveView(&view_);
    DovTest::TearDown();
  }
  FakePrintBackend printer_;
  dov::CDocument doc_;
  StepView view_;
};

using Steps = std::vector<std::string>;

TEST_F(PrintTest, AJobRunsEveryStepInOrder) {
  dov::OnFilePrint(view_);
  // With three pages, each page gets OnPrint followed by OnDraw, framed by one begin and one end.
  // The backend sees the dialog, a job named by the document title, and a page/endpage pair per
  // page.
  EXPECT_EQ(view_.steps, (Steps{"prepare", "begin printing", "print 1", "draw on printer", "print 2",
                                "draw on printer", "print 3", "draw on printer", "end"}));
  EXPECT_EQ(printer_.log, (Steps{"dialog", "begin est.dov", "page 1", "endpage", "page 2", "endpage", "page 3",
                                 "endpage", "end"}));
  EXPECT_EQ(printer_.dc.Texts().back(), "text 0,0 page 3");
}

TEST_F(PrintTest, PageCountsAndRanges) {
  struct Case {
    int pages, from, to;
    std::vector<int> printed;
  };
  // A 0-to-0 range leaves the pages to the view's count: an unset last page prints page 1 only,
  // and a count of 0 prints none.
  const Case cases[] = {
      {-1, 0, 0, {1}},       // no last page set: page 1 only
      {0, 0, 0, {}},         // nothing to print
      {5, 2, 4, {2, 3, 4}},  // the dialog's range
      {1, 0, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    view_.steps.clear();
    printer_.pages.clear();
    view_.pages = c.pages;
    printer_.fromPage = c.from;
    printer_.toPage = c.to;
    dov::OnFilePrint(view_);
    EXPECT_EQ(printer_.pages, c.printed);
    EXPECT_EQ(view_.steps.back(), "end") << "OnEndPrinting runs after a successful prepare";
  }
}

// A refused dialog ends the job right after prepare, with no begin or end callback.
TEST_F(PrintTest, CancelledDialogStopsBeforeBeginning) {
  printer_.dialogAnswer = false;
  dov::OnFilePrint(view_);
  EXPECT_EQ(view_.steps, (Steps{"prepare"}));
  EXPECT_EQ(printer_.log, (Steps{"dialog"}));
}

TEST_F(PrintTest, DirectPrintSkipsTheDialog) {
  dov::OnFilePrintDirect(view_);
  EXPECT_EQ(printer_.log.front(), "begin est.dov");
  EXPECT_EQ(printer_.pages, (std::vector<int>{1, 2, 3}));
}

// When the backend cannot begin a job, no view callback runs after prepare, not even
// OnEndPrinting.
TEST_F(PrintTest, PrinterThatCannotStartEndsTheJobQuietly) {
  printer_.failBegin = true;
  dov::OnFilePrint(view_);
  EXPECT_EQ(view_.steps, (Steps{"prepare"}));
}

// Requested pages are drawn in the order asked, repeats included. Page 9 lies past the last page
// of 3 and draws nothing.
TEST_F(PrintTest, PreviewDrawsRequestedPagesAndEndsOnClose) {
  printer_.previewRequests = {1, 2, 1, 9};
  dov::OnFilePrintPreview(view_);
  EXPECT_EQ(view_.steps, (Steps{"prepare preview", "begin printing", "print 1", "draw on printer", "print 2",
                                "draw on printer", "print 1", "draw on printer", "end"}));
  EXPECT_EQ(printer_.log.front(), "preview est.dov") << "no print dialog for a preview";
}

TEST_F(PrintTest, PreviewPrintButtonStartsANewJob) {
  printer_.previewRequests = {1};
  printer_.printPressed = true;
  dov::OnFilePrintPreview(view_);
  // The preview ends its own job first, and only then does the logged command run a new job,
  // through the prepare that a print with a dialog takes.
  EXPECT_EQ(view_.steps, (Steps{"prepare preview", "begin printing", "print 1", "draw on printer", "end",
                                "command 57607", "prepare", "begin printing", "print 1", "draw on printer",
                                "print 2", "draw on printer", "print 3", "draw on printer", "end"}));
}

// A document whose stored content is one text; its print steps write into it.
class ContentDoc : public dov::CDocument {
 public:
  // The fingerprint hashes stored, so it changes only when the stored text does.
  std::optional<uint64_t> StoredFingerprint() const override { return std::hash<std::string>{}(stored); }
  std::string stored = "rows";
};

class ScribblingView : public StepView {
 public:
  bool OnPreparePrinting(dov::CPrintInfo& info) override {
    // A row recalculated for the job, marked modified as any stored row is.
    GetDocument()->SetModifiedFlag(true);
    return StepView::OnPreparePrinting(info);
  }
  void OnEndPrinting(dov::Dc& dc, dov::CPrintInfo& info) override {
    if (change) static_cast<ContentDoc*>(GetDocument())->stored += "!";
    StepView::OnEndPrinting(dc, info);
  }
  bool change = false;
};

TEST_F(PrintTest, AJobLeavesTheModifiedFlagAsItFoundItUnlessTheStoredContentChanged) {
  const struct {
    const char* what;
    void (*run)(dov::CView&);
    bool dialogAnswer;
    bool modifiedBefore;
    bool changes;
    bool modifiedAfter;
  } cases[] = {
      {"print", dov::OnFilePrint, true, false, false, false},
      {"direct print", dov::OnFilePrintDirect, true, false, false, false},
      {"preview", dov::OnFilePrintPreview, true, false, false, false},
      {"print dialog cancelled", dov::OnFilePrint, false, false, false, false},
      {"print that changed a stored row", dov::OnFilePrint, true, false, true, true},
      {"preview that changed a stored row", dov::OnFilePrintPreview, true, false, true, true},
      {"print of a modified document", dov::OnFilePrint, true, true, false, true},
  };
  // Each case builds its own document and view, so flags and steps do not carry over. The backend
  // is shared, so dialogAnswer and previewRequests are set again in every round.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ContentDoc doc;
    ScribblingView view;
    doc.AddView(&view);
    view.change = c.changes;
    printer_.dialogAnswer = c.dialogAnswer;
    printer_.previewRequests = {1};
    doc.SetModifiedFlag(c.modifiedBefore);
    c.run(view);
    EXPECT_EQ(doc.IsModified(), c.modifiedAfter);
    doc.RemoveView(&view);
  }
}

// With no backend installed, neither command calls any view callback, not even prepare.
TEST_F(PrintTest, NoBackendPrintsNothing) {
  dov::SetPrintBackend(nullptr);
  dov::OnFilePrint(view_);
  dov::OnFilePrintPreview(view_);
  EXPECT_TRUE(view_.steps.empty());
}

}  // namespace
}  // namespace dovtest
