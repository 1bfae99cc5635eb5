#include "qt/qt_print.h"
#include "qt/qt_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/file_guard.h"
#include "platform/framework_messages.h"
#include "platform/prompt.h"
#include "qt/painter_dc.h"

namespace dov::qt {

QtPrintBackend::QtPrintBackend() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Portrait);
  setupLayout_ = printer_->pageLayout();
}

QtPrintBackend::~QtPrintBackend() {
  dc_.reset();
  jobFolder_.reset();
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
  printer_->setPageSize(QPageSize(layout == PageLayout::kChou3Envelope ? QPageSize::EnvelopeChou3 : QPageSize::A4));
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

// Why a print cannot write the file native names (UTF-8), as the write would find
// it: 0 when it can. A file the check makes is removed again.
int PdfFileError(const std::string& native) {
  if (native.empty()) return ENOENT;
  struct stat st {};
  const bool there = ::stat(native.c_str(), &st) == 0;
  if (there && S_ISDIR(st.st_mode)) return EISDIR;
  if (there && !S_ISREG(st.st_mode)) return kNotRegularFile;
  const int fd = ::open(native.c_str(), there ? O_WRONLY | O_APPEND | O_CLOEXEC : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  if (!there) ::unlink(native.c_str());
  return 0;
}

void ReportPdfFailure(const std::string& native, int error) {
  MessageBox(afxmsg::FileFailure(afxmsg::kCannotCreateFile, PathFromNative(native), error), Buttons::kOk, Icon::kWarning);
}

}  // namespace

bool QtPrintBackend::ShowPrintDialog(CPrintInfo& info) {
  QPrintDialog dialog(printer_.get(), DialogParent());
  dialog.setWindowModality(Qt::ApplicationModal);
  // The dialog would propose the file of the job before, whichever document that was.
  auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  if (file) file->setText(ProposedPdf(info, file->text()));
  // A file a window of the program has open is refused as the exports refuse it,
  // and a file that cannot be written is named with the system's reason, before
  // the dialog's own checks (which name the file only and ask before replacing);
  // the dialog stays.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>(); buttons && file) {
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
      if (file->isEnabled()) {
        const std::string native = file->text().toStdString();
        if (!native.empty() && !OutputFileFree(PathFromNative(native))) return;
        if (const int error = PdfFileError(native)) {
          ReportPdfFailure(native, error);
          return;
        }
      }
      if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
    });
  }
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
  pdfTarget_.clear();
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
    jobFolder_ = std::make_unique<QTemporaryDir>();
    // Without a folder of its own the job writes the file itself, as it names it.
    if (jobFolder_->isValid()) {
      pdfTarget_ = printer_->outputFileName();
      printer_->setOutputFileName(jobFolder_->filePath(QStringLiteral("print.pdf")));
    }
  }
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
  if (pdfTarget_.isEmpty()) return;
  const std::string written = printer_->outputFileName().toStdString();
  const std::string target = pdfTarget_.toStdString();
  printer_->setOutputFileName(pdfTarget_);
  pdfTarget_.clear();
  // A job of no pages, or one stopped, wrote nothing to put in place.
  if (!aborted && pagesStarted_ > 0 && !PutFileInPlace(written, target)) ReportPdfFailure(target, LastFileError());
  jobFolder_.reset();
}

bool QtPrintBackend::PutFileInPlace(const std::string& fromNative, const std::string& toNative) {
  FileSource from;
  if (!from.Open(PathFromNative(fromNative), UINT64_MAX)) return false;
  AtomicFileWriter to(PathFromNative(toNative));
  std::string piece(1 << 20, '\0');
  for (;;) {
    const long n = from.Read(piece.data(), piece.size());
    if (n < 0) return false;
    if (n == 0) break;
    if (!to.Write(std::string_view(piece.data(), static_cast<size_t>(n)))) return false;
  }
  return to.Commit();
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
