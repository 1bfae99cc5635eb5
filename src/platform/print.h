// Printing and preview: the print-info record and the one driver that runs a view's
// print steps. The printer, its dialog and the preview window come from a
// replaceable PrintBackend (Qt: QPrinter, QPrintDialog, QPrintPreviewDialog; tests:
// a fake that records every page on a recording Dc).
//
// A job: OnPreparePrinting(info) (whose DoPreparePrinting asks the print dialog for
// printer and pages, unless previewing or printing directly); OnBeginPrinting; per
// page OnPrepareDC and OnPrint (no last page set: page 1 only; a count of 0: no
// page); OnEndPrinting, also for a job stopped after a successful prepare.
#pragma once

#include <string>

#include "platform/dc.h"

namespace dov {

class CView;

// Command ids of the framework's print commands.
enum PrintCommand : int {
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_DIRECT = 57608,
  ID_FILE_PRINT_PREVIEW = 57609,
};

// The paper and orientation a print kind asks of the printer; kPrinter: those the
// user chose in the printer set-up (57606). kChou3Envelope: the 長形3号 envelope
// (120 x 235 mm, portrait) the starter envelope layout is laid out on.
enum class PageLayout { kPrinter, kA4Portrait, kA4Landscape, kChou3Envelope };

// The framework's print information.
struct CPrintInfo {
  static constexpr int kUnknownMaxPage = 0xFFFF;

  bool m_bPreview = false;         // a preview job
  bool m_bDirect = false;          // printing without the print dialog
  bool m_bFromPreview = false;     // started by the preview's print button: prints what was previewed
  bool m_bContinuePrinting = true; // cleared by OnPrepareDC to stop the job
  int m_nCurPage = 1;              // the page being printed (1-based)
  Rect m_rectDraw;                 // the page's printable area in device units
  PageLayout layout = PageLayout::kPrinter;  // set by OnPreparePrinting before DoPreparePrinting
  // The printed document's path (empty before its first save) and title: a print
  // into a file proposes that document's name.
  std::string documentPath;
  std::string documentTitle;

  void SetMinPage(int page) { minPage_ = page; }
  void SetMaxPage(int page) { maxPage_ = page; }
  int GetMinPage() const { return minPage_; }
  int GetMaxPage() const { return maxPage_; }
  // The pages the print dialog chose (all pages when none was asked).
  int GetFromPage() const { return fromPage_ > 0 ? fromPage_ : minPage_; }
  int GetToPage() const { return toPage_ > 0 ? toPage_ : maxPage_; }
  void SetPageRange(int from, int to) { fromPage_ = from; toPage_ = to; }
  int copies = 1;

 private:
  int minPage_ = 1;
  int maxPage_ = kUnknownMaxPage;
  int fromPage_ = 0;
  int toPage_ = 0;
};

// Pages a preview window asks for while it is open.
class PreviewPages {
 public:
  virtual ~PreviewPages() = default;
  // Draws page (1-based) on dc (the first request runs OnBeginPrinting first);
  // false when the view stops the job at that page.
  virtual bool DrawPage(Dc& dc, int page) = 0;
  // The number of pages (the info's last page; 1 when it is unknown).
  virtual int PageCount() const = 0;
};

enum class PreviewEnd { kClosed, kPrint };

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  // Sets the application printer's paper and orientation for the job about to
  // start (print, preview and PDF alike); the print dialog shown afterwards starts
  // from them. Each job sets its own, so none is left with what a job before it set.
  virtual void SetPageLayout(PageLayout /*layout*/) {}
  // The print dialog: false when cancelled; sets the chosen pages and copies in info.
  virtual bool ShowPrintDialog(CPrintInfo& info) = 0;
  // The printer set-up dialog (57606): false when cancelled.
  virtual bool ShowPrintSetup() = 0;
  // Starts a print job on the application's printer; the printer's Dc (IsPrinting
  // true, the printer's device caps) or nullptr when the printer cannot start.
  virtual Dc* BeginJob(const std::string& title) = 0;
  // Starts page n of the job (after the first, a new sheet); false when the printer failed.
  virtual bool StartPage(int page) = 0;
  virtual void EndPage() = 0;
  // Ends the job; aborted: nothing more is sent.
  virtual void EndJob(bool aborted) = 0;
  // The printable area of a page of the application's printer in device units.
  virtual Rect PageRect() = 0;
  // Runs a modal preview; pages are drawn on request. Returns how it ended.
  virtual PreviewEnd RunPreview(PreviewPages& pages, const std::string& title) = 0;
};
void SetPrintBackend(PrintBackend* backend);
PrintBackend* CurrentPrintBackend();

// The framework's print commands on a view (the document's title names the job).
void OnFilePrint(CView& view);        // 57607: print dialog, then the job
void OnFilePrintDirect(CView& view);  // 57608: the job without the dialog
// 57609: the modal preview; its print button closes it and sends 57607 to the view
// (a view that does not handle it prints through OnFilePrint), a job whose info
// says it comes from the preview.
void OnFilePrintPreview(CView& view);
void OnFilePrintSetup();              // 57606

}  // namespace dov
