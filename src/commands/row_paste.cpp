/*
 * Helpers for the grid row commands. Price and remark fields are copied, scaled or blanked in a
 * row text by field number, and rows are inserted at a grid's cursor one by one. ScalePriceFields
 * writes into a copy and assigns it back only after every field fits.
 */
#include "commands/row_paste.h"

#include <utility>

#include "commands/conversions.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"

namespace dov {

void CopyPriceFields(std::string& row, const std::string& source, bool remarks) {
  for (int f : kPriceFieldSet) RowRecord::SetRaw(row, f, RowRecord::Get(source, f));
  if (remarks)
    for (int f : kRemarkFieldSet) RowRecord::SetRaw(row, f, RowRecord::Get(source, f));
}

FigureFit ScalePriceFields(std::string& row, double factor) {
  std::string scaled = row;
  for (int f : kPriceFieldSet) {
    const double v = RowRecord::Number(row, f) * factor;
    // A product of exactly 0 (such as from a factor of 0) is blanked rather than written as a
    // figure.
    if (v == 0) {
      RowRecord::BlankField(scaled, f);
    } else if (const FigureFit fit = WriteConvertedFigure(scaled, f, v); fit != FigureFit::kFits) {
      return fit;
    }
  }
  row = std::move(scaled);
  return FigureFit::kFits;
}

void BlankRemarkFields(std::string& row) {
  for (int f : kRemarkFieldSet) RowRecord::BlankField(row, f);
}

int InsertRowsAtCursor(GridView& view, const std::vector<std::string>& rows, int count,
                       const std::function<void()>& afterEach) {
  GridDocAccess* doc = view.GridDoc();
  if (!doc) return 0;
  int done = 0;
  for (int j = 0; j < count; ++j) {
    if (!view.InsertRow()) break;
    // When count exceeds rows.size(), the extra insertions get blank rows; for example, count 3
    // with 2 rows gives a blank third row.
    view.rowBuffer = j < static_cast<int>(rows.size()) ? RowRecord::Fitted(rows[static_cast<size_t>(j)]) : RowRecord::Blank();
    view.RenumberRow();
    view.StoreRowBuffer();
    if (afterEach) afterEach();
    // The cursor steps past the row just stored, so the next insertion lands after it and the rows
    // keep their order.
    doc->CurrentRow() += 1;
    ++done;
  }
  return done;
}

}  // namespace dov
