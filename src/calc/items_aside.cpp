// A whole-document recalculation: the items from the last to the first, each
// settled. The items other than item 1 are recalculated first on copies of their
// rows, on all cores, and then taken into the document one after another; what a
// copy cannot settle alone is recalculated in the document in its turn.
#include <algorithm>
#include <memory>
#include <utility>

#include "calc/recalculator.h"
#include "estimate/row_record.h"
#include "platform/in_parallel.h"

namespace dov {

namespace {

constexpr int kNoLabourNo = -1;

// One item's stored rows as the working rows of a document of their own. The
// stored rows of the document it copies are only read, and other items' rows only
// through it (noted: what was read may change before the item's turn).
class ItemAside final : public CalcDocument {
 public:
  ItemAside(const CalcDocument& doc, const CalcSettings& settings, const std::vector<std::string>& labour,
            bool modified, const std::string& grandTotal)
      : doc_(doc), settings_(settings), labour_(labour), modifiedBefore_(modified), grandTotal_(grandTotal) {}

  // The highest other item read since the last load.
  int LastItemRead() const { return lastItemRead_; }
  bool RecalcNeededSet() const { return recalcNeededSet_; }
  // The rows that differ from the stored ones, moved out.
  void TakeChangedRows(std::vector<std::pair<int, std::string>>& out) {
    for (size_t k = 0; k < rows_.size(); ++k) {
      const int n = static_cast<int>(k) + 1;
      const bool written = stamps_[k] > loadedUpTo_ || fitted_[k];
      if (written && rows_[k] != doc_.StoredRow(item_, n)) out.emplace_back(n, std::move(rows_[k]));
    }
  }

  const CalcSettings& Settings() const override { return settings_; }
  const std::vector<std::string>& LabourLines() const override { return labour_; }
  bool Holds(const std::string& row) const override { return doc_.Holds(row); }
  int ItemCount() const override { return doc_.ItemCount(); }
  int CurrentItem() const override { return item_; }
  void LoadItem(int item) override {
    const int count = doc_.StoredRowCount(item);
    if (count == 0) throw Interrupted{};  // only the document gives an empty item its row
    item_ = item;
    currentRow_ = 1;
    lastItemRead_ = 0;
    modified_ = modifiedBefore_;
    recalcNeededSet_ = false;
    rows_.resize(static_cast<size_t>(count));
    stamps_.resize(rows_.size());
    fitted_.assign(rows_.size(), 0);
    for (size_t k = 0; k < rows_.size(); ++k) {
      const std::string& stored = doc_.StoredRow(item, static_cast<int>(k) + 1);
      rows_[k].assign(stored);  // into the storage the last item left
      fitted_[k] = stored.size() != RowRecord::kSize;
      RowRecord::Fit(rows_[k]);
      stamps_[k] = ++lastStamp_;
    }
    loadedUpTo_ = lastStamp_;
  }
  void StoreItemRows() override {}
  int RowsInItem() const override { return static_cast<int>(rows_.size()); }
  const std::string& Row(int n) const override { return rows_[static_cast<size_t>(n - 1)]; }
  void SetRow(int n, const std::string& row) override { TakeRow(n, std::string(row)); }
  void TakeRow(int n, std::string&& row) override {
    std::string& r = rows_[static_cast<size_t>(n - 1)];
    r = std::move(row);
    RowRecord::Fit(r);
    stamps_[static_cast<size_t>(n - 1)] = ++lastStamp_;
  }
  uint64_t RowStamp(int n) const override { return stamps_[static_cast<size_t>(n - 1)]; }
  int CurrentRow() const override { return currentRow_; }
  void SetCurrentRow(int n) override { currentRow_ = n; }
  int StoredRowCount(int item) const override {
    lastItemRead_ = std::max(lastItemRead_, item);
    return doc_.StoredRowCount(item);
  }
  const std::string& StoredRow(int item, int n) const override {
    lastItemRead_ = std::max(lastItemRead_, item);
    return doc_.StoredRow(item, n);
  }
  // Rows come and go, and names and templates are written, in the document only.
  bool InsertRow(int) override { throw Interrupted{}; }
  void RemoveRow(int) override { throw Interrupted{}; }
  void SetTemplateRow(int, const std::string&) override { throw Interrupted{}; }
  void SetItemNames(const std::vector<std::string>&, bool) override { throw Interrupted{}; }
  // Only item 1 sets the grand total; another item puts back what it found.
  std::string& GrandTotal() override { return grandTotal_; }
  void SetRecalcNeeded(int value) override {
    recalcNeeded_ = value;
    recalcNeededSet_ = true;
  }
  int RecalcNeeded() const override { return recalcNeeded_; }
  void SetModified() override { modified_ = true; }
  bool Modified() const override { return modified_; }

 private:
  // Thrown where only the document can go on.
  struct Interrupted {};

  const CalcDocument& doc_;
  const CalcSettings settings_;
  const std::vector<std::string> labour_;
  const bool modifiedBefore_;
  std::string grandTotal_;
  int item_ = 0, currentRow_ = 1, recalcNeeded_ = 0;
  mutable int lastItemRead_ = 0;
  bool modified_ = false, recalcNeededSet_ = false;
  std::vector<std::string> rows_;
  std::vector<uint64_t> stamps_;
  std::vector<char> fitted_;  // stored at another length: written when fitted
  uint64_t lastStamp_ = 0, loadedUpTo_ = 0;
};

}  // namespace

std::vector<Recalculator::AsideItem> Recalculator::RecalcItemsAside() {
  const int items = doc_.ItemCount();
  std::vector<AsideItem> results(static_cast<size_t>(items) + 1);
  Prepare();  // the document refreshed and its settings read, here
  const size_t threads = std::min<size_t>(UsableCores(), static_cast<size_t>(items - 1));
  std::vector<std::unique_ptr<ItemAside>> docs(threads);
  std::vector<std::unique_ptr<Recalculator>> engines(threads);
  for (size_t t = 0; t < threads; ++t)
    docs[t] = std::make_unique<ItemAside>(doc_, settings_, labour_, doc_.Modified(), doc_.GrandTotal());
  InParallel(
      static_cast<size_t>(items - 1),
      [&](size_t i, size_t t) {
        const int item = items - static_cast<int>(i);  // the last first, as in turn
        AsideItem& r = results[static_cast<size_t>(item)];
        // An empty item is given a row, and the row a slot of the document: it waits
        // for its turn, and the engine stays for the next item.
        if (doc_.StoredRowCount(item) == 0) return;
        try {
          if (!engines[t]) {
            engines[t] = std::make_unique<Recalculator>(*docs[t]);
            engines[t]->aside_ = true;
            engines[t]->quiet = quiet;
          }
          Recalculator& calc = *engines[t];
          std::fill(std::begin(calc.rowLabourNos), std::end(calc.rowLabourNos), kNoLabourNo);
          calc.state.rowsMissing = 0;
          calc.LoadItemRows(item);
          calc.RecalcItem();
          ItemAside& doc = *docs[t];
          r.lastItemRead = doc.LastItemRead();
          r.modified = doc.Modified();
          r.recalcNeeded = doc.RecalcNeededSet();
          r.rowsMissing = calc.state.rowsMissing != 0;
          r.labourNosSet = std::any_of(std::begin(calc.rowLabourNos), std::end(calc.rowLabourNos),
                                       [](int no) { return no != kNoLabourNo; });
          std::copy(std::begin(calc.rowLabourNos), std::end(calc.rowLabourNos), r.labourNos);
          doc.TakeChangedRows(r.rows);
          r.done = true;
        } catch (...) {
          // Stopped midway (or out of memory): the item goes through the document,
          // and this thread's next item to a fresh engine.
          engines[t].reset();
          r = AsideItem{};
        }
      },
      threads);
  return results;
}

void Recalculator::RecalcEveryItem() {
  const int items = doc_.ItemCount();
  lastItemsAside = 0;
  std::vector<AsideItem> aside;
  if (incremental && !aside_ && items > 2 && doc_.PutsStoredRows()) aside = RecalcItemsAside();
  // Items whose stored rows changed in their turn: an item aside that read one of
  // them read it too early.
  std::vector<char> changed(static_cast<size_t>(items) + 1, 0);
  auto readChanged = [&](int item, int lastRead) {
    for (int j = item + 1; j <= std::min(lastRead, items); ++j)
      if (changed[static_cast<size_t>(j)]) return true;
    return false;
  };
  for (int item = items; item >= 1; --item) {
    if (item > 1 && !aside.empty()) {
      AsideItem& r = aside[static_cast<size_t>(item)];
      if (r.done && !readChanged(item, r.lastItemRead)) {
        for (auto& [n, row] : r.rows) doc_.PutStoredRow(item, n, std::move(row));
        changed[static_cast<size_t>(item)] = !r.rows.empty();
        if (r.modified) doc_.SetModified();
        if (r.recalcNeeded) doc_.SetRecalcNeeded(1);
        if (r.rowsMissing) state.rowsMissing = 1;
        if (r.labourNosSet) std::copy(std::begin(r.labourNos), std::end(r.labourNos), rowLabourNos);
        ++lastItemsAside;
        continue;
      }
    }
    LoadItemRows(item);
    const int rows = doc_.RowsInItem();
    std::vector<uint64_t> stamps;
    if (!aside.empty())
      for (int n = 1; n <= rows; ++n) stamps.push_back(doc_.RowStamp(n));
    RecalcItem();
    if (!aside.empty()) {
      bool same = doc_.RowsInItem() == rows;
      for (int n = 1; same && n <= rows; ++n) same = stamps[static_cast<size_t>(n - 1)] != 0 && doc_.RowStamp(n) == stamps[static_cast<size_t>(n - 1)];
      changed[static_cast<size_t>(item)] = !same;
    }
    // Every item but item 1 is followed by another's load.
    if (item > 1) {
      doc_.UnloadItemRows();
    } else {
      doc_.StoreItemRows();
    }
  }
}

}  // namespace dov
