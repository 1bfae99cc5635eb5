// The master file (*.mst) read directly from disk: a 32-bit row count, then the
// rows as archive strings. Readers outside the master window (the generated rows
// of the estimate, conversions) use this, each into a buffer of its own.
#pragma once

#include <string>
#include <vector>

namespace dov {

// Most rows a master holds.
inline constexpr int kMaxMasterRows = 30000;

// The master file the program works with: the profile's Master_Section/Master_Dat,
// else "ﾏｽﾀｰ.mst" in the program folder. Every reader and the master window use it.
std::string MasterFilePath();

// Reads the master's rows in file order, dropping records of category 0 and
// keeping at most kMaxMasterRows. False when the file cannot be read or is not a
// master file (rows is then empty). truncated, when given, tells whether rows
// beyond the limit were dropped.
bool ReadMstRows(const std::string& path, std::vector<std::string>& rows, bool* truncated = nullptr);
// The same from the bytes of a file.
bool ParseMstRows(const std::string& data, std::vector<std::string>& rows, bool* truncated = nullptr);

}  // namespace dov
