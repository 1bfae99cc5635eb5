// The two files of the address book: 相手先.adr, a run of 203-byte AdressRecords,
// and 宛先印刷設定.aps, one 386-byte PrintSetRecord (the envelope layout). Both are
// fixed-width CP932 text; the layouts below are their byte positions. Pure
// functions, no files touched here except the small path and file helpers at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "estimate/settings_records.h"
#include "platform/file_stamp.h"
#include "platform/message.h"

namespace dov {

// ---------------------------------------------------------------------------
// AdressRecord: "%4s %-40s %-40s %-40s %-40s %-8s %-12s %-12s", 203 bytes.
namespace adress_record {
inline constexpr int kLength = 203;
// Numbered "%04d" by position: a book holds at most 9,999 entries.
inline constexpr int kMaxRecords = 9999;
inline constexpr int kMaxFileBytes = kMaxRecords * kLength;
inline constexpr int kFieldCount = 8;
// In the order of the dialog's edit fields: 番号, 相手先, 住所, 相手先2, 住所2,
// 郵便番号, 電話番号, FAX番号. The number is right-aligned, the rest left-aligned.
inline constexpr std::array<FixedField, kFieldCount> kFields{{
    {0, 4}, {5, 40}, {46, 40}, {87, 40}, {128, 40}, {169, 8}, {178, 12}, {191, 12}}};
}  // namespace adress_record

using AdressFields = std::array<std::string, adress_record::kFieldCount>;

// The record of eight field texts; a text wider than its field is cut at a
// character boundary so that the columns never move.
std::string FormatAdressRecord(const AdressFields& fields);
// The fields of a record line: the number without leading white space, the other
// seven without trailing white space (blank, tab, CR, LF, VT, FF; the double-byte
// blank stays).
AdressFields SplitAdressRecord(std::string_view line);
// Puts "%04d" of position + 1 (its first four characters) over the line's number.
void RenumberAdressLine(std::string& line, int position);
// The lines of a file's bytes, 203 bytes each; a shorter last piece is padded with blanks.
std::vector<std::string> ReadAdressLines(std::string_view data);

// ---------------------------------------------------------------------------
// PrintSetRecord: 385 characters and a NUL. Seven texts, then 11 item layouts of
// 17 bytes: X (4), Y (4), ﾌｫﾝﾄ (4), 縦書 (1 digit), each followed by a blank;
// the separator after item 3 (offset 249) is a TAB and item 11 has none.
namespace print_set {
inline constexpr int kLength = 386;
inline constexpr int kItems = 11;
inline constexpr FixedField kCompany1{0, 40};   // 社名1
inline constexpr FixedField kAddress1{41, 40};  // sender 住所1
inline constexpr FixedField kCompany2{82, 40};  // 社名2
inline constexpr FixedField kAddress2{123, 40}; // sender 住所2
inline constexpr FixedField kPostal{164, 8};    // sender 郵便番号
inline constexpr FixedField kComment{173, 20};  // コメント
inline constexpr FixedField kHonorific{194, 4}; // 敬称
inline constexpr int kItemStart = 199;
inline constexpr int kItemLength = 17;
constexpr FixedField ItemX(int k) { return {kItemStart + kItemLength * (k - 1), 4}; }
constexpr FixedField ItemY(int k) { return {kItemStart + kItemLength * (k - 1) + 5, 4}; }
constexpr FixedField ItemSize(int k) { return {kItemStart + kItemLength * (k - 1) + 10, 4}; }
constexpr FixedField ItemVertical(int k) { return {kItemStart + kItemLength * (k - 1) + 15, 1}; }
}  // namespace print_set

// The editor's values of a layout: texts as typed (at most their widths), the
// numbers as text, the check states.
struct PrintSetFields {
  std::string company1, address1, company2, address2, postal, comment, honorific;
  struct Item {
    std::string x, y, size;
    bool vertical = false;
  };
  std::array<Item, print_set::kItems> items;  // items 1..11 at 0..10
};

// The 386-byte record of the fields (the NUL at 385).
std::string WritePrintSetRecord(const PrintSetFields& f);
// The fields of a record, taken as text up to its first NUL: texts and numbers
// without trailing white space, a field beyond the text's end empty; an item is
// vertical exactly when its flag is "1".
PrintSetFields ReadPrintSetFields(std::string_view record);

// The layout as the envelope print reads it: texts with their padding kept,
// numbers like atoi (0 when none).
struct EnvelopeLayout {
  std::string company1, address1, company2, address2, postal, comment, honorific;
  struct Item {
    int x = 0, y = 0, size = 0;
    bool vertical = false;  // the flag is exactly 1
  };
  std::array<Item, print_set::kItems> items;
};
EnvelopeLayout ReadEnvelopeLayout(std::string_view record);

// ---------------------------------------------------------------------------
// Files of the address book and the layout.

// The profile's path of the address book (default: program folder + 相手先.adr).
std::string AdressBookPath();
// The profile's path of the envelope layout (default: program folder + 宛先印刷設定.aps).
std::string EnvelopeLayoutPath();

enum class OpenResult { kRead, kCreated, kMissing, kRefused };
// Reads the file at path (at most maxBytes, the most its format holds) into data.
// A missing file asks the user, with the path followed by the missing-file
// question, whether to create it; OK creates it empty (an existing file is never
// emptied this way); a failed creation shows "ファイルが作成できません。". Something
// there that is no file of the kind (not a regular file, too large) is named with
// the reason and kRefused (the settings store never writes over it); a file
// larger than maxBytes says tooLarge when given (a list's limit, in its editor's
// words). kRead: data holds the file; otherwise data is empty.
OpenResult ReadOrOfferToCreate(const std::string& path, std::string& data, uint64_t maxBytes,
                               const Message* tooLarge = nullptr);
// What that open took of the file, for its editor's save: the bytes read (none
// of a file created empty), no file, or a file there it could not read.
FileStamp StampOf(OpenResult opened, const std::string& data);

}  // namespace dov
