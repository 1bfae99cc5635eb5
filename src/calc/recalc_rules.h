// What the parts of the recalculation share: the limits of the fields they
// write, the classes whose rows a calculator fills from other rows, and the
// small field rules more than one calculator follows.
#pragma once

#include <string>

#include "calc/calc_settings.h"
#include "calc/fields.h"
#include "estimate/row_record.h"
#include "platform/number.h"

namespace dov::recalc {

inline constexpr double kAmountLimit = 999999999999.0;
inline constexpr double kPriceLimit = 9999999999.0;
inline constexpr double kPow10[] = {1, 10, 100, 1000};

// Classes whose rows a calculator fills from other rows.
inline constexpr ClassMask kCalculatorClasses =
    ~(Bit(EnzanClass::AccessoryBase1) | Bit(EnzanClass::AccessoryBase2) | Bit(EnzanClass::AccessoryBase3) |
      Bit(EnzanClass::AccessoryBase4) | Bit(EnzanClass::Labour3) | Bit(EnzanClass::SpareCode));

using calcfield::Num;

inline bool Has(ClassMask mask, EnzanClass c) { return (mask & Bit(c)) != 0; }

// Writes "1" into the last character of a field.
inline void SetLastOne(std::string& row, int field) {
  FieldSlice s = RowRecord::Slice(field);
  row[s.offset + s.width - 1] = '1';
}

// The integer part of "%14.1f" of v, as a magnitude.
inline unsigned long long PrintedWhole(double v) {
  unsigned long long n = 0;
  if (ScaledRound(v, 1, n)) return n / 10;
  return 0;
}

}  // namespace dov::recalc
