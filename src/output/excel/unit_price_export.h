// The composite unit-price tables (代価表): one table for every row with a
// composite breakdown, unless an earlier row had the same table key.
#pragma once

#include <string>
#include <vector>

#include "output/excel/excel_session.h"

namespace dov {

class CDovView;

// A breakdown amount as written: 0 stays 0; else "%12.f" cut to 12 characters,
// or under rounding 3 "%13.2f" cut to 13, read back.
double TableAmount(double value, int compositeRounding);

// Writes the sheet "代価表" of an open workbook from the view's document, rows
// recomputed one by one; keys gathers every row's key in visiting order.
void WriteUnitPriceSheet(ExcelSession& s, CDovView& view, std::vector<std::string>& keys, ProgressHandle& progress);

// Header and page set-up of "代価表" (before the rows are walked).
void BeginUnitPriceSheet(ExcelSession& s);

}  // namespace dov
