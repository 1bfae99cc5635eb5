// The master file (*.mst): a 32-bit row count, then the rows as archive strings.
// The master document and the readers outside the master window (the generated
// rows of the estimate, conversions) all read it through ReadMstRecords.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "estimate/row_record.h"
#include "platform/archive.h"

namespace dov {

// Most rows a master holds.
inline constexpr int kMaxMasterRows = 30000;
// Longest row record accepted; a longer one is not a master file.
inline constexpr size_t kMaxMasterRowLength = 0xFFFF;
// The most a master file holds: a row for each of its slots.
inline constexpr uint64_t kMaxMasterFileBytes = RowRecord::FileMaxBytes(kMaxMasterRows);

// The master file the program works with: the profile's Master_Section/Master_Dat,
// else "ﾏｽﾀｰ.mst" in the program folder. Every reader and the master window use it.
std::string MasterFilePath();

// Reads the count and the row records, keeping in file order those whose
// characters 0-3 read a category other than 0, at most kMaxMasterRows of them
// (truncated then tells that further rows were dropped). False, with the reader
// failed (end of file, or the format message for a negative count, a count the
// data cannot hold or an overlong record), when the data is no master file.
bool ReadMstRecords(ArchiveReader& in, std::vector<std::string>& rows, bool& truncated);
// Writes, of the first count rows of any list of texts with size(), those a
// reading keeps (category other than 0), and their count. A slot claimed for an
// empty category and never written, or a row deleted to blanks, would read back
// as nothing: written, it made a file that did not save the same twice.
template <class Rows>
void WriteMstRecords(ArchiveWriter& out, const Rows& rows, int count) {
  count = std::clamp(count, 0, static_cast<int>(rows.size()));
  auto kept = [&](int i) { return RowRecord::ItemNo(rows[static_cast<size_t>(i)]) != 0; };
  int32_t written = 0;
  for (int i = 0; i < count; ++i) written += kept(i);
  out.WriteInt32(written);
  for (int i = 0; i < count; ++i)
    if (kept(i)) out.WriteString(rows[static_cast<size_t>(i)]);
}

// Reads the master's rows in file order, dropping records of category 0 and
// keeping at most kMaxMasterRows. False when the file cannot be read or is not a
// master file (rows is then empty). truncated, when given, tells whether rows
// beyond the limit were dropped.
bool ReadMstRows(const std::string& path, std::vector<std::string>& rows, bool* truncated = nullptr);
// The same from the bytes of a file.
bool ParseMstRows(const std::string& data, std::vector<std::string>& rows, bool* truncated = nullptr);

}  // namespace dov
