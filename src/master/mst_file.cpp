#include "master/mst_file.h"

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

bool ParseMstRows(const std::string& data, std::vector<std::string>& rows, bool* truncated) {
  rows.clear();
  if (truncated) *truncated = false;
  ArchiveReader in(data);
  int32_t count = 0;
  if (!in.ReadInt32(count) || count < 0) return false;
  // A row record takes at least one byte: a count beyond the data is not a master.
  if (static_cast<size_t>(count) > in.Remaining()) return false;
  std::vector<std::string> read;
  read.reserve(std::min<size_t>(static_cast<size_t>(count), kMaxMasterRows));
  std::string row;
  for (int32_t i = 0; i < count; ++i) {
    if (!in.ReadString(row, 0xFFFF)) return false;
    if (RowRecord::ItemNo(row) == 0) continue;
    if (static_cast<int>(read.size()) >= kMaxMasterRows) {
      if (truncated) *truncated = true;
      continue;
    }
    read.push_back(row);
  }
  rows = std::move(read);
  return true;
}

bool ReadMstRows(const std::string& path, std::vector<std::string>& rows, bool* truncated) {
  rows.clear();
  std::string data;
  if (!ReadWholeFile(path, data)) return false;
  return ParseMstRows(data, rows, truncated);
}

}  // namespace dov
