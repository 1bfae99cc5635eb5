/*
 * Runs a view's print and preview steps through the one installed PrintBackend, a global that
 * ResetProgramState clears together with the preview flag. A print job (RunJob) prepares the info,
 * gets a printer Dc from BeginJob, runs OnBeginPrinting, pages through PrintPages, then
 * OnEndPrinting and EndJob, which is told whether a page failed. A preview gives the backend a
 * ViewPreviewPages, which runs OnBeginPrinting on the first page requested, and ends with
 * OnEndPrinting on a NullDc. The preview's print button then starts a print job with
 * g_printingPreviewed set, so that job's info is marked as coming from the preview. Both paths
 * keep the document's modified flags as they were.
 */
#include "platform/print.h"

#include <optional>
#include <utility>

#include "platform/document.h"
#include "platform/reset.h"
#include "platform/window.h"

namespace dov {

namespace {
PrintBackend* g_backend = nullptr;
// Set while the preview's print button starts its job.
bool g_printingPreviewed = false;
ResetRegistration g_reset([] {
  g_backend = nullptr;
  g_printingPreviewed = false;
});

std::string JobTitle(CView& view) {
  CDocument* doc = view.GetDocument();
  return doc ? doc->GetTitle() : std::string();
}

// A job's print information, naming the document the view prints.
CPrintInfo JobInfo(CView& view) {
  CPrintInfo info;
  if (CDocument* doc = view.GetDocument()) {
    info.documentPath = doc->GetPathName();
    info.documentTitle = doc->GetTitle();
  }
  return info;
}

// Runs the pages of a prepared job on dc; false when the printer failed.
bool PrintPages(CView& view, CPrintInfo& info, Dc& dc, PrintBackend& backend) {
  int from = info.GetFromPage();
  int to = info.GetToPage();
  // With no last page set and no range chosen, only the first page runs: from 1 and to 0xFFFF
  // become from 1 and to 1.
  if (info.GetMaxPage() == CPrintInfo::kUnknownMaxPage && to == CPrintInfo::kUnknownMaxPage) to = from;
  // OnPrepareDC can clear m_bContinuePrinting, so it is checked again after that call: the page it
  // stopped at is never started on the printer.
  for (int page = from; page <= to && info.m_bContinuePrinting; ++page) {
    info.m_nCurPage = page;
    view.OnPrepareDC(dc, &info);
    if (!info.m_bContinuePrinting) break;
    // A failed StartPage ends the loop without EndPage; RunJob still runs OnEndPrinting, then
    // EndJob(true) so nothing more is sent.
    if (!backend.StartPage(page)) return false;
    info.m_rectDraw = backend.PageRect();
    view.OnPrint(dc, info);
    backend.EndPage();
  }
  return true;
}

void RunJob(CView& view, bool direct) {
  PrintBackend* backend = CurrentPrintBackend();
  if (!backend) return;
  // A print or preview changes nothing a user must save.
  KeepModifiedFlags keep(view.GetDocument());
  CPrintInfo info = JobInfo(view);
  info.m_bDirect = direct;
  // The flag is read and cleared in one step, so only this job takes the preview mark.
  info.m_bFromPreview = std::exchange(g_printingPreviewed, false);
  // A cancelled print dialog, or no backend, ends the job here, before BeginJob and
  // OnBeginPrinting.
  if (!view.OnPreparePrinting(info)) return;
  Dc* dc = backend->BeginJob(JobTitle(view));
  if (!dc) return;
  view.OnBeginPrinting(*dc, info);
  bool ok = PrintPages(view, info, *dc, *backend);
  view.OnEndPrinting(*dc, info);
  backend->EndJob(!ok);
}

class ViewPreviewPages : public PreviewPages {
 public:
  ViewPreviewPages(CView& view, CPrintInfo& info) : view_(view), info_(info) {}
  bool DrawPage(Dc& dc, int page) override {
    if (!begun_) {
      begun_ = true;
      view_.OnBeginPrinting(dc, info_);
    }
    info_.m_nCurPage = page;
    // Each request starts with m_bContinuePrinting set again, since a stop at an earlier page
    // would otherwise stay in the shared info.
    info_.m_bContinuePrinting = true;
    view_.OnPrepareDC(dc, &info_);
    if (!info_.m_bContinuePrinting) return false;
    view_.OnPrint(dc, info_);
    return true;
  }
  int PageCount() const override {
    int max = info_.GetMaxPage();
    // An unknown last page shows one page, a last page below the first shows none, and first 1
    // with last 3 shows 3.
    if (max == CPrintInfo::kUnknownMaxPage) return 1;
    return max < info_.GetMinPage() ? 0 : max - info_.GetMinPage() + 1;
  }
  bool Begun() const { return begun_; }

 private:
  CView& view_;
  CPrintInfo& info_;
  bool begun_ = false;
};

// The Dc OnEndPrinting of a preview gets: the preview's pages are gone by then.
class NullDc : public Dc {
 public:
  void SelectFont(const FontSpec&) override {}
  TextMetrics GetTextMetrics() override { return {16, 8, 0}; }
  void SetTextColor(Color) override {}
  void SetBkColor(Color) override {}
  void SetBkTransparent(bool) override {}
  void TextOut(int, int, std::string_view) override {}
  void SetPen(Color, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const Rect&, Color) override {}
  void Rectangle(const Rect&) override {}
  int GetDeviceCaps(DeviceCap) override { return 0; }
  bool IsPrinting() const override { return true; }
};
}  // namespace

void SetPrintBackend(PrintBackend* backend) { g_backend = backend; }
PrintBackend* CurrentPrintBackend() { return g_backend; }

bool CView::OnPreparePrinting(CPrintInfo& info) { return DoPreparePrinting(info); }

bool CView::DoPreparePrinting(CPrintInfo& info) {
  PrintBackend* backend = CurrentPrintBackend();
  if (!backend) return false;
  backend->SetPageLayout(info.layout);
  // Preview and direct printing still set the page layout but skip the dialog.
  if (info.m_bPreview || info.m_bDirect) return true;
  return backend->ShowPrintDialog(info);
}

void CView::OnPrepareDC(Dc&, CPrintInfo* info) {
  // The default stop rule: with a known last page every page continues; with none, page 1 alone
  // continues.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != CPrintInfo::kUnknownMaxPage || info->m_nCurPage == 1;
}

void CView::OnPrint(Dc& dc, CPrintInfo&) { OnDraw(dc); }

void OnFilePrint(CView& view) { RunJob(view, false); }

void OnFilePrintDirect(CView& view) { RunJob(view, true); }

void OnFilePrintPreview(CView& view) {
  PrintBackend* backend = CurrentPrintBackend();
  if (!backend) return;
  // A print or preview changes nothing a user must save.
  KeepModifiedFlags keep(view.GetDocument());
  CPrintInfo info = JobInfo(view);
  info.m_bPreview = true;
  if (!view.OnPreparePrinting(info)) return;
  ViewPreviewPages pages(view, info);
  PreviewEnd end = backend->RunPreview(pages, JobTitle(view));
  NullDc closed;
  // Runs after the preview closes, whether or not any page was drawn (and so whether or not
  // OnBeginPrinting ran).
  view.OnEndPrinting(closed, info);
  if (end == PreviewEnd::kPrint) {
    // The flag is set only for this command, so the job it starts, through the view's handler or
    // OnFilePrint, takes the preview mark; it is cleared afterwards in case no job took it.
    g_printingPreviewed = true;
    if (!view.OnCommand(ID_FILE_PRINT)) OnFilePrint(view);
    g_printingPreviewed = false;
  }
}

void OnFilePrintSetup() {
  if (PrintBackend* backend = CurrentPrintBackend()) backend->ShowPrintSetup();
}

}  // namespace dov
