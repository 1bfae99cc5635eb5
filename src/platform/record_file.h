// Files of one fixed-width text record (the settings and form files): read whole
// or refused with the reason, never taken up to a zero byte.
#pragma once

#include <cstdint>
#include <string>

namespace dov {

// LastFileError() for a record file with a zero byte where its record holds text:
// read up to it, the rest of the record would be lost on the next write.
inline constexpr int kZeroInRecord = 0x10002;

// The one rule for such a file's bytes: taken whole, or refused whole (false,
// bytes emptied, LastFileError() kZeroInRecord) when a zero byte lies among its
// first textBytes bytes, where the record holds text. textBytes 0 checks nothing
// (a list of records that carry their own terminators).
bool TakeWholeRecord(std::string& bytes, size_t textBytes);
// ReadWholeFile, then TakeWholeRecord.
bool ReadRecordFile(const std::string& path, std::string& out, uint64_t maxBytes, size_t textBytes);

}  // namespace dov
