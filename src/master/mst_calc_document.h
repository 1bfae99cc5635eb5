// The master document as the calculation sees it: the working list of the current
// category as the working rows, the category number as the row's class, and the
// master's own settings and labour-rate lines. The master grid computes composite
// unit prices through it on the estimate's engine.
#pragma once

#include <string>
#include <vector>

#include "calc/calc_document.h"
#include "master/mst_doc.h"

namespace dov {

class MstCalcDocument : public CalcDocument {
 public:
  explicit MstCalcDocument(MstDoc& doc) : doc_(doc) {}

  const CalcSettings& Settings() const override;
  const std::vector<std::string>& LabourLines() const override;
  int ItemCount() const override { return doc_.MaxCategory; }
  int CurrentItem() const override { return doc_.CurCategory; }
  void LoadItem(int item) override;
  void StoreItemRows() override { doc_.StoreCategoryRows(); }
  int RowsInItem() const override { return doc_.CategoryRowCount; }
  const std::string& Row(int n) const override { return doc_.CategoryRows[static_cast<size_t>(n - 1)]; }
  void SetRow(int n, const std::string& row) override;
  int CurrentRow() const override { return doc_.CurRow; }
  void SetCurrentRow(int n) override { doc_.CurRow = n; }
  bool Holds(const std::string& row) const override { return doc_.KeepsFiguresOf(row); }
  // Rows of other categories are not read by the master's computations.
  int StoredRowCount(int /*item*/) const override { return 0; }
  const std::string& StoredRow(int item, int n) const override;
  bool InsertRow(int /*n*/) override { return false; }
  void RemoveRow(int /*n*/) override {}
  std::string& GrandTotal() override { return grandTotal_; }
  void SetRecalcNeeded(int /*value*/) override {}
  int RecalcNeeded() const override { return 0; }
  void SetModified() override { doc_.SetModifiedFlag(true); }
  bool Modified() const override { return doc_.IsModified(); }
  void SetTemplateRow(int /*k*/, const std::string& /*row*/) override {}
  void SetItemNames(const std::vector<std::string>& /*names*/, bool /*range*/) override {}

 private:
  MstDoc& doc_;
  mutable CalcSettings settings_;
  mutable std::vector<std::string> labour_;
  std::string grandTotal_;
};

}  // namespace dov
