// What the calculation needs of a document: its settings and labour-rate lines,
// the working rows of the current item, the rows of other items as stored, and
// the few counters and texts the calculation writes. The estimate document and
// the test and benchmark documents implement it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calc_settings.h"
#include "estimate/row_record.h"

namespace dov {

class CalcDocument {
 public:
  virtual ~CalcDocument() = default;

  // Called at the start of every operation of the calculation: whatever the
  // document derived from its rows before may be out of date.
  virtual void Refresh() {}

  virtual const CalcSettings& Settings() const = 0;
  // Labour-rate lines of 45 characters.
  virtual const std::vector<std::string>& LabourLines() const = 0;

  virtual int ItemCount() const = 0;
  virtual int CurrentItem() const = 0;
  // Makes item current and loads its rows into the working rows (an item without
  // rows gets one blank row 1).
  virtual void LoadItem(int item) = 0;
  // Copies the working rows back into the document's store.
  virtual void StoreItemRows() = 0;
  // The same for a caller that loads another item next: the document may move
  // the rows rather than copy them, leaving the working rows unspecified until
  // the next LoadItem.
  virtual void UnloadItemRows() { StoreItemRows(); }

  // The working rows of the current item, rows 1..RowsInItem(), each exactly
  // 1350 bytes (an implementation pads or cuts what it is given).
  virtual int RowsInItem() const = 0;
  virtual const std::string& Row(int n) const = 0;
  virtual void SetRow(int n, const std::string& row) = 0;
  // The same for a row the caller is done with: the document may take its
  // storage rather than copy it, leaving row valid but unspecified.
  virtual void TakeRow(int n, std::string&& row) { SetRow(n, row); }
  virtual int CurrentRow() const = 0;
  virtual void SetCurrentRow(int n) = 0;
  // A number that changes whenever working row n is written, by whoever writes
  // it; 0 when the document keeps none (the calculation then compares the row
  // with what it read before).
  virtual uint64_t RowStamp(int /*n*/) const { return 0; }

  // Whether a row keeps the figures its file holds and is not computed: it
  // needs a file of the document's settings chain that could not be read, and
  // reads as the document read it (HeldRows).
  virtual bool Holds(const std::string& /*row*/) const { return false; }

  // Rows of another item as last stored (read only).
  virtual int StoredRowCount(int item) const = 0;
  virtual const std::string& StoredRow(int item, int n) const = 0;
  // Whether the document takes stored rows of other items through PutStoredRow,
  // and reads its stored rows safely from several threads while nothing writes
  // them: the calculation then recalculates the items of a whole document on
  // copies, on all cores.
  virtual bool PutsStoredRows() const { return false; }
  // Replaces stored row n of item by row, of the same item and row numbers, taking
  // its storage. The working rows are loaded again before they are next read.
  virtual void PutStoredRow(int /*item*/, int /*n*/, std::string&& /*row*/) {}

  // Inserts a blank row at position n of the working rows (rows from n move down);
  // false, after its message, when the document has no room.
  virtual bool InsertRow(int n) = 0;
  // Removes working row n; the rows below move up.
  virtual void RemoveRow(int n) = 0;

  virtual std::string& GrandTotal() = 0;
  virtual void SetRecalcNeeded(int value) = 0;
  virtual int RecalcNeeded() const = 0;
  virtual void SetModified() = 0;
  virtual bool Modified() const = 0;
  // `TemplateRows` entry k (0-7: the generated-row templates); an empty text
  // empties the entry.
  virtual void SetTemplateRow(int k, const std::string& row) = 0;
  // Replaces `ItemNames` (or `RangeItemNames`) by names (1000 entries).
  virtual void SetItemNames(const std::vector<std::string>& names, bool range) = 0;
  // Makes the document the program's current estimate (after the item list is built).
  virtual void MakeCurrent() {}
};

// A document held in memory item by item: the calculation's own tests and
// benchmarks use it, it shows what an implementation must do, and it holds rows
// read from outside a document (a master's categories) for an item list.
class MemoryCalcDocument : public CalcDocument {
 public:
  MemoryCalcDocument();

  CalcSettings settings;
  std::vector<std::string> labourLines;
  // items[i] holds the stored rows of item i + 1.
  std::vector<std::vector<std::string>> items;
  std::string grandTotal;
  int recalcNeeded = 0;
  int modified = 0;
  std::array<std::string, 10> templateRows;
  std::vector<std::string> itemNames, rangeItemNames;
  int maxRows = 9999;
  // The rows kept as their file holds them (CalcDocument::Holds); none when empty.
  std::function<bool(const std::string&)> holds;

  const CalcSettings& Settings() const override { return settings; }
  const std::vector<std::string>& LabourLines() const override { return labourLines; }
  int ItemCount() const override { return static_cast<int>(items.size()); }
  int CurrentItem() const override { return currentItem_; }
  void LoadItem(int item) override;
  void StoreItemRows() override;
  void UnloadItemRows() override;
  int RowsInItem() const override { return static_cast<int>(working_.size()); }
  const std::string& Row(int n) const override { return working_[n - 1]; }
  void SetRow(int n, const std::string& row) override {
    working_[n - 1] = row;
    RowRecord::Fit(working_[n - 1]);
    stamps_[static_cast<size_t>(n - 1)] = ++lastStamp_;
  }
  void TakeRow(int n, std::string&& row) override {
    working_[n - 1] = std::move(row);
    RowRecord::Fit(working_[n - 1]);
    stamps_[static_cast<size_t>(n - 1)] = ++lastStamp_;
  }
  uint64_t RowStamp(int n) const override { return stamps_[static_cast<size_t>(n - 1)]; }
  bool Holds(const std::string& row) const override { return holds && holds(row); }
  int CurrentRow() const override { return currentRow_; }
  void SetCurrentRow(int n) override { currentRow_ = n; }
  int StoredRowCount(int item) const override;
  const std::string& StoredRow(int item, int n) const override { return items[item - 1][n - 1]; }
  bool PutsStoredRows() const override { return true; }
  void PutStoredRow(int item, int n, std::string&& row) override { items[item - 1][n - 1] = std::move(row); }
  bool InsertRow(int n) override;
  void RemoveRow(int n) override;
  std::string& GrandTotal() override { return grandTotal; }
  void SetRecalcNeeded(int value) override { recalcNeeded = value; }
  int RecalcNeeded() const override { return recalcNeeded; }
  void SetModified() override { modified = 1; }
  bool Modified() const override { return modified != 0; }
  void SetTemplateRow(int k, const std::string& row) override { templateRows[k] = row; }
  void SetItemNames(const std::vector<std::string>& names, bool range) override {
    (range ? rangeItemNames : itemNames) = names;
  }

  // Rows of every item together.
  int TotalRows() const;

 private:
  int currentItem_ = 1;
  int currentRow_ = 1;
  std::vector<std::string> working_;
  std::vector<uint64_t> stamps_;  // beside working_
  uint64_t lastStamp_ = 0;
  void StampAll();
};

// A blank row of the given item and row: numbered, with the default 補給 "  1.0".
std::string NumberedBlankRow(int item, int row);

}  // namespace dov
