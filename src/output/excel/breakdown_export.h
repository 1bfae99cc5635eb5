// The breakdown workbook: the optional cover sheet "表紙" and the sheet "内訳書"
// listing every item's rows, one or two sheet rows per estimate row, each item in
// a block of whole pages.
#pragma once

#include <string>

#include "output/excel/excel_session.h"

namespace dov {

class CDovView;

struct BreakdownOptions {
  bool twoLineSpacing = false;
  bool remark1 = true;
  bool labourAsPersons = false;
  bool withCover = false;
  int orientation = 0;  // 0 横 (landscape), 1 縦 (portrait)

  long PageOrientation() const { return orientation == 1 ? 1 : 2; }
  int CoverTableLimit() const { return orientation == 1 ? 29 : 7; }
  int PageBlockRows() const { return orientation == 1 ? 84 : 36; }
};

// The eight texts one estimate row gives to columns A-H.
struct BreakdownLine {
  std::string code, name, spec, quantity, unit, unitPrice, amount, remark;
};

// Fields 13 and 15 blanked when fields 7 and 9 both read exactly 1 (a lump sum
// shows its amount only).
void BlankUnitPricesOfOne(std::string& row);

// The line of a row as exported: lump-sum labour (unless in persons), unit prices
// of one blanked, the eight texts cut out. calcMode and the two labour codes are
// the document's.
BreakdownLine MakeBreakdownLine(std::string row, const BreakdownOptions& options, int calcMode, int labour1Code,
                                int labour2Code);

// Writes the sheets of the breakdown workbook into an open workbook: the cover
// sheet when asked, then "内訳書" unless the cover holds the whole estimate. The
// progress window is shown while "内訳書" is written and closed after it.
void WriteBreakdownWorkbook(ExcelSession& s, CDovView& view, const BreakdownOptions& options,
                            ProgressHandle& progress);

// The export after its options: Excel found, the workbook written and saved as
// path, Excel left; a failure ends in its message. False when a call failed (the
// workbook not written); true also when Excel was not there to start.
bool ExportBreakdown(CDovView& view, const BreakdownOptions& options, const std::string& path);

}  // namespace dov
