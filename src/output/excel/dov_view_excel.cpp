// The estimate grid's Excel exports: the breakdown (32893) and the composite
// unit-price tables (32894), each from its options dialog to the view put back.
#include <algorithm>

#include "estimate/dov_view.h"
#include "output/excel/breakdown_export.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/unit_price_export.h"
#include "platform/prompt.h"
#include "res/resource.h"

namespace dov {

void CDovView::MapExcelCommands() {
  MapCommand(ID_EXCEL_OUTPUT, [this] { OnExcelOut(); });
  MapCommand(ID_PRICE_TABLE_EXCEL_OUTPUT, [this] { OnDaikaExcelOut(); });
}

void CDovView::OnExcelOut() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  ExcelDialog dlg(doc->GetPathName());
  // Written while the dialog is up: a file that cannot be written leaves it open.
  dlg.write = [&] {
    HideCaret();
    SaveCursor10();
    bool waiting = false;
    if (doc->recalcNeeded == 1) {
      if (Host()) Host()->BeginWaitCursor();
      waiting = true;
    }
    StoreRowBuffer();
    StoreItemRows();
    RecalcForOutput(*this, false);
    BreakdownOptions options;
    options.twoLineSpacing = dlg.m_TwoLine != 0;
    options.remark1 = dlg.m_Remark1 != 0;
    options.labourAsPersons = dlg.m_LabourPersons != 0;
    options.withCover = dlg.m_Cover != 0;
    options.orientation = dlg.m_Orientation == 1 ? 1 : 0;
    const bool written = ExportBreakdown(*this, options, dlg.m_Path);
    PutBackAfterOutput(waiting);
    return written;
  };
  dlg.DoModal();
}

void CDovView::OnDaikaExcelOut() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  CDaikaExcelDialog dlg(doc->GetPathName());
  // Written while the dialog is up: a file that cannot be written leaves it open.
  dlg.write = [&] {
    HideCaret();
    SaveCursor10();
    ExcelSession s;
    s.sheetRow = 2;
    ProgressHandle progress;
    bool waiting = false, written = true;
    try {
      if (s.Connect()) {
        progress = ShowProgressWindow();
        s.OpenWorkbook();
        BeginUnitPriceSheet(s);
        if (Host()) Host()->BeginWaitCursor();
        waiting = true;
        StoreRowBuffer();
        StoreItemRows();
        RecalcForOutput(*this, false);
        WriteUnitPriceSheet(s, *this, CompositeTableKeys, progress);
        s.SaveAndQuit(dlg.m_Path, false, true);  // the dialog has asked about a file there
      }
    } catch (const COleDispatchException& e) {
      written = false;
      s.Abandon();
      progress.Close();
      if (!e.m_strDescription.empty()) MessageBox(e.m_strDescription, Buttons::kOk);
    }
    progress.Close();
    PutBackAfterOutput(waiting);
    return written;
  };
  dlg.DoModal();
}

}  // namespace dov
