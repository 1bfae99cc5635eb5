// Printing under Qt: one application QPrinter (set up by 57606) serves print and
// preview; QPrintDialog chooses printer and pages; QPrintPreviewDialog (modal) asks
// for pages as it shows them. The printer's Dc says it is printing and answers the
// printer's device caps.
#pragma once

#include <memory>

#include "platform/print.h"

class QPrinter;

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
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<PainterDc> dc_;
  bool pageOpen_ = false;
  int pagesStarted_ = 0;
};

}  // namespace dov::qt
