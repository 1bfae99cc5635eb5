#include "estimate/row_record.h"

#include <array>

#include "platform/cp932.h"
#include "platform/number.h"

namespace dov {

namespace {

struct LayoutTable {
  std::array<FieldSlice, 106> slices{};
  LayoutTable() {
    auto set = [&](int f, int offset, int width, bool text) { slices[f] = {offset, width, text}; };
    // Fields 1-34: the visible part of the row.
    static const int widths1[] = {4, 4, 4, 4, 30, 30, 8, 8, 8, 8, 2, 2, 10, 10, 10, 10, 12,
                                  12, 30, 30, 6, 6, 4, 4, 4, 4, 5, 5, 4, 4, 6, 6, 4, 4};
    static const bool text1[] = {0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0,
                                 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int offset = 0;
    for (int f = 1; f <= 34; ++f) {
      set(f, offset, widths1[f - 1], text1[f - 1]);
      offset += widths1[f - 1];
    }
    // 302-306 belong to no field. Fields 35-90: seven material lines of 129 characters.
    static const int lineWidths[] = {10, 30, 30, 5, 4, 10, 10, 30};
    static const bool lineText[] = {0, 1, 1, 0, 1, 0, 0, 1};
    offset = 307;
    for (int line = 0; line < 7; ++line)
      for (int k = 0; k < 8; ++k) {
        set(35 + 8 * line + k, offset, lineWidths[k], lineText[k]);
        offset += lineWidths[k];
      }
    set(91, 1210, 10, false);
    set(92, 1220, 10, false);
    set(93, 1230, 2, false);
    set(94, 1232, 2, false);
    set(95, 1234, 2, false);
    set(96, 236, 6, false);  // the same characters as field 21
    set(97, 242, 6, false);  // the same characters as field 22
    set(98, 1236, 6, false);
    set(99, 1242, 1, false);
    set(100, 1243, 1, false);
    set(101, 1244, 30, true);
    set(102, 1274, 30, true);
    set(103, 1304, 30, true);
    set(104, 1334, 16, true);
  }
};

const LayoutTable& Layout() {
  static const LayoutTable table;
  return table;
}

}  // namespace

FieldSlice RowRecord::Slice(int field) {
  if (field < 1 || field > 105) return {};
  return Layout().slices[field];
}

std::string RowRecord::Blank() { return std::string(kSize, ' '); }

void RowRecord::Fit(std::string& row) { row.resize(kSize, ' '); }

std::string RowRecord::Fitted(std::string_view row) {
  std::string r(row.substr(0, std::min(row.size(), kSize)));
  Fit(r);
  return r;
}

std::string_view RowRecord::Get(std::string_view row, int field) {
  FieldSlice s = Slice(field);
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
  std::string padded(width - text.size(), ' ');
  padded.append(text);
  SetRaw(row, field, padded);
}

void RowRecord::BlankField(std::string& row, int field) { SetRaw(row, field, {}); }

int RowRecord::ItemNo(std::string_view row) { return ReadInt(row.substr(0, std::min<size_t>(4, row.size()))); }

int RowRecord::RowNo(std::string_view row) {
  return row.size() > 4 ? ReadInt(row.substr(4, std::min<size_t>(4, row.size() - 4))) : 0;
}

void RowRecord::SetItemNo(std::string& row, int item) { SetRaw(row, 1, Format("%04d", item)); }

void RowRecord::SetRowNo(std::string& row, int rowNo) { SetRaw(row, 2, Format("%04d", rowNo)); }

}  // namespace dov
