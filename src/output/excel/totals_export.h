// The totals table (集計表) export of the totals grid: every line of every
// category as a pair of sheet rows (積算 above, 実行 below), each category on a
// fresh block of 74 rows under two title rows.
#pragma once

#include <string>

#include "output/excel/excel_session.h"

namespace dov {

class CTotalDoc;

// What the export needs of the totals grid view and its document (CTotalView and
// CTotalDoc); the totals view implements it over its own members.
class TotalsExportTarget {
 public:
  virtual ~TotalsExportTarget() = default;
  // CTotalDoc::categoryCount, currentCategory, rowsInCategory, currentRow.
  virtual int categoryCount() = 0;
  virtual int& currentCategory() = 0;
  virtual int rowsInCategory() = 0;
  virtual int& currentRow() = 0;
  // The document's path (empty when never saved).
  virtual std::string PathName() = 0;
  // The view's row buffer, as LoadRowBuffer left it.
  virtual std::string RowBuffer() = 0;
  virtual void SaveCursor1() = 0;
  virtual void RestoreCursor1() = 0;
  virtual void StoreRowBuffer() = 0;
  virtual void StoreCategoryRows() = 0;
  virtual void LoadCategoryRows() = 0;
  // The working list stored and the document's figures settled (RecalcAllCategories).
  virtual void Settle() = 0;
  virtual void LoadRowBuffer() = 0;
  virtual void SetFieldGeometry() = 0;
  virtual void RedrawRows() = 0;
  virtual void SetFieldCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void ShowCaret() = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

// The document half of the target over a CTotalDoc; the totals grid view adds
// its own half (row buffer, cursor slot 1, caret, redraw, wait cursor).
class TotalDocExportTarget : public TotalsExportTarget {
 public:
  explicit TotalDocExportTarget(CTotalDoc& doc) : doc_(doc) {}
  int categoryCount() override;
  int& currentCategory() override;
  int rowsInCategory() override;
  int& currentRow() override;
  std::string PathName() override;
  void StoreCategoryRows() override;
  void LoadCategoryRows() override;
  void Settle() override;

 protected:
  CTotalDoc& doc_;
};

// CTotalView::OnExcelOut: the dialog, which writes the workbook on OK
// (WriteTotalsWorkbook).
void RunTotalsExcelExport(TotalsExportTarget& view);
// The workbook written as path and saved, the view put back; false after the
// message when a call failed (the workbook not written).
bool WriteTotalsWorkbook(TotalsExportTarget& view, const std::string& path);

}  // namespace dov
