// The settings files an estimate loads when it is created, as fixed-width
// character images: the labour-rate list (45-byte LabourRateLine records), the
// settings record (1024 bytes: operation-class codes and calculation options),
// the header/footer form (256 bytes) and the cover form (752 bytes). This file
// holds their layouts and the decoders the document runs; the settings dialogs
// edit the same fields through the layouts (FieldTrimmed, PutField). CP932 throughout.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace dov {

// One field of a fixed-width record: its first byte and its width.
struct FixedField {
  int pos = 0;
  int width = 0;
};

// The bytes of a field as they stand (fewer when the image ends inside it,
// none when it starts beyond the end).
std::string_view FieldBytes(std::string_view image, FixedField f);
// The same without trailing blanks (how the dialogs read a field).
std::string_view FieldTrimmed(std::string_view image, FixedField f);
// A decimal field read like atoi without a sign: leading blanks skipped,
// digits up to the first non-digit, nothing gives 0.
int FieldNumber(std::string_view image, FixedField f);
// Writes text into the field, blank-padded (left-aligned, or right-aligned as
// "%4s" does), cut by the records' rule (RecordField) so that it never runs into
// the next field and reads back as written. The image must reach the field.
void PutField(std::string& image, FixedField f, std::string_view text, FieldAlign align = FieldAlign::kLeft);
// The image as text up to its first zero byte (how the dialogs take an image).
std::string_view ImageText(std::string_view image);

// The four settings files an estimate loads (labour list, settings record, header
// and cover forms) are taken up to what their records hold and cut there, so a
// somewhat longer file still reads; one past 64 KB is no settings file.
inline constexpr int kSettingsFileMaxBytes = 64 * 1024;

// ---------------------------------------------------------------------------
// LabourRateLine: "%2s %-12s %-10s %-10s", 37 characters, stored as a 45-byte
// record (the text, a zero byte, 7 bytes no reader uses).
namespace labour_line {
inline constexpr int kRecordLength = 45;
inline constexpr int kTextLength = 37;
inline constexpr int kMaxLines = 100;
// The most a labour-rate file holds; a shorter one is normal (fewer lines).
inline constexpr int kMaxFileBytes = kMaxLines * kRecordLength;
inline constexpr FixedField kNo{0, 2};       // right-aligned
inline constexpr FixedField kTrade{3, 12};   // 職種, left-aligned
inline constexpr FixedField kPrice1{16, 10};  // 労務単価1, right-aligned
inline constexpr FixedField kPrice2{27, 10};  // 労務単価2, right-aligned
}  // namespace labour_line

// The line text of one record: its bytes up to the first zero byte.
std::string LabourLineFromRecord(std::string_view record);
// The 45-byte record of a line: its text (cut to 44 bytes at a character
// boundary), a zero byte, zero padding.
std::string LabourRecordFromLine(std::string_view line);
// Formats a line from its four parts ("%2s %-12s %-10s %-10s"; prices already
// right-aligned by the caller when it wants them so; each part cut to its width).
std::string FormatLabourLine(std::string_view no, std::string_view trade, std::string_view price1,
                             std::string_view price2);

// ---------------------------------------------------------------------------
// BukakeRecord: one line of a labour-factor table (分電盤.dat ...), "%4s %-30s
// %-30s %-6s", 73 bytes back to back in the file.
namespace bukake_record {
inline constexpr int kLength = 73;
// NO has four digits: a table lists at most 9,999 lines.
inline constexpr int kMaxRecords = 9999;
inline constexpr int kMaxFileBytes = kMaxRecords * kLength;
inline constexpr FixedField kNo{0, 4};       // right-aligned
inline constexpr FixedField kName{5, 30};    // 名称
inline constexpr FixedField kSpec{36, 30};   // 規格
inline constexpr FixedField kFactor{67, 6};  // 歩掛, right-aligned by the editor
}  // namespace bukake_record

// The 73-character line of its four parts (NO right-aligned, the rest left-aligned;
// each cut to its width at a character boundary).
std::string FormatBukakeRecord(std::string_view no, std::string_view name, std::string_view spec,
                               std::string_view factor);

// ---------------------------------------------------------------------------
// SettingsRecord (設定.stt): 1024 bytes.
namespace settings_record {
inline constexpr int kLength = 1024;
inline constexpr int kCodeCount = 26;
inline constexpr int kMarumeDigitsPos = 120;
inline constexpr int kCalcModePos = 121;
inline constexpr int kCompositeRoundingPos = 122;
inline constexpr FixedField kRemovalRate{123, 4};  // text, read by the removal conversion
}  // namespace settings_record

// The operation classes, numbered by the position of their code in the settings
// record (code k stands at characters 4k..4k+3).
enum EnzanClass : int {
  MajorHeading = 0,  // 大項目
  MiddleHeading,     // 中項目
  MinorHeading,      // 小項目
  Expense1,          // 経費1
  Expense2,          // 経費2
  ManualExpense,     // 経費3(手入力)
  SpareCode,         // no label; decoded and checked, used by no calculation
  HyousiTotal,       // 表紙計
  MiddleTotal,       // 中計
  Subtotal,          // 小計
  ItemInnerTotal,    // 項目内計
  SaimokuHeading,    // 細目
  ConsumptionTax,    // 消費税
  AccessoryCalc1,    // 付属品計算1
  AccessoryBase1,    // 付属品被計算1
  AccessoryCalc2,
  AccessoryBase2,
  AccessoryCalc3,
  AccessoryBase3,
  AccessoryCalc4,
  AccessoryBase4,
  MiscMaterial,  // 雑材
  Labour1,       // 労務費1
  Labour2,       // 労務費2
  Labour3,       // 労務費3
  SaimokuTotal,  // 細目計
};

// The class's name as 演算分類の設定 labels it (UTF-8); empty for the spare code.
const char* EnzanClassName(EnzanClass c);

// The decoded operation-class codes: each a master category number.
struct EnzanCodes {
  std::array<int, settings_record::kCodeCount> codes{};  // 0 = unset

  int operator[](EnzanClass c) const { return codes[static_cast<size_t>(c)]; }
  int& operator[](EnzanClass c) { return codes[static_cast<size_t>(c)]; }
  // A code takes effect only when set (1..9999): an unset class matches no row,
  // not even a row whose 分類 is blank.
  static bool IsSet(int code) { return code >= 1 && code <= 9999; }
  bool Is(EnzanClass c, int rowClass) const { return IsSet((*this)[c]) && rowClass == (*this)[c]; }
  // The class field of code k.
  static FixedField Field(int k) { return {4 * k, 4}; }
};

struct DecodedSettings {
  EnzanCodes codes;
  int marumeDigits = 0;       // 桁の丸め, 0..3
  int calcMode = 0;           // 1 composite unit prices, 0 labour costs on rows of their own
  int compositeRounding = 0;  // 1, 2 or 3
  bool codesFaulty = false;   // some code outside 1..9999 (the caller warns once)
};
DecodedSettings DecodeSettingsRecord(std::string_view image);

// ---------------------------------------------------------------------------
// Header/footer and cover forms: items of a text with x, y and size (3 characters each).
struct FormItemLayout {
  FixedField text;  // width 0: a position-only item
  FixedField x, y, size;
};

struct FormItem {
  std::string text;  // full width, trailing blanks kept
  int x = 0;
  int y = 0;
  int size = 0;
};

// HeaderFormRecord (ヘッダー.hdr): 256 bytes, fields in 0..242, a zero byte at 243.
namespace header_form {
inline constexpr int kLength = 256;
inline constexpr int kTextLength = 243;
enum Item { HeaderLeft, HeaderCentre, HeaderRight, FooterLeft, PagePosition, FooterRight, kItems };
const std::array<FormItemLayout, kItems>& Layout();
}  // namespace header_form

struct HeaderForm {
  std::array<FormItem, header_form::kItems> items;
};
HeaderForm DecodeHeaderFormRecord(std::string_view image);

// An image of length bytes loaded from a file's bytes: the file's first bytes
// over blanks (a shorter file leaves the rest blank, a longer one is cut).
std::string ImageFromFile(std::string_view bytes, size_t length);

// CoverFormRecord (表紙.frm): 752 bytes.
namespace cover_form {
inline constexpr int kLength = 752;
enum Item {
  Heading,       // 見出し
  NameLabel,     // 名称
  RecipientText, // 相手
  AmountLabel,   // 金額
  PersonLabel,   // 担当者
  FreeLine1,     // 名称1 .. 名称6
  FreeLine2,
  FreeLine3,
  FreeLine4,
  FreeLine5,
  FreeLine6,
  Condition1,    // 条件1 .. 条件5
  Condition2,
  Condition3,
  Condition4,
  Condition5,
  Remark1,       // 備考1, 備考2
  Remark2,
  DateLine,      // 年月日: its four texts are DateTexts
  EstimateNo,    // 見積番号
  RemarksPlace,  // 備考: position only
  SealBox,       // 枠: position only
  kItems
};
const std::array<FormItemLayout, kItems>& Layout();
// The four texts of the date line (word before the year, after year, month, day).
const std::array<FixedField, 4>& DateTexts();
}  // namespace cover_form

struct CoverForm {
  std::array<FormItem, cover_form::kItems> items;  // DateLine's text is empty
  std::array<std::string, 4> dateTexts;
};
CoverForm DecodeCoverFormRecord(std::string_view image);

}  // namespace dov
