// What the row commands of the estimate and master grids do alike to rows: the
// price fields a unit-price copy or conversion touches and the remarks that go with
// them, and the insertion of copied rows at a grid's cursor.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace dov {

class GridView;
enum class FigureFit;  // commands/conversions.h

// PriceFieldSet: 単価 and the two unit prices of the seven material lines.
inline constexpr std::array<int, 16> kPriceFieldSet{13, 14, 40, 41, 48, 49, 56, 57, 64, 65, 72, 73, 80, 81, 88, 89};
// 備考２ and the seven material remarks.
inline constexpr std::array<int, 8> kRemarkFieldSet{20, 42, 50, 58, 66, 74, 82, 90};

// The price fields (and, with remarks, the remark fields) of source written into
// row at the same positions.
void CopyPriceFields(std::string& row, const std::string& source, bool remarks);

// Every price field times factor: a product of 0 blanks the field, any other is
// written as typing it there would (WriteConvertedFigure). The row is converted
// whole or not at all: other than kFits, and row unchanged, when a product does
// not fit its field.
FigureFit ScalePriceFields(std::string& row, double factor);

// Blanks the remark fields.
void BlankRemarkFields(std::string& row);

// Inserts rows[0..count-1] one after another at the grid's cursor, each renumbered
// to its place; afterEach runs with the row in the row buffer (it recalculates and
// stores it). Stops before the document is full. Returns the rows inserted.
int InsertRowsAtCursor(GridView& view, const std::vector<std::string>& rows, int count,
                       const std::function<void()>& afterEach);

}  // namespace dov
