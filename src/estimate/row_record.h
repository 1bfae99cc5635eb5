// A row of any document: exactly 1350 CP932 bytes of fixed-width, blank-padded
// text whose 104 fields are fixed slices. Rows live in std::string; these helpers
// read and write their fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dov {

struct FieldSlice {
  int offset = 0;
  int width = 0;
  bool text = false;  // text fields are left-aligned, number fields right-aligned
};

// The eight fields of each of the seven material lines, in row order.
enum class MaterialPart { InputUnitPrice, Name, Spec, Quantity, Unit, Price1, Price2, Remark };

namespace row_layout {

// Field n's slice for n = 1..104; entry 105 is the empty end entry. Fields 96 and
// 97 are second names for the characters of fields 21 and 22; characters 302-306
// belong to no field.
constexpr std::array<FieldSlice, 106> Make() {
  std::array<FieldSlice, 106> s{};
  constexpr int widths[] = {4, 4, 4, 4, 30, 30, 8, 8, 8, 8, 2, 2, 10, 10, 10, 10, 12,
                            12, 30, 30, 6, 6, 4, 4, 4, 4, 5, 5, 4, 4, 6, 6, 4, 4};
  constexpr bool text[] = {0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0,
                           0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int offset = 0;
  for (int f = 1; f <= 34; ++f) {
    s[f] = {offset, widths[f - 1], text[f - 1]};
    offset += widths[f - 1];
  }
  constexpr int lineWidths[] = {10, 30, 30, 5, 4, 10, 10, 30};
  constexpr bool lineText[] = {0, 1, 1, 0, 1, 0, 0, 1};
  offset = 307;
  for (int line = 0; line < 7; ++line)
    for (int k = 0; k < 8; ++k) {
      s[35 + 8 * line + k] = {offset, lineWidths[k], lineText[k]};
      offset += lineWidths[k];
    }
  s[91] = {1210, 10, false};
  s[92] = {1220, 10, false};
  s[93] = {1230, 2, false};
  s[94] = {1232, 2, false};
  s[95] = {1234, 2, false};
  s[96] = s[21];
  s[97] = s[22];
  s[98] = {1236, 6, false};
  s[99] = {1242, 1, false};
  s[100] = {1243, 1, false};
  s[101] = {1244, 30, true};
  s[102] = {1274, 30, true};
  s[103] = {1304, 30, true};
  s[104] = {1334, 16, true};
  return s;
}

inline constexpr std::array<FieldSlice, 106> kSlices = Make();

}  // namespace row_layout

struct RowRecord {
  static constexpr size_t kSize = 1350;
  // The longest row a file holds: the older layout of 1358 bytes.
  static constexpr size_t kLongestStored = 1358;
  // The most a file of a 32-bit count, header bytes and at most `rows` rows holds
  // (each row after its 3-byte length).
  static constexpr uint64_t FileMaxBytes(int rows, uint64_t header = 0) {
    return 4 + header + static_cast<uint64_t>(rows) * (3 + kLongestStored);
  }
  static constexpr int kFields = 104;  // fields 1..104; 105 is the empty end entry

  // The slice of field n (1..105); an empty slice for any other n.
  static constexpr FieldSlice Slice(int field) {
    return field >= 1 && field <= 105 ? row_layout::kSlices[field] : FieldSlice{};
  }

  // Field number of part of material line 1..7 (line 1 is fields 35-42).
  static constexpr int MaterialField(int line, MaterialPart part) {
    return 35 + 8 * (line - 1) + static_cast<int>(part);
  }
  // Price column of a paired figure: 1 for the upper-line field (7, 9, 13, 15, 17,
  // 21), 2 for the one below it (8, 10, 14, 16, 18, 22), 0 for any other field.
  static constexpr int PriceColumn(int field) {
    if (field < 7 || field > 22 || field == 11 || field == 12) return 0;
    return field % 2 == 1 ? 1 : 2;
  }

  // 1350 blanks.
  static std::string Blank();
  // Pads with blanks or cuts to exactly 1350 bytes.
  static void Fit(std::string& row);
  static std::string Fitted(std::string_view row);

  // The raw characters of a field (the row must be 1350 bytes).
  static std::string_view Get(std::string_view row, int field);
  // A number field parsed like atof; blank reads as 0.
  static double Number(std::string_view row, int field);
  static int Int(std::string_view row, int field);
  // The field's text without trailing blanks.
  static std::string_view Trimmed(std::string_view row, int field);
  static bool IsBlank(std::string_view row, int field);

  // Writes text left-aligned, padded with blanks, cut at a character boundary.
  static void SetText(std::string& row, int field, std::string_view text);
  // Writes text right-aligned (numbers); text wider than the field keeps its
  // first `width` characters.
  static void SetRight(std::string& row, int field, std::string_view text);
  // Writes exactly the field's width from text as it stands (padding with blanks).
  static void SetRaw(std::string& row, int field, std::string_view text);
  static void BlankField(std::string& row, int field);

  // Characters 0-3 and 4-7: item (or category) and row number, "%04d".
  static int ItemNo(std::string_view row);
  static int RowNo(std::string_view row);
  static void SetItemNo(std::string& row, int item);
  static void SetRowNo(std::string& row, int rowNo);

  // The earlier alignment of fields 31-34 (掛率 five wide at 282, 分類 and ＮＯ at
  // 292-299), shared by estimate and master rows of any length. A row is older-
  // aligned when character 301 is blank, 292 or 296 is not, and not both 292-293
  // and 298-301 are blank (a current row with a short 分類 and a blank ＮＯ), and
  // its shifted form would not read as older-aligned again: a converted row stays
  // as it is on every later open.
  static bool IsOlderAligned(std::string_view row);
  // Moves an older-aligned row to the current alignment (掛率 282-286 -> 283-287,
  // 分類 and ＮＯ 292-299 -> 294-301, blanks left behind); other rows stay. True
  // when the row moved.
  static bool ConvertOlderAlignment(std::string& row);
};

}  // namespace dov
