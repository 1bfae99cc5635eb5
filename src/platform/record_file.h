// Files of one fixed-width text record (the settings and form files): read whole
// or refused with the reason, never taken up to a zero byte; and what is said of
// a list file refused as longer than the program holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message.h"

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

namespace afxmsg {
// ChainStopped for a list file: one refused as too long (EFBIG) is said in the
// list's own words naming its limit (tooLarge), with the path and the reason.
std::string ChainStopped(const Message& sentence, const std::string& path, int error,
                         const std::vector<std::string>& unreadPaths, const Message& tooLarge);
}  // namespace afxmsg

}  // namespace dov
