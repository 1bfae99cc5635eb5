#include "calc/calc_settings.h"

#include "estimate/row_record.h"
#include "platform/number.h"

namespace dov {

void ClassTable::Build(const CalcSettings& settings) {
  masks_.assign(10000, 0);
  for (int c = 0; c < kEnzanClassCount; ++c) {
    if (c == static_cast<int>(EnzanClass::SpareCode)) continue;
    int code = settings.enzanCodes[c];
    if (code > 0 && code < 10000) masks_[code] |= ClassMask{1} << c;
  }
}

ClassMask ClassTable::OfRow(std::string_view row) const {
  // Read on every row of every pass: a code of digits after blanks, the usual
  // form, is read here; anything else as ReadInt reads it.
  constexpr FieldSlice kCode = RowRecord::Slice(33);
  if (row.size() >= static_cast<size_t>(kCode.offset + kCode.width)) {
    int code = 0;
    bool digits = false;
    for (int k = 0; k < kCode.width; ++k) {
      const char c = row[static_cast<size_t>(kCode.offset + k)];
      if (c >= '0' && c <= '9') {
        code = code * 10 + (c - '0');
        digits = true;
      } else if (c != ' ' || digits) {
        return Of(RowRecord::Int(row, 33));
      }
    }
    return Of(code);
  }
  return Of(RowRecord::Int(row, 33));
}

}  // namespace dov
