// Totals documents in tests: the settings files beside the program (codes 1..26 in
// order, so 大項目 = 1, 経費1 = 4, 小計 = 10, 雑材 = 22), row and file builders.
#pragma once

#include <string>
#include <vector>

#include "estimate/doc_fixture.h"

namespace dovtest {

struct RowSpec {
  int item = 1, row = 1;
  std::string name = {}, spec = {};  // UTF-8
  std::string qty = {}, price = {}, amount = {};
  int cls = 0;  // 0: blank 分類ＮＯ
};

// A 1350-byte row with the given fields (numbers right-aligned).
std::string MakeRow(const RowSpec& s);
// The bytes of an estimate file with these rows and 18 empty cover strings.
std::string EstimateFileBytes(const std::vector<std::string>& rows);
// The bytes of a master file with these rows.
std::string MasterFileBytes(const std::vector<std::string>& rows);
// The bytes of a totals file with these lines, as an earlier version writes it.
std::string TotalFileBytes(const std::vector<std::string>& lines);
// The same with the marks line after them, as this version writes it.
std::string TotalFileBytesAsWritten(const std::vector<std::string>& lines);
// The totals the conversion makes of these estimate rows under these master
// headings (row 1 of a master category), with the settings' codes in force: a
// document reads them as it is made, so call it once the settings files are in place.
std::vector<std::string> ConvertedLines(const std::vector<std::string>& estimateRows,
                                        const std::vector<std::string>& masterHeadings);

class TotalsTest : public DocTest {};

}  // namespace dovtest
