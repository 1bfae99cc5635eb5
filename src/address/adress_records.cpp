/*
 * Converts between the address book's 203-byte record lines and their eight field texts, and
 * between the 386-byte envelope layout record and both its editable text form and the numeric form
 * printing uses. Writers start from a blank-filled record and place each field with PutField;
 * readers cut fields with FieldBytes and strip white space. The file helpers take paths from the
 * profile and open a book or layout, offering to create a missing file, and StampOf records what
 * that open read, for the editor's later save.
 */
#include "address/adress_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "address/messages.h"
#include "platform/archive.h"
#include "platform/framework_messages.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace dov {

namespace {

// A fixed set of six bytes rather than isspace, so the result never depends on the locale or on
// char signedness.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Trailing white space goes; a double-byte character's second byte is never white.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}
// Used only for the record number and the layout numbers, which are right-aligned.
std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- AdressRecord

std::string FormatAdressRecord(const AdressFields& fields) {
  // Starting from 203 blanks keeps the separator columns 4, 45, 86, 127, 168, 177 and 190 blank
  // whatever the fields hold.
  std::string line(adress_record::kLength, ' ');
  // Only the number is right-aligned, like the %4s of the format: "12" is written as "  12".
  PutField(line, adress_record::kFields[0], fields[0], FieldAlign::kRight);
  for (int i = 1; i < adress_record::kFieldCount; ++i) PutField(line, adress_record::kFields[static_cast<size_t>(i)], fields[static_cast<size_t>(i)]);
  return line;
}

AdressFields SplitAdressRecord(std::string_view line) {
  AdressFields out;
  // Only leading blanks come off the number, so "  12" reads back as "12".
  out[0] = std::string(TrimLeft(FieldBytes(line, adress_record::kFields[0])));
  for (size_t i = 1; i < out.size(); ++i) out[i] = std::string(TrimRight(FieldBytes(line, adress_record::kFields[i])));
  return out;
}

void RenumberAdressLine(std::string& line, int position) {
  // Padding a short line first makes the replace below overwrite exactly four bytes instead of
  // fewer.
  if (line.size() < 4) line.resize(4, ' ');
  char buf[16];
  // position is zero-based: position 0 writes "0001". Position 9999 gives "10000", of which only
  // "1000" is written.
  std::snprintf(buf, sizeof buf, "%04d", position + 1);
  line.replace(0, 4, buf, 4);
}

std::vector<std::string> ReadAdressLines(std::string_view data) {
  std::vector<std::string> lines;
  const size_t n = adress_record::kLength;
  // Rounds up: 407 bytes give three lines, the last one holding a single byte.
  lines.reserve((data.size() + n - 1) / n);
  for (size_t at = 0; at < data.size(); at += n) {
    std::string line(data.substr(at, n));
    // Only the last piece can be short; empty data yields no lines at all.
    line.resize(n, ' ');
    lines.push_back(std::move(line));
  }
  return lines;
}

// ---------------------------------------------------------------- PrintSetRecord

std::string WritePrintSetRecord(const PrintSetFields& f) {
  using namespace print_set;
  // Blanks everywhere first, so each item's separators at its offsets 4, 9, 14 and 16 stay blank.
  std::string r(kLength, ' ');
  PutField(r, kCompany1, f.company1);
  PutField(r, kAddress1, f.address1);
  PutField(r, kCompany2, f.company2);
  PutField(r, kAddress2, f.address2);
  PutField(r, kPostal, f.postal);
  PutField(r, kComment, f.comment);
  PutField(r, kHonorific, f.honorific);
  for (int k = 1; k <= kItems; ++k) {
    const PrintSetFields::Item& it = f.items[static_cast<size_t>(k - 1)];
    PutField(r, ItemX(k), it.x);
    PutField(r, ItemY(k), it.y);
    PutField(r, ItemSize(k), it.size);
    // The flag is a single digit written in place, not through PutField.
    r[static_cast<size_t>(ItemVertical(k).pos)] = it.vertical ? '1' : '0';
  }
  // ItemVertical(3) sits at 199 + 2 × 17 + 15 = 248, so the TAB lands at 249.
  r[static_cast<size_t>(ItemVertical(3).pos + 1)] = '\t';
  // Offset 385 is where item 11's separator would fall; it holds the NUL instead.
  r[kLength - 1] = '\0';
  return r;
}

PrintSetFields ReadPrintSetFields(std::string_view record) {
  using namespace print_set;
  // Everything from the first NUL on is dropped before any field is read.
  std::string_view text = ImageText(record);
  auto field = [&](FixedField f) { return std::string(TrimRight(FieldBytes(text, f))); };
  PrintSetFields f;
  f.company1 = field(kCompany1);
  f.address1 = field(kAddress1);
  f.company2 = field(kCompany2);
  f.address2 = field(kAddress2);
  f.postal = field(kPostal);
  f.comment = field(kComment);
  f.honorific = field(kHonorific);
  for (int k = 1; k <= kItems; ++k) {
    PrintSetFields::Item& it = f.items[static_cast<size_t>(k - 1)];
    it.x = field(ItemX(k));
    it.y = field(ItemY(k));
    it.size = field(ItemSize(k));
    // Compared without trimming: only the single byte '1' counts, while '0', a blank or any other
    // byte is not vertical.
    it.vertical = FieldBytes(text, ItemVertical(k)) == "1";
  }
  return f;
}

EnvelopeLayout ReadEnvelopeLayout(std::string_view record) {
  using namespace print_set;
  // Unlike ReadPrintSetFields, nothing is cut at a NUL: bytes after an early NUL are still read,
  // and a short record reads as blanks up to 386 bytes.
  std::string padded(record.substr(0, kLength));
  padded.resize(kLength, ' ');
  // Texts keep their padding, so a 4-byte honorific with trailing blanks is appended to the name
  // with those blanks.
  auto text = [&](FixedField f) { return std::string(FieldBytes(padded, f)); };
  auto number = [&](FixedField f) {
    // Leading white space of any kind, then what ReadInt takes.
    return ReadInt(TrimLeft(FieldBytes(padded, f)));
  };
  EnvelopeLayout l;
  l.company1 = text(kCompany1);
  l.address1 = text(kAddress1);
  l.company2 = text(kCompany2);
  l.address2 = text(kAddress2);
  l.postal = text(kPostal);
  l.comment = text(kComment);
  l.honorific = text(kHonorific);
  for (int k = 1; k <= kItems; ++k) {
    EnvelopeLayout::Item& it = l.items[static_cast<size_t>(k - 1)];
    it.x = number(ItemX(k));
    it.y = number(ItemY(k));
    it.size = number(ItemSize(k));
    // Read as a number, so a blank flag gives 0 and the item stays horizontal.
    it.vertical = number(ItemVertical(k)) == 1;
  }
  return l;
}

// ---------------------------------------------------------------- files

std::string AdressBookPath() {
  return AppProfile().GetString("Adress_Section", "Adress_Data", ProgramFolder() + Cp("相手先.adr"));
}

std::string EnvelopeLayoutPath() {
  return AppProfile().GetString("AdressPrint_Section", "AdressPrint_Set", ProgramFolder() + Cp("宛先印刷設定.aps"));
}

// CreateEmptyFile (platform/archive.h) leaves an existing file (which could not be read) alone.
OpenResult ReadOrOfferToCreate(const std::string& path, std::string& data, uint64_t maxBytes,
                               const Message* tooLarge) {
  // Emptied first so that every return other than kRead leaves data empty, which StampOf relies on
  // for kCreated.
  data.clear();
  if (ReadWholeFile(path, data, maxBytes)) return OpenResult::kRead;
  // Cleared again because a failed read may have left partial bytes behind.
  data.clear();
  // A refused path is reported and is never offered for creation.
  if (const int error = LastFileError(); FileRefused(error)) {
    // EFBIG uses the caller's wording when tooLarge is given; every other refusal uses the generic
    // cannot-read message.
    MessageBox(afxmsg::FileFailure(error == EFBIG && tooLarge ? *tooLarge : msg::kAdressCannotRead, path, error));
    return OpenResult::kRefused;
  }
  // Cancel creates nothing and reports the file as missing.
  if (MessageBox(path + msg::kAdressNoFile.Text(), Buttons::kOkCancel) != Answer::kOk) return OpenResult::kMissing;
  if (!CreateEmptyFile(path)) {
    MessageBox(afxmsg::FileFailure(msg::kAdressCannotCreate, path, LastFileError()));
    return OpenResult::kMissing;
  }
  // The file now exists and is empty, and data is empty too.
  return OpenResult::kCreated;
}

FileStamp StampOf(OpenResult opened, const std::string& data) {
  switch (opened) {
    case OpenResult::kRefused: return FileStamp::Unreadable();
    case OpenResult::kMissing: return FileStamp::Absent();
    // kRead and kCreated both stamp data, which is empty for a created file.
    default: return FileStamp::Of(data);
  }
}

}  // namespace dov
