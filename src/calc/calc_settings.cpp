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

ClassMask ClassTable::OfRow(std::string_view row) const { return Of(RowRecord::Int(row, 33)); }

}  // namespace dov
