// What the bulk conversions do to one row, apart from the grid that walks the
// rows: the price conversion that keeps the first-entered price, the renovation
// and removal labour conversions, the figures they write as typing writes them,
// the trial that leaves a row whole when a figure would not fit, and the message
// naming what was left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/recalculator.h"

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

// How a figure a conversion computed, or a row it changed, came out: written, or
// the row left as it was because a figure would be too wide for its field or so
// small that the field would read 0.
enum class FigureFit { kFits, kTooWide, kTooSmall };

// A scaled labour factor as its 6-character field takes it (by CompositeRounding).
std::string LabourFactorText(double v, int compositeRounding);
// Whether LabourFactorText keeps every integer digit of v and reads other than 0.
bool LabourFactorFits(double v, int compositeRounding);
// A figure a conversion computed, written into its number field as typing it there
// would (TypedFigure: the decimals the field's width leaves room for, rounded at
// the last one kept, right-aligned). A figure that reads as the field reads now
// (the factor 1) leaves the field's bytes as they were. The field is untouched
// when the whole part does not fit (too wide) or it would read 0 (too small).
FigureFit WriteConvertedFigure(std::string& row, int field, double v);

// A number text given in a dialog (a rate) as typing it into a number field
// enters it ("0.1", ".05" as "0.05"); empty when typing refuses one of its
// characters. WriteTypedNumber writes it into the field right-aligned, as typing
// does (an empty text blanks the field); false, the field untouched, when typing
// refuses a character or the text is wider than the field.
std::string NumberAsTyped(std::string_view text);
bool WriteTypedNumber(std::string& row, int field, std::string_view text);

// A conversion's change of one row: other than kFits when a figure it writes does
// not fit.
using RowChange = std::function<FigureFit(std::string& row)>;

// The row in a grid's row buffer (the estimate's or the master's) changed by
// `change` and tried out: stored and computed quietly (no message of the
// calculation shown, no dialog opened). When a figure `change` writes does not
// fit, or one of the row's own figures computed from it (積算数量, 複合単価,
// 金額) would not fit its field (too wide), the row is put back as it was and why
// returned. One rule for every conversion of every grid.
template <typename View>
FigureFit ConvertRowIfItFits(View& view, const RowChange& change) {
  Recalculator* calc = view.Calc();
  const std::string before = view.rowBuffer;
  FigureFit fit = FigureFit::kTooWide;
  if (calc) {
    const bool wasQuiet = calc->quiet;
    calc->quiet = true;
    const int over = calc->FiguresOver();
    fit = change(view.rowBuffer);
    if (fit == FigureFit::kFits) {
      view.StoreRowBuffer();
      view.RecalcRow();
      if (calc->FiguresOver() != over) fit = FigureFit::kTooWide;
    }
    calc->quiet = wasQuiet;
  }
  if (fit != FigureFit::kFits) view.rowBuffer = before;
  view.StoreRowBufferIfChanged();
  return fit;
}

// The rows a conversion left as they were, named once the rows are done in the
// order they stand in the document: each of them when they are few, else the
// first and how many more; and the items of the estimate it left whole.
class RefusedRows {
 public:
  // place: how a row is named (%1 the row; or %1 its item or category, %2 the row).
  explicit RefusedRows(const Message& place) : place_(place) {}
  // Row r of item or category `group` (0: the place names the row alone), left
  // because a figure would be too wide or too small.
  void Add(int group, int r, FigureFit why = FigureFit::kTooWide) { rows_.push_back({group, r, why}); }
  // Every row of estimate item `left`: a figure of the calculation rows of item
  // `named` (the item itself, or an earlier one whose headings carry it) would
  // not fit. The rows of `left` named one by one are then not named.
  void AddItem(int named, int left) {
    items_.push_back(named);
    leftWhole_.push_back(left);
  }
  void AddItem(int item) { AddItem(item, item); }
  bool Empty() const { return rows_.empty() && items_.empty(); }
  // The message's text; empty when nothing was left.
  std::string Text() const;
  // Shows the message; nothing when nothing was left.
  void Report() const;

  // At most this many rows are named one by one.
  static constexpr size_t kNamedRows = 5;

 private:
  struct Row {
    int group, row;
    FigureFit why;
  };
  const Message& place_;
  std::vector<Row> rows_;
  std::vector<int> items_, leftWhole_;
};

// 常時複合 (field 99) or 材料を合計 (field 100) reads 1.
bool RowFlagged(const std::string& row);

// 行を選択して単価変換 on one row, before its composite is recomputed: remark and
// factor, each first-entered price kept and converted from there (factor 1
// restores it). A row whose 掛率 is its rate (readsRate: 諸経費, 消費税) keeps
// it. Other than kFits when a price did not fit.
FigureFit ConvertRowPrice(std::string& row, double factor, const std::string& remark, bool readsRate);

// 改修労務費に変換 on one row; other than kFits when a scaled factor did not fit
// (that factor is left as it was).
FigureFit ConvertRowRenovation(std::string& row, double factor, const std::string& remark, int rounding);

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
  // Other than kFits when a scaled factor did not fit (that factor is left as it was).
  FigureFit Apply(std::string& row) const;
};

}  // namespace dov
