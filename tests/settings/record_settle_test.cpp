// Texts a damaged or foreign file puts into the fixed-width records: whatever a
// field holds, what the program saves reads back and saves to the same bytes
// (save, read, save), and whole characters keep their bytes.
#include <gtest/gtest.h>

#include "address/adress_records.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "settings/settings_fixture.h"

namespace dovtest {
namespace {

using dov::FixedField;

struct Damage {
  const char* what;
  std::string bytes;
};

// A lead byte followed by a blank, by a control byte or by the field's end, beside
// whole characters; "~" marks where a field's last byte falls (filled with 'x' up
// to it), so that a lead byte there is followed by whatever comes after the field.
std::vector<Damage> Damages() {
  return {
      {"blank, then a lead byte last", "\x8f  \x91"},
      {"blank inside", "ab\x81 cd" + J("漢")},
      {"tab, CR and LF", "\x81\t\x82\r\x83\nz"},
      {"NUL-free controls", "x\x81\x01y\x81\x7f" + J("字")},
      {"white space at the cut", "abcdefghijklmnopqrstuvwxyzabcdefghijklm\r\n\x0b\x0c"},
      {"text's end", J("御見積") + "\x81"},
      {"field's end", "~\x81"},
      {"a character across the field's end", "~" + J("漢")},
  };
}

// The damage laid into a field of image as a file would hold it: raw bytes, the
// field's end marked by "~", running on into what follows the field.
void Lay(std::string& image, FixedField f, const std::string& bytes) {
  std::string raw = bytes;
  if (raw[0] == '~') raw = std::string(static_cast<size_t>(f.width) - 1, 'x') + raw.substr(1);
  const size_t room = image.size() - static_cast<size_t>(f.pos);
  image.replace(static_cast<size_t>(f.pos), std::min(raw.size(), room), raw.substr(0, room));
}

// The bytes of whole characters the damage holds inside a field of width bytes.
bool KeepsWholeCharacters(const std::string& saved, FixedField f, const std::string& bytes) {
  for (const std::string& word : {J("漢"), J("字"), J("御見積")}) {
    const size_t at = bytes.find(word);
    if (at == std::string::npos || at + word.size() > static_cast<size_t>(f.width) || bytes[0] == '~') continue;
    if (saved.compare(static_cast<size_t>(f.pos) + at, word.size(), word) != 0) return false;
  }
  return true;
}

TEST(RecordSettle, AddressBookRecords) {
  for (const Damage& d : Damages()) {
    for (FixedField f : dov::adress_record::kFields) {
      std::string line(dov::adress_record::kLength, ' ');
      Lay(line, f, d.bytes);
      const std::string saved = dov::FormatAdressRecord(dov::SplitAdressRecord(line));
      EXPECT_EQ(dov::FormatAdressRecord(dov::SplitAdressRecord(saved)), saved) << d.what << " at " << f.pos;
      if (f.pos > 0) {
        EXPECT_TRUE(KeepsWholeCharacters(saved, f, d.bytes)) << d.what << " at " << f.pos;
      }
    }
  }
}

TEST(RecordSettle, EnvelopeLayout) {
  using namespace dov::print_set;
  std::vector<FixedField> fields{kCompany1, kAddress1, kCompany2, kAddress2, kPostal, kComment, kHonorific};
  for (int k = 1; k <= kItems; ++k) fields.insert(fields.end(), {ItemX(k), ItemY(k), ItemSize(k)});
  for (const Damage& d : Damages()) {
    for (FixedField f : fields) {
      std::string record(kLength, ' ');
      record[kLength - 1] = '\0';
      Lay(record, f, d.bytes);
      const std::string saved = dov::WritePrintSetRecord(dov::ReadPrintSetFields(record));
      EXPECT_EQ(dov::WritePrintSetRecord(dov::ReadPrintSetFields(saved)), saved) << d.what << " at " << f.pos;
      EXPECT_TRUE(KeepsWholeCharacters(saved, f, d.bytes)) << d.what << " at " << f.pos;
    }
  }
}

// The two forms through their editors: each damage in every field at once, saved
// with OK, saved again with OK.
class FormSettleTest : public SettingsViewTest {
 protected:
  template <class Layout>
  void Check(std::string dov::CDovDoc::*image, int length, const Layout& layout, std::vector<FixedField> texts,
             int dialog, int command, const char* file) {
    for (const dov::FormItemLayout& item : layout)
      for (FixedField f : {item.text, item.x, item.y, item.size})
        if (f.width > 0) texts.push_back(f);
    for (const Damage& d : Damages()) {
      std::string damaged(static_cast<size_t>(length), ' ');
      for (FixedField f : texts) Lay(damaged, f, d.bytes);
      doc_.get()->*image = damaged;
      std::string saves[2];
      for (std::string& saved : saves) {
        dialogs_.Expect(dialog).Ok();
        ASSERT_TRUE(Command(command));
        saved = ReadFileBytes(TempPath(J(file)));
      }
      EXPECT_EQ(saves[1], saves[0]) << d.what;
      for (FixedField f : texts) EXPECT_TRUE(KeepsWholeCharacters(saves[0], f, d.bytes)) << d.what << " at " << f.pos;
    }
  }
};

TEST_F(FormSettleTest, HeaderForm) {
  Check(&dov::CDovDoc::headerFormImage, dov::header_form::kLength, dov::header_form::Layout(), {}, 145, 32810,
        "ヘッダー.hdr");
}

TEST_F(FormSettleTest, CoverForm) {
  const auto& dates = dov::cover_form::DateTexts();
  Check(&dov::CDovDoc::coverFormImage, dov::cover_form::kLength, dov::cover_form::Layout(), {dates.begin(), dates.end()},
        163, 32809, "表紙.frm");
}

}  // namespace
}  // namespace dovtest
