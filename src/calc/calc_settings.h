// The calculation settings of a document: the operation-class codes and the three
// options that travel with them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "estimate/settings_records.h"

namespace dov {

// EnzanClass (the classes, numbered by the position of their code) comes with
// the settings record.
inline constexpr int kEnzanClassCount = 26;

inline constexpr EnzanClass AccessoryCalc(int i) { return static_cast<EnzanClass>(13 + 2 * (i - 1)); }
inline constexpr EnzanClass AccessoryBase(int i) { return static_cast<EnzanClass>(14 + 2 * (i - 1)); }

// A set of classes, one bit per class.
using ClassMask = uint32_t;
inline constexpr ClassMask Bit(EnzanClass c) { return ClassMask{1} << static_cast<int>(c); }
inline constexpr ClassMask kTotalClasses = Bit(EnzanClass::HyousiTotal) | Bit(EnzanClass::MiddleTotal) |
                                           Bit(EnzanClass::Subtotal) | Bit(EnzanClass::ItemInnerTotal) |
                                           Bit(EnzanClass::SaimokuTotal);
inline constexpr ClassMask kHeadingClasses = Bit(EnzanClass::MajorHeading) | Bit(EnzanClass::MiddleHeading) |
                                             Bit(EnzanClass::MinorHeading) | Bit(EnzanClass::SaimokuHeading);
// The classes whose rows read 掛率 (field 31) as their rate: 経費1 and 経費2 and
// 消費税 multiply by it, 雑材 writes its sum only while it is blank.
inline constexpr ClassMask kRateFieldClasses = Bit(EnzanClass::Expense1) | Bit(EnzanClass::Expense2) |
                                               Bit(EnzanClass::ConsumptionTax) | Bit(EnzanClass::MiscMaterial);
// The eight classes whose rows are generated from the master's templates, in
// template order (付属品計算1-4, 雑材, 労務費1-3).
inline constexpr std::array<EnzanClass, 8> kGeneratedClasses = {
    EnzanClass::AccessoryCalc1, EnzanClass::AccessoryCalc2, EnzanClass::AccessoryCalc3,
    EnzanClass::AccessoryCalc4, EnzanClass::MiscMaterial,   EnzanClass::Labour1,
    EnzanClass::Labour2,        EnzanClass::Labour3};
inline constexpr ClassMask GeneratedMask() {
  ClassMask m = 0;
  for (EnzanClass c : kGeneratedClasses) m |= Bit(c);
  return m;
}

struct CalcSettings {
  // `EnzanCodeSet`: the master category number of each class; 0 = unset.
  std::array<int, kEnzanClassCount> enzanCodes{};
  int marumeDigits = 0;       // `MarumeDigits` 0-3
  int calcMode = 0;           // `CalcMode`: 1 composite unit prices, else labour cost
  int compositeRounding = 1;  // `CompositeRounding` 1-3
  // The master's computations: a missing labour unit price is asked for only in
  // composite unit price mode.
  bool master = false;

  int Code(EnzanClass c) const { return enzanCodes[static_cast<int>(c)]; }
  bool Composite() const { return calcMode == 1; }
  bool AsksForLabourPrice() const { return !master || Composite(); }
};

// Which classes a row's 分類 (field 33) puts it in. An unset code (0) matches no
// row, so a document without settings has only ordinary rows.
class ClassTable {
 public:
  void Build(const CalcSettings& settings);
  ClassMask Of(int code) const {
    return code > 0 && code < static_cast<int>(masks_.size()) ? masks_[code] : 0;
  }
  // The class mask of a row (field 33 read as an integer).
  ClassMask OfRow(std::string_view row) const;

 private:
  std::vector<ClassMask> masks_;
};

}  // namespace dov
