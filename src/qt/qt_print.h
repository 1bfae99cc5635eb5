// Printing under Qt: one application QPrinter (set up by 57606) serves print and
// preview; QPrintDialog chooses printer and pages; QPrintPreviewDialog (modal) asks
// for pages as it shows them. The printer's Dc says it is printing and answers the
// printer's device caps.
#pragma once

#include <memory>

#include <QPageLayout>
#include <QString>

#include "platform/print.h"

class QPrinter;
class QTemporaryDir;

namespace dov::qt {

class PainterDc;

class QtPrintBackend : public PrintBackend {
 public:
  QtPrintBackend();
  ~QtPrintBackend() override;

  QPrinter& Printer() { return *printer_; }
  // Prints to a PDF file instead of a printer (tests, "print to file"); an empty
  // path goes back to the printer.
  void SetPdfOutput(const std::string& path);

  void SetPageLayout(PageLayout layout) override;
  bool ShowPrintDialog(CPrintInfo& info) override;
  bool ShowPrintSetup() override;
  Dc* BeginJob(const std::string& title) override;
  bool StartPage(int page) override;
  void EndPage() override;
  void EndJob(bool aborted) override;
  Rect PageRect() override;
  PreviewEnd RunPreview(PreviewPages& pages, const std::string& title) override;

 private:
  // The file a job wrote copied over the file it prints into; false (LastFileError()
  // says why) when it cannot be read or written. Native paths.
  static bool PutFileInPlace(const std::string& fromNative, const std::string& toNative);

  std::unique_ptr<QPrinter> printer_;
  // The paper and orientation chosen in the printer set-up (A4 portrait until
  // then): a job that asks none prints on them.
  QPageLayout setupLayout_;
  std::unique_ptr<PainterDc> dc_;
  // A job printing into a file writes a file of its own in a folder of its own;
  // its end puts the whole file in place through the program's file writer, so a
  // failure is named with the system's reason and leaves the old file as it was.
  std::unique_ptr<QTemporaryDir> jobFolder_;
  QString pdfTarget_;
  bool pageOpen_ = false;
  int pagesStarted_ = 0;
};

}  // namespace dov::qt
