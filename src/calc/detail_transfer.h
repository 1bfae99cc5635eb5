// The round trip between a row and the breakdown the detail dialog edits: which
// row field feeds which breakdown member, how a value goes back into its field,
// and the master's partial transfer of reference and rate fields.
//
//   CompositeBreakdown b;
//   std::array<int, 3> nos;
//   ReadDetailFields(row, list, b, nos);                 // row -> breakdown
//   int over = WriteDetailFields(row, b, DetailWrite::kAfterDialog);  // and back
//
// A write never reaches beyond its field: texts are cut at a character boundary
// to the field's width, the unit to the four characters of fields 11 and 12.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "calc/composite.h"

namespace dov {

// The labour-rate list a breakdown takes its trades from: line n (1-based) as it
// stands, and the number of lines in use.
struct LabourListRef {
  std::function<std::string(int n)> line;
  int count = 0;

  bool Valid() const { return static_cast<bool>(line); }
  // Line n when 1 <= n <= count (and within the list's 100 lines), else empty.
  std::string LineInUse(int n) const;
};

// Where the trade picker's number is looked up: the current estimate's list, else
// the current master's (an invalid reference when neither is open).
struct DetailLabourSource {
  std::function<LabourListRef()> estimateList;
  std::function<LabourListRef()> masterList;
  LabourListRef Current() const;
};
// The program's source: the estimate module and the master module set their halves.
DetailLabourSource& CurrentDetailLabourSource();

class CDovDoc;
// The labour-rate list of an estimate (its lines in use).
LabourListRef LabourListOf(const CDovDoc& doc);

// The pieces of a LabourRateLine as the detail takes them (characters counted
// from 0): NO 0-1, 職種 3-14, 労務単価1 16-25, 労務単価2 27-36. A short line gives
// what it holds.
struct LabourRatePieces {
  std::string no, trade, price1, price2;
};
LabourRatePieces SplitLabourLine(std::string_view line);

// The seven values of a material line that the line clipboard and the line
// buttons move: 名称, 規格, 数量, 単位, 単価1, 単価2, 備考.
using MaterialValues = std::array<std::string, 7>;
MaterialValues ValuesOf(const MaterialLine& line);
void SetValues(MaterialLine& line, const MaterialValues& values);

// Read phase: every mapped field into its member (trailing blanks dropped, leading
// blanks kept); line 1's 数量 and prices from 補給 and 単価 unless a flag is set;
// the labour lines' trade and prices from the list (empty for a NO outside the
// lines in use). labourNos receives each labour NO's integer value (0 when blank).
void ReadDetailFields(std::string_view row, const LabourListRef& list, CompositeBreakdown& b,
                      std::array<int, 3>& labourNos);

enum class DetailWrite {
  kAfterDialog,  // the dialog's OK: flags and totals as the dialog left them
  kSync,         // the hidden round trip: lays the fields out again
};

// Write phase into a 1350-byte row. Returns a bit per price column (1, 2) whose
// material total did not fit the 10-character 単価 of a SumMaterialsFlag row;
// such a column's 単価 and line-1 price keep their contents.
int WriteDetailFields(std::string& row, const CompositeBreakdown& b, DetailWrite mode);

// The unit prices of a row with SumMaterialsFlag (and without AlwaysCompositeFlag)
// as the dialog's OK writes them: a price column whose material total is not 0
// gets the total ("%10.f") in 単価 (13, 14) and line 1's price of the column in
// line 1's own field (40, 41); a column whose total is 0 keeps both fields.
// Returns a bit per column (1, 2) whose total did not fit 10 characters; such a
// column keeps its 単価 field, and line 1's price still goes into its own field.
int WriteSummedPrices(std::string& row, const std::array<double, 2>& materialTotals,
                      const std::array<std::string, 2>& lineOnePrices);

// The master's partial transfer: the category and row number (characters 294-301),
// the rates 付属, 補給, 雑材, ｿﾉﾀ1, ｿﾉﾀ2, 歩掛１, 歩掛２ and the three labour NOs of
// masterRow, copied unchanged into row.
void MergeTransferredFields(std::string& row, std::string_view masterRow);

}  // namespace dov
