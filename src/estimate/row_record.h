// A row of any document: exactly 1350 CP932 bytes of fixed-width, blank-padded
// text whose 104 fields are fixed slices. Rows live in std::string; these helpers
// read and write their fields.
#pragma once

#include <string>
#include <string_view>

namespace dov {

struct FieldSlice {
  int offset = 0;
  int width = 0;
  bool text = false;  // text fields are left-aligned, number fields right-aligned
};

struct RowRecord {
  static constexpr size_t kSize = 1350;
  static constexpr int kFields = 104;  // fields 1..104; 105 is the empty end entry

  // The slice of field n (1..105); an empty slice for any other n.
  static FieldSlice Slice(int field);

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
};

}  // namespace dov
