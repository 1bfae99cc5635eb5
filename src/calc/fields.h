// Fast reading of row fields for the calculation: the field slices looked up once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "estimate/row_record.h"
#include "platform/number.h"

namespace dov::calcfield {

inline constexpr const std::array<FieldSlice, 106>& Slices() { return row_layout::kSlices; }

// The characters of field f of a row of 1350 bytes.
inline std::string_view Get(std::string_view row, int f) {
  const FieldSlice& s = Slices()[static_cast<size_t>(f)];
  if (row.size() < RowRecord::kSize) return RowRecord::Get(row, f);
  return row.substr(static_cast<size_t>(s.offset), static_cast<size_t>(s.width));
}

// Whether width bytes at x and y are equal. Fields are short: two overlapping
// words cover any up to 16 characters without a call to memcmp.
inline bool SameBytes(const char* x, const char* y, size_t width) {
  if (width > 16) return std::memcmp(x, y, width) == 0;
  auto same = [&](auto word) {
    using Word = decltype(word);
    Word x0, y0, x1, y1;
    std::memcpy(&x0, x, sizeof(Word));
    std::memcpy(&y0, y, sizeof(Word));
    std::memcpy(&x1, x + width - sizeof(Word), sizeof(Word));
    std::memcpy(&y1, y + width - sizeof(Word), sizeof(Word));
    return x0 == y0 && x1 == y1;
  };
  if (width >= 8) return same(uint64_t{});
  if (width >= 4) return same(uint32_t{});
  for (size_t k = 0; k < width; ++k)
    if (x[k] != y[k]) return false;
  return true;
}

// Whether field f holds the same characters in two rows of 1350 bytes.
inline bool SameField(std::string_view a, std::string_view b, int f) {
  const FieldSlice& s = Slices()[static_cast<size_t>(f)];
  if (a.size() < RowRecord::kSize || b.size() < RowRecord::kSize) return Get(a, f) == Get(b, f);
  return SameBytes(a.data() + s.offset, b.data() + s.offset, static_cast<size_t>(s.width));
}

// Whether width bytes at p are all blanks (most number fields of a row are).
inline bool BlankBytes(const char* p, size_t width) {
  static constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  return width <= 16 && SameBytes(p, kBlanks, width);
}

// A number field read like atof (blank reads 0).
inline double Num(std::string_view row, int f) {
  const FieldSlice& s = Slices()[static_cast<size_t>(f)];
  if (row.size() >= RowRecord::kSize && BlankBytes(row.data() + s.offset, static_cast<size_t>(s.width))) return 0.0;
  return ReadNumber(Get(row, f));
}
inline int Int(std::string_view row, int f) { return ReadInt(Get(row, f)); }

// Writes text over field f from its left, padded with blanks (cut at the width).
inline void Put(std::string& row, int f, std::string_view text) {
  if (row.size() != RowRecord::kSize) {
    RowRecord::SetRaw(row, f, text);
    return;
  }
  const FieldSlice& s = Slices()[static_cast<size_t>(f)];
  size_t n = std::min(text.size(), static_cast<size_t>(s.width));
  if (n) std::memcpy(row.data() + s.offset, text.data(), n);
  std::memset(row.data() + s.offset + n, ' ', static_cast<size_t>(s.width) - n);
}
inline void Blank(std::string& row, int f) { Put(row, f, {}); }
// Writes the first characters of "%W.Df" of value over field f, as Put of
// CutFixed(value, width, decimals, field width) does.
inline void PutFixed(std::string& row, int f, double value, int width, int decimals) {
  const FieldSlice& s = Slices()[static_cast<size_t>(f)];
  if (row.size() != RowRecord::kSize) {
    Put(row, f, CutFixed(value, width, decimals, static_cast<size_t>(s.width)));
    return;
  }
  WriteFixed(row.data() + s.offset, static_cast<size_t>(s.width), value, width, decimals);
}
// PutFixed when "%.Df" of value fits in width (FitsWidth); false, writing
// nothing, when it does not.
inline bool PutFitting(std::string& row, int f, double value, int width, int decimals) {
  const FieldSlice& s = Slices()[static_cast<size_t>(f)];
  if (row.size() != RowRecord::kSize) {
    if (!FitsWidth(value, width, decimals)) return false;
    PutFixed(row, f, value, width, decimals);
    return true;
  }
  return WriteFitting(row.data() + s.offset, static_cast<size_t>(s.width), value, width, decimals);
}
// Writes text right-aligned; text wider than the field keeps its first characters.
inline void PutRight(std::string& row, int f, std::string_view text) {
  if (row.size() != RowRecord::kSize) {
    RowRecord::SetRight(row, f, text);
    return;
  }
  const FieldSlice& s = Slices()[static_cast<size_t>(f)];
  size_t width = static_cast<size_t>(s.width);
  size_t n = std::min(text.size(), width);
  std::memset(row.data() + s.offset, ' ', width - n);
  if (n) std::memcpy(row.data() + s.offset + (width - n), text.data(), n);
}

}  // namespace dov::calcfield
