/*
 * Reads and writes the fixed slices of a row string. Every write first pads or cuts the row to
 * 1350 bytes and then fills the field's whole width, so a field never spills into its neighbours.
 * Reads clip the slice to the row's actual length, so a short row yields a shorter or empty field
 * instead of reading past its end. The older-alignment test and shift work on raw character
 * positions 282-301, apart from the field table.
 */
#include "estimate/row_record.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/number.h"

namespace dov {

std::string RowRecord::Blank() { return std::string(kSize, ' '); }

void RowRecord::Fit(std::string& row) { row.resize(kSize, ' '); }

std::string RowRecord::Fitted(std::string_view row) {
  std::string r(row.substr(0, std::min(row.size(), kSize)));
  Fit(r);
  return r;
}

std::string_view RowRecord::Get(std::string_view row, int field) {
  FieldSlice s = Slice(field);
  // A slice starting at or past the row's end reads empty, and one running past the end is
  // clipped: a 300-byte row gives field 34 (offset 298, width 4) just its characters 298-299.
  if (static_cast<size_t>(s.offset) >= row.size()) return {};
  return row.substr(s.offset, std::min<size_t>(s.width, row.size() - s.offset));
}

double RowRecord::Number(std::string_view row, int field) { return ReadNumber(Get(row, field)); }

int RowRecord::Int(std::string_view row, int field) { return ReadInt(Get(row, field)); }

std::string_view RowRecord::Trimmed(std::string_view row, int field) {
  std::string_view v = Get(row, field);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

bool RowRecord::IsBlank(std::string_view row, int field) { return Trimmed(row, field).empty(); }

void RowRecord::SetRaw(std::string& row, int field, std::string_view text) {
  // Fitting first lets a short or empty row take a write at any offset. Text wider than the slice
  // is cut byte by byte here, which is why SetText cuts at a character boundary before calling
  // this.
  Fit(row);
  FieldSlice s = Slice(field);
  for (int i = 0; i < s.width; ++i)
    row[s.offset + i] = static_cast<size_t>(i) < text.size() ? text[i] : ' ';
}

void RowRecord::SetText(std::string& row, int field, std::string_view text) {
  SetRaw(row, field, CutAtBoundary(text, static_cast<size_t>(Slice(field).width)));
}

void RowRecord::SetRight(std::string& row, int field, std::string_view text) {
  size_t width = static_cast<size_t>(Slice(field).width);
  if (text.size() >= width) {
    SetRaw(row, field, text.substr(0, width));
    return;
  }
  // E.g. width 10 and "125" give seven blanks followed by "125".
  std::string padded(width - text.size(), ' ');
  padded.append(text);
  SetRaw(row, field, padded);
}

void RowRecord::BlankField(std::string& row, int field) { SetRaw(row, field, {}); }

namespace {

// The alignment test alone, on a row of at least 302 characters.
bool ReadsOlderAligned(std::string_view row) {
  auto blank = [&](size_t from, size_t to) {
    for (size_t i = from; i <= to; ++i)
      if (row[i] != ' ') return false;
    return true;
  };
  return row[301] == ' ' && (row[292] != ' ' || row[296] != ' ') && !(blank(292, 293) && blank(298, 301));
}

void ShiftToCurrentAlignment(std::string& row) {
  // substr copies before replace writes, so these overlapping moves read the old characters; each
  // move leaves its vacated leading characters to be blanked just after.
  row.replace(283, 5, row.substr(282, 5));
  row[282] = ' ';
  row.replace(294, 8, row.substr(292, 8));
  row[292] = ' ';
  row[293] = ' ';
}

}  // namespace

bool RowRecord::IsOlderAligned(std::string_view row) {
  // A row shorter than 302 cannot hold positions 282-301 and is never older-aligned. Only the
  // first 302 characters are copied for the trial shift, since nothing past 301 enters the test.
  if (row.size() < 302 || !ReadsOlderAligned(row)) return false;
  std::string shifted(row.substr(0, 302));
  ShiftToCurrentAlignment(shifted);
  return !ReadsOlderAligned(shifted);
}

bool RowRecord::ConvertOlderAlignment(std::string& row) {
  if (!IsOlderAligned(row)) return false;
  ShiftToCurrentAlignment(row);
  return true;
}

int RowRecord::ItemNo(std::string_view row) { return ReadInt(row.substr(0, std::min<size_t>(4, row.size()))); }

int RowRecord::RowNo(std::string_view row) {
  // A row of four characters or fewer has no row number and reads 0.
  return row.size() > 4 ? ReadInt(row.substr(4, std::min<size_t>(4, row.size() - 4))) : 0;
}

// Item 7 is written as "0007" into field 1, characters 0-3.
void RowRecord::SetItemNo(std::string& row, int item) { SetRaw(row, 1, Format("%04d", item)); }

void RowRecord::SetRowNo(std::string& row, int rowNo) { SetRaw(row, 2, Format("%04d", rowNo)); }

}  // namespace dov
