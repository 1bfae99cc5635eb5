// The estimate document as the calculation sees it: CDovDoc's working rows,
// row slots, settings and labour-rate lines behind the CalcDocument interface.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "calc/calc_document.h"
#include "estimate/dov_doc.h"

namespace dov {

// Holds only a reference to the document, so the CDovDoc must outlive this object; every row
// number n taken here is 1-based and reaches the working rows at index n - 1.
class DovCalcDocument : public CalcDocument {
 public:
  explicit DovCalcDocument(CDovDoc& doc) : doc_(doc) {}

  const CalcSettings& Settings() const override;
  const std::vector<std::string>& LabourLines() const override;
  int ItemCount() const override { return doc_.itemCount; }
  int CurrentItem() const override { return doc_.currentItem; }
  void LoadItem(int item) override;
  void StoreItemRows() override;
  void UnloadItemRows() override { doc_.UnloadItemRows(); }
  int RowsInItem() const override { return doc_.rowsInItem; }
  const std::string& Row(int n) const override { return doc_.WorkingRows[n - 1]; }
  void SetRow(int n, const std::string& row) override { doc_.WorkingRows.Set(n - 1, row); }
  void TakeRow(int n, std::string&& row) override { doc_.WorkingRows.Set(n - 1, std::move(row)); }
  int CurrentRow() const override { return doc_.currentRow; }
  void SetCurrentRow(int n) override { doc_.currentRow = n; }
  // The stamp of a working row lets a caller tell whether the row was written between two
  // readings, as RecalcEveryItem compares them around RecalcItem.
  uint64_t RowStamp(int n) const override { return doc_.WorkingRows.Stamp(n - 1); }
  bool Holds(const std::string& row) const override { return doc_.KeepsFiguresOf(row); }
  int StoredRowCount(int item) const override;
  const std::string& StoredRow(int item, int n) const override;
  // Returning true lets RecalcEveryItem recalculate items aside and put their changed rows back
  // through PutStoredRow.
  bool PutsStoredRows() const override { return true; }
  void PutStoredRow(int item, int n, std::string&& row) override;
  bool InsertRow(int n) override;
  void RemoveRow(int n) override;
  std::string& GrandTotal() override { return doc_.grandTotal; }
  void SetRecalcNeeded(int value) override { doc_.recalcNeeded = value; }
  int RecalcNeeded() const override { return doc_.recalcNeeded; }
  void SetModified() override { doc_.SetModifiedFlag(true); }
  bool Modified() const override { return doc_.IsModified(); }
  void SetTemplateRow(int k, const std::string& row) override;
  void SetItemNames(const std::vector<std::string>& names, bool range) override;
  void MakeCurrent() override { doc_.MakeCurrent(); }

 private:
  // The slots of item that the row range covers; none past itemCount.
  std::span<const int> Slots(int item) const;

  CDovDoc& doc_;
  // Mutable so that the const Settings and LabourLines can refill them and return references into
  // this object.
  mutable CalcSettings settings_;
  mutable std::vector<std::string> labour_;
};

}  // namespace dov
