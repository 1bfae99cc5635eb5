// The totals grid's Excel export (32893): the totals view lends its grid half
// (row buffer, cursor slot 1, caret, redraw, wait cursor) to the export.
#include "output/excel/totals_export.h"
#include "totals/total_view.h"

namespace dov {

void CTotalView::OnExcelOut() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // A local class may use the view's protected caret calls as this handler can.
  class Target : public TotalDocExportTarget {
   public:
    Target(CTotalView& view, CTotalDoc& doc) : TotalDocExportTarget(doc), view_(view) {}
    std::string RowBuffer() override { return view_.rowBuffer; }
    void SaveCursor1() override { view_.SaveCursor1(); }
    void RestoreCursor1() override { view_.RestoreCursor1(); }
    void StoreRowBuffer() override { view_.StoreRowBuffer(); }
    void LoadRowBuffer() override { view_.LoadRowBuffer(); }
    void SetFieldGeometry() override { view_.SetFieldGeometry(); }
    void RedrawRows() override { view_.RedrawRows(); }
    void SetFieldCaret() override { view_.SetFieldCaret(); }
    void HideCaret() override { view_.HideCaret(); }
    void ShowCaret() override { view_.ShowCaret(); }
    void BeginWaitCursor() override {
      if (view_.Host()) view_.Host()->BeginWaitCursor();
    }
    void EndWaitCursor() override {
      if (view_.Host()) view_.Host()->EndWaitCursor();
    }

   private:
    CTotalView& view_;
  };
  Target target(*this, *doc);
  RunTotalsExcelExport(target);
}

}  // namespace dov
