/*
 * Reads and writes the fixed-width settings records field by field. FieldBytes clamps a field to
 * the image, and FieldTrimmed, FieldNumber and the form decoders build on it. PutField and the
 * Format functions lay text into blank-filled images. The settings decoder reads 26 four-character
 * class codes and three single-digit options, and flags any code outside 1..9999. Header and cover
 * forms are decoded through static layout tables built by MakeItem: each item is a text followed
 * by x, y and size numbers, and a short image gives short or empty fields and zeros.
 */
#include "estimate/settings_records.h"

#include <algorithm>

#include "platform/cp932.h"

namespace dov {

// A field starting at or past the end, or with no width, gives an empty view; one running past the
// end is shortened, so a 10-byte image read at {8, 4} gives its last 2 bytes.
std::string_view FieldBytes(std::string_view image, FixedField f) {
  if (f.pos < 0 || f.width <= 0 || static_cast<size_t>(f.pos) >= image.size()) return {};
  return image.substr(static_cast<size_t>(f.pos),
                      std::min(static_cast<size_t>(f.width), image.size() - static_cast<size_t>(f.pos)));
}

std::string_view FieldTrimmed(std::string_view image, FixedField f) {
  std::string_view v = FieldBytes(image, f);
  // Only trailing blanks, tabs, CR and LF are removed; leading blanks stay, so a right-aligned
  // number keeps its padding.
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r' || v.back() == '\n'))
    v.remove_suffix(1);
  return v;
}

const char* EnzanClassName(EnzanClass c) {
  // Indexed by EnzanClass, so the order must follow the enum; slot 6, the spare code, has no
  // label.
  static constexpr const char* kNames[settings_record::kCodeCount] = {
      "大項目",        "中項目",   "小項目",        "経費1",     "経費2",         "経費3(手入力)", "",
      "表紙計",        "中計",     "小計",          "項目内計",  "細目",          "消費税",        "付属品計算1",
      "付属品被計算1", "付属品計算2", "付属品被計算2", "付属品計算3", "付属品被計算3", "付属品計算4",   "付属品被計算4",
      "雑材",          "労務費1",  "労務費2",       "労務費3",   "細目計",
  };
  const int k = static_cast<int>(c);
  return k >= 0 && k < settings_record::kCodeCount ? kNames[k] : "";
}

int FieldNumber(std::string_view image, FixedField f) {
  std::string_view v = FieldBytes(image, f);
  // Stops at the first non-digit: "  12a" gives 12, and "-5" or an all-blank field gives 0.
  size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  int n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10 + (v[i] - '0');
  return n;  // fields are at most 4 digits wide, so no overflow
}

void PutField(std::string& image, FixedField f, std::string_view text, FieldAlign align) {
  // The whole field must lie inside the image; otherwise nothing is written.
  if (f.pos < 0 || f.width <= 0 || static_cast<size_t>(f.pos + f.width) > image.size()) return;
  image.replace(static_cast<size_t>(f.pos), static_cast<size_t>(f.width),
                RecordField(text, static_cast<size_t>(f.width), align));
}

std::string_view ImageText(std::string_view image) { return image.substr(0, image.find('\0')); }

// ---------------------------------------------------------------------------

std::string LabourLineFromRecord(std::string_view record) { return std::string(ImageText(record)); }

std::string LabourRecordFromLine(std::string_view line) {
  // The line is first cut at its own zero byte, then fitted to 44 bytes, leaving byte 44 as the
  // terminator of the zero-filled record.
  std::string record(labour_line::kRecordLength, '\0');
  const std::string text = RecordText(ImageText(line), labour_line::kRecordLength - 1);
  std::copy(text.begin(), text.end(), record.begin());
  return record;
}

std::string FormatLabourLine(std::string_view no, std::string_view trade, std::string_view price1,
                             std::string_view price2) {
  // 37 blanks: fields at 0, 3, 16 and 27 leave the blanks at 2, 15 and 26 as separators, and
  // Price2 ends at byte 36.
  std::string line(labour_line::kTextLength, ' ');
  // NO is right-aligned in its two characters ("%2s").
  PutField(line, labour_line::kNo, no, FieldAlign::kRight);
  PutField(line, labour_line::kTrade, trade);
  PutField(line, labour_line::kPrice1, price1);
  PutField(line, labour_line::kPrice2, price2);
  return line;
}

// ---------------------------------------------------------------------------

std::string FormatBukakeRecord(std::string_view no, std::string_view name, std::string_view spec,
                               std::string_view factor) {
  // NO 0..3, name 5..34, spec 36..65 and factor 67..72 leave single blanks at 4, 35 and 66.
  std::string line(bukake_record::kLength, ' ');
  PutField(line, bukake_record::kNo, no, FieldAlign::kRight);
  PutField(line, bukake_record::kName, name);
  PutField(line, bukake_record::kSpec, spec);
  PutField(line, bukake_record::kFactor, factor);
  return line;
}

// ---------------------------------------------------------------------------

DecodedSettings DecodeSettingsRecord(std::string_view image) {
  DecodedSettings d;
  for (int k = 0; k < settings_record::kCodeCount; ++k) {
    // The 26 codes fill characters 0..103; a blank or non-numeric field reads 0 and marks the
    // settings faulty.
    int code = FieldNumber(image, EnzanCodes::Field(k));
    d.codes.codes[static_cast<size_t>(k)] = code;
    if (!EnzanCodes::IsSet(code)) d.codesFaulty = true;
  }
  // A single-character option: a non-digit, or a position past the end of a short image, reads 0.
  auto digit = [&](int pos) {
    if (static_cast<size_t>(pos) >= image.size()) return 0;
    char c = image[static_cast<size_t>(pos)];
    return c >= '0' && c <= '9' ? c - '0' : 0;
  };
  d.marumeDigits = digit(settings_record::kMarumeDigitsPos);
  d.calcMode = digit(settings_record::kCalcModePos);
  d.compositeRounding = digit(settings_record::kCompositeRoundingPos);
  return d;
}

// ---------------------------------------------------------------------------

namespace {

// An item whose x, y and size follow its text, each after one blank.
constexpr FormItemLayout MakeItem(int textPos, int textWidth, int xPos) {
  // For MakeItem(0, 30, 31): text 0..29, x 31..33, y 35..37, size 39..41, so the next item's text
  // starts at 43.
  return {{textPos, textWidth}, {xPos, 3}, {xPos + 4, 3}, {xPos + 8, 3}};
}

FormItem DecodeItem(std::string_view image, const FormItemLayout& l) {
  FormItem item;
  // A zero-width text field gives an empty text; otherwise the full width is kept.
  item.text.assign(FieldBytes(image, l.text));
  item.x = FieldNumber(image, l.x);
  item.y = FieldNumber(image, l.y);
  item.size = FieldNumber(image, l.size);
  return item;
}

}  // namespace

namespace header_form {
const std::array<FormItemLayout, kItems>& Layout() {
  // The last item's size, 240..242, ends just before the zero byte at 243.
  static const std::array<FormItemLayout, kItems> layout{
      MakeItem(0, 30, 31),   MakeItem(43, 16, 60),  MakeItem(72, 30, 103),
      MakeItem(115, 30, 146), MakeItem(158, 30, 189), MakeItem(201, 30, 232),
  };
  return layout;
}
}  // namespace header_form

std::string ImageFromFile(std::string_view bytes, size_t length) {
  // For a 5-byte file and length 8, the image is the 5 bytes followed by 3 blanks; bytes past
  // length are dropped.
  std::string image(length, ' ');
  const size_t n = std::min(bytes.size(), length);
  image.replace(0, n, bytes.substr(0, n));
  return image;
}

HeaderForm DecodeHeaderFormRecord(std::string_view image) {
  HeaderForm form;
  for (int i = 0; i < header_form::kItems; ++i)
    form.items[static_cast<size_t>(i)] = DecodeItem(image, header_form::Layout()[static_cast<size_t>(i)]);
  return form;
}

namespace cover_form {
const std::array<FormItemLayout, kItems>& Layout() {
  // Items with text width 0 (DateLine, RemarksPlace, SealBox) hold only x, y and size; SealBox's
  // size at 749..751 ends the 752-byte record.
  static const std::array<FormItemLayout, kItems> layout{
      MakeItem(0, 12, 13),    MakeItem(25, 12, 38),   MakeItem(50, 6, 57),    MakeItem(69, 12, 82),
      MakeItem(94, 6, 101),   MakeItem(113, 40, 154), MakeItem(166, 40, 207), MakeItem(219, 40, 260),
      MakeItem(272, 40, 313), MakeItem(325, 40, 366), MakeItem(378, 40, 419), MakeItem(431, 12, 444),
      MakeItem(456, 12, 469), MakeItem(481, 12, 494), MakeItem(506, 12, 519), MakeItem(531, 12, 544),
      MakeItem(556, 50, 607), MakeItem(619, 50, 670), MakeItem(0, 0, 696),    MakeItem(708, 8, 717),
      MakeItem(0, 0, 729),    MakeItem(0, 0, 741),
  };
  return layout;
}

const std::array<FixedField, 4>& DateTexts() {
  // The four texts lie at 682..685, 687..688, 690..691 and 693..694, just before DateLine's x at
  // 696.
  static const std::array<FixedField, 4> texts{{{682, 4}, {687, 2}, {690, 2}, {693, 2}}};
  return texts;
}
}  // namespace cover_form

CoverForm DecodeCoverFormRecord(std::string_view image) {
  CoverForm form;
  for (int i = 0; i < cover_form::kItems; ++i)
    form.items[static_cast<size_t>(i)] = DecodeItem(image, cover_form::Layout()[static_cast<size_t>(i)]);
  for (size_t i = 0; i < 4; ++i) form.dateTexts[i].assign(FieldBytes(image, cover_form::DateTexts()[i]));
  return form;
}

}  // namespace dov
