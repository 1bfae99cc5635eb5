/*
 * Builds test inputs for the totals tests: fixed-width row records from a RowSpec, and the bytes
 * of estimate, master and totals files through the archive writer. Master and totals files share
 * one layout, an int32 count followed by the strings. An estimate file puts 18 empty strings
 * between the count and its rows. ConvertedLines runs the totals build on a freshly made
 * CTotalDoc.
 */
#include "totals/totals_fixture.h"

#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/number.h"
#include "totals/total_build.h"
#include "totals/total_doc.h"

namespace dovtest {

using dov::RowRecord;

std::string MakeRow(const RowSpec& s) {
  std::string r = RowRecord::Blank();
  RowRecord::SetItemNo(r, s.item);
  RowRecord::SetRowNo(r, s.row);
  RowRecord::SetText(r, 5, J(s.name));
  RowRecord::SetText(r, 6, J(s.spec));
  // Empty fields stay as the blank record has them.
  if (!s.qty.empty()) RowRecord::SetRight(r, 9, s.qty);
  if (!s.price.empty()) RowRecord::SetRight(r, 13, s.price);
  if (!s.amount.empty()) RowRecord::SetRight(r, 17, s.amount);
  // For example, cls 22 writes "0022"; cls 0 leaves field 33 blank.
  if (s.cls != 0) RowRecord::SetRaw(r, 33, dov::Format("%04d", s.cls));
  return r;
}

std::string EstimateFileBytes(const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  // The count covers only the rows, not the 18 cover strings.
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (int i = 0; i < 18; ++i) w.WriteString("");
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

std::string MasterFileBytes(const std::vector<std::string>& rows) { return TotalFileBytes(rows); }

std::string TotalFileBytes(const std::vector<std::string>& lines) {
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(lines.size()));
  for (const std::string& r : lines) w.WriteString(r);
  return w.Take();
}

std::string TotalFileBytesAsWritten(const std::vector<std::string>& lines) {
  std::vector<std::string> all = lines;
  // The marks line goes after the given lines and is included in the count.
  all.emplace_back(dov::CTotalDoc::kMarksLine);
  return TotalFileBytes(all);
}

std::vector<std::string> ConvertedLines(const std::vector<std::string>& estimateRows,
                                        const std::vector<std::string>& masterHeadings) {
  dov::CTotalDoc codes;
  std::vector<std::string> lines;
  // A failed build records a test failure but still returns whatever lines were built.
  EXPECT_TRUE(dov::BuildTotalLines(codes, estimateRows, dov::MasterHeadings(masterHeadings), lines));
  return lines;
}

}  // namespace dovtest
