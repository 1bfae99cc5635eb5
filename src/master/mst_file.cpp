/*
 * Reads master files: the path comes from the profile, else the program folder, and the bytes are
 * a 32-bit row count followed by row records. ReadMstRows loads the whole file within
 * kMaxMasterFileBytes and hands the bytes to ParseMstRows. ParseMstRows runs ReadMstRecords over
 * an ArchiveReader and empties the rows when the read fails.
 */
#include "master/mst_file.h"

#include <algorithm>

#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/profile.h"

namespace dov {

std::string MasterFilePath() {
  std::string path = AppProfile().GetString("Master_Section", "Master_Dat", "");
  if (!path.empty()) return path;
  static const std::string kDefaultName = Cp("ﾏｽﾀｰ.mst");
  return ProgramFolder() + kDefaultName;
}

bool ReadMstRecords(ArchiveReader& in, std::vector<std::string>& rows, bool& truncated) {
  rows.clear();
  truncated = false;
  int32_t count = 0;
  if (!in.ReadInt32(count)) return false;
  // A row record takes at least one byte: a count beyond the data is not a master.
  if (count < 0 || static_cast<size_t>(count) > in.Remaining()) {
    in.FailFormat();
    return false;
  }
  std::vector<std::string> read;
  // The reserve is capped at kMaxMasterRows, since no more rows than that are kept, whatever the
  // count says.
  read.reserve(std::min<size_t>(static_cast<size_t>(count), kMaxMasterRows));
  std::string row;
  for (int32_t i = 0; i < count; ++i) {
    if (!in.ReadString(row, kMaxMasterRowLength)) return false;
    if (RowRecord::ItemNo(row) == 0) continue;
    // Records past the limit are still read, so a malformed tail still fails the whole read;
    // truncated only reports that rows were dropped.
    if (static_cast<int>(read.size()) >= kMaxMasterRows) {
      truncated = true;
      continue;
    }
    read.push_back(row);
  }
  rows = std::move(read);
  return true;
}

bool ParseMstRows(const std::string& data, std::vector<std::string>& rows, bool* truncated) {
  ArchiveReader in(data);
  bool cut = false;
  const bool ok = ReadMstRecords(in, rows, cut);
  // Truncation is reported only for a read that succeeded.
  if (truncated) *truncated = ok && cut;
  if (!ok) rows.clear();
  return ok;
}

bool ReadMstRows(const std::string& path, std::vector<std::string>& rows, bool* truncated) {
  rows.clear();
  if (truncated) *truncated = false;
  std::string data;
  if (!ReadWholeFile(path, data, kMaxMasterFileBytes)) return false;
  return ParseMstRows(data, rows, truncated);
}

}  // namespace dov
