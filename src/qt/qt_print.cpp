#include "qt/qt_print.h"
#include "qt/qt_platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "qt/painter_dc.h"

namespace dov::qt {

QtPrintBackend::QtPrintBackend() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Portrait);
  setupLayout_ = printer_->pageLayout();
}

QtPrintBackend::~QtPrintBackend() {
  dc_.reset();
}

void QtPrintBackend::SetPdfOutput(const std::string& path) {
  if (path.empty()) {
    printer_->setOutputFileName({});  // back to the printer
    return;
  }
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(QString::fromStdString(path));
}

void QtPrintBackend::SetPageLayout(PageLayout layout) {
  if (layout == PageLayout::kPrinter) {
    printer_->setPageLayout(setupLayout_);
    return;
  }
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(layout == PageLayout::kA4Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

namespace {

// The file a print into a file proposes: the document's own name with ".pdf",
// beside the document, or before its first save in the folder the dialog shows.
QString ProposedPdf(const CPrintInfo& info, const QString& shown) {
  if (!info.documentPath.empty()) {
    const QFileInfo doc(QString::fromStdString(NativePath(info.documentPath)));
    return doc.dir().filePath(doc.completeBaseName() + QStringLiteral(".pdf"));
  }
  if (info.documentTitle.empty()) return shown;
  const QDir folder = shown.isEmpty() ? QDir::current() : QFileInfo(shown).dir();
  return folder.filePath(QString::fromStdString(ToUtf8(info.documentTitle)) + QStringLiteral(".pdf"));
}

}  // namespace

bool QtPrintBackend::ShowPrintDialog(CPrintInfo& info) {
  QPrintDialog dialog(printer_.get(), DialogParent());
  dialog.setWindowModality(Qt::ApplicationModal);
  // The dialog would propose the file of the job before, whichever document that was.
  if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) file->setText(ProposedPdf(info, file->text()));
  int min = info.GetMinPage();
  int max = info.GetMaxPage();
  if (max != CPrintInfo::kUnknownMaxPage && max >= min) {
    dialog.setMinMax(min, max);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  } else {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
    info.SetPageRange(printer_->fromPage(), printer_->toPage());
  }
  info.copies = printer_->copyCount();
  return true;
}

bool QtPrintBackend::ShowPrintSetup() {
  // The set-up starts from the user's own choice, not from what a job set.
  printer_->setPageLayout(setupLayout_);
  QPrintDialog dialog(printer_.get(), DialogParent());
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) return false;
  setupLayout_ = printer_->pageLayout();
  return true;
}

Dc* QtPrintBackend::BeginJob(const std::string& title) {
  printer_->setDocName(QString::fromStdString(ToUtf8(title)));
  dc_ = std::make_unique<PainterDc>(printer_.get(), true);
  pagesStarted_ = 0;
  return dc_.get();
}

bool QtPrintBackend::StartPage(int) {
  if (!dc_) return false;
  // The painter opens with the first page, so a job of no pages sends nothing.
  QPainter& p = dc_->Painter();
  if (!p.isActive()) return false;
  if (pagesStarted_ > 0 && !printer_->newPage()) return false;
  ++pagesStarted_;
  dc_->NewPage();
  return true;
}

void QtPrintBackend::EndPage() {}

void QtPrintBackend::EndJob(bool aborted) {
  if (!dc_) return;
  if (aborted && dc_->Painter().isActive()) printer_->abort();
  dc_->End();
  dc_.reset();
}

Rect QtPrintBackend::PageRect() { return {0, 0, printer_->width(), printer_->height()}; }

PreviewEnd QtPrintBackend::RunPreview(PreviewPages& pages, const std::string& title) {
  printer_->setDocName(QString::fromStdString(ToUtf8(title)));
  QPrintPreviewDialog dialog(printer_.get(), DialogParent());
  dialog.setWindowModality(Qt::ApplicationModal);
  bool printPressed = false;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&pages](QPrinter* printer) {
    PainterDc dc(printer, true);
    int count = pages.PageCount();
    for (int page = 1; page <= count; ++page) {
      if (page > 1 && !printer->newPage()) break;
      dc.NewPage();
      if (!pages.DrawPage(dc, page)) break;
    }
    dc.End();
  });
  // Its print button closes the preview; the view then starts a job of its own.
  for (QAction* a : dialog.findChildren<QAction*>()) {
    QString text = a->text();
    text.remove(QLatin1Char('&'));
    if (text == QStringLiteral("Print") || text == QStringLiteral("印刷")) {
      a->disconnect();
      QObject::connect(a, &QAction::triggered, &dialog, [&] {
        printPressed = true;
        dialog.close();
      });
    }
  }
  dialog.exec();
  return printPressed ? PreviewEnd::kPrint : PreviewEnd::kClosed;
}

}  // namespace dov::qt
