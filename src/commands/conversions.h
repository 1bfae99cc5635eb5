// What the bulk conversions do to one row, apart from the grid that walks the
// rows: the price conversion that keeps the first-entered price, the renovation
// and removal labour conversions, and the fixed-width number texts they write.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dov {

class Message;
class WindowHost;

// The wait cursor shown for the life of the object.
class WaitCursor {
 public:
  explicit WaitCursor(WindowHost* host);
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  WindowHost* host_;
};

// A scaled labour factor as its 6-character field takes it (by CompositeRounding).
std::string LabourFactorText(double v, int compositeRounding);
// Whether LabourFactorText keeps every integer digit of v.
bool LabourFactorFits(double v);
// v as a 10-character unit price (the fraction dropped); false, and the field
// untouched, when it does not fit.
bool WriteConvertedPrice(std::string& row, int field, double v);

// The rows a conversion left as they were, named once the rows are done in the
// order they stand in the document: each of them when they are few, else the
// first and how many more.
class RefusedRows {
 public:
  // place: how a row is named (%1 the row; or %1 its item or category, %2 the row).
  explicit RefusedRows(const Message& place) : place_(place) {}
  // Row r of item or category `group` (0: the place names the row alone).
  void Add(int group, int r) { rows_.emplace_back(group, r); }
  bool Empty() const { return rows_.empty(); }
  // The message's text; empty when no row was left.
  std::string Text() const;
  // Shows the message; nothing when no row was left.
  void Report() const;

  // At most this many rows are named one by one.
  static constexpr size_t kNamedRows = 5;

 private:
  const Message& place_;
  std::vector<std::pair<int, int>> rows_;
};

// 単価変換削除 row by row, as the estimate and the master share it: each row's
// prices scaled whole or not at all (ScalePriceFields); the rows left whole are
// reported once the rows are done.
class RangePriceConversion {
 public:
  // place: how a row left whole is named (%1 its item or category, %2 the row).
  RangePriceConversion(double factor, const Message& place) : factor_(factor), refused_(place) {}
  // Row r of item or category `group` scaled; false, and row unchanged, when one
  // of its prices would not fit.
  bool Convert(std::string& row, int group, int r);
  // Row r left whole for a reason of the caller's (a figure computed from it
  // would not fit).
  void Refuse(int group, int r) { refused_.Add(group, r); }
  // The message naming the rows left whole; nothing when none was.
  void Report() const { refused_.Report(); }

 private:
  double factor_;
  RefusedRows refused_;
};

// 常時複合 (field 99) or 材料を合計 (field 100) reads 1.
bool RowFlagged(const std::string& row);

// 行を選択して単価変換 on one row, before its composite is recomputed: remark and
// factor, each first-entered price kept and converted from there (factor 1
// restores it). tooWide is called for a price that did not fit.
void ConvertRowPrice(std::string& row, double factor, const std::string& remark,
                     const std::function<void(int field)>& tooWide);

// 改修労務費に変換 on one row; false when a scaled factor did not fit (that factor
// is left as it was).
bool ConvertRowRenovation(std::string& row, double factor, const std::string& remark, int rounding);

// 撤去歩掛等に変換: the chosen kind of work and options, applied row by row.
struct RemovalWork {
  std::string kind;      // the 工種選択 text
  std::string kindRate;  // its last three characters
  double kindFactor = 0;
  bool reuse = false;    // "再使用" at byte 16
  std::string rate;      // その他(撤去)掛率, 4 characters
  bool remark1 = false, remark2 = true, withFitting = false, reuseOnly = false;
  int rounding = 0;

  // False when the kind's last three characters give no factor.
  bool SetKind(const std::string& text);
  // False when a scaled factor did not fit (that factor is left as it was).
  bool Apply(std::string& row) const;
};

}  // namespace dov
