// How the settings files an estimate reads are taken: how much of each record is
// text (no zero byte there, ReadRecordFile), and what is said of a labour-rate
// list longer than the 100 lines the program holds. Every reader of these files
// (the estimate, the master, the totals, the editors and the file choices) reads
// them so.
#pragma once

#include "estimate/settings_records.h"
#include "platform/message.h"

namespace dov {

namespace settings_record {
inline constexpr int kTextLength = kLength - 1;  // then its terminator
}  // namespace settings_record
// header_form::kTextLength: 243, then a zero byte and bytes no field uses.
namespace cover_form {
inline constexpr int kTextLength = kLength;  // text throughout
}  // namespace cover_form

namespace msg {
// Refused whole wherever it is read (the path and the reason follow).
inline const Message kLabourListTooLarge{"職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。"};
}  // namespace msg

}  // namespace dov
