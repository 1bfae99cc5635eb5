// The estimate the calculation benchmarks share: items of detail rows with
// composite breakdowns, in sections of 50 closed by their calculation rows.
#pragma once

#include <string>
#include <vector>

#include "calc/calc_document.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "platform/number.h"
#include "support/lay_estimate.h"

namespace benchdata {

using namespace dov;

inline int CodeOf(EnzanClass c) { return 1001 + static_cast<int>(c); }

inline void Put(std::string& row, int field, std::string_view text) { RowRecord::SetRight(row, field, text); }

inline std::string LabourLine(int no, const char* p1, const char* p2) {
  std::string line(45, ' ');
  line.replace(0, 3, Format("%3d", no));
  line.replace(16, 10, Format("%10s", p1));
  line.replace(27, 10, Format("%10s", p2));
  return line;
}

// A detail row with a composite breakdown: line 1 from the row, labour from the
// rate list, and on every third row a second and third material line.
inline std::string DetailRow(int item, int n) {
  std::string row = NumberedBlankRow(item, n);
  Put(row, 5, "ITEM");
  Put(row, 7, FixedText(1 + n % 37, 1));
  Put(row, 8, FixedText(2 + n % 11, 0));
  Put(row, 13, FixedText(100 + (n * 37) % 9000, 0));
  Put(row, 14, FixedText(90 + (n * 31) % 8000, 0));
  Put(row, 27, n % 4 == 0 ? "1.1" : "1.0");
  Put(row, 23, "0.05");
  Put(row, 28, "0.03");
  Put(row, 21, "0.12");
  Put(row, 93, "1");
  Put(row, 22, "0.05");
  Put(row, 94, "2");
  Put(row, 29, "0.1");
  Put(row, 33, std::to_string(CodeOf(AccessoryBase1)));
  if (n % 3 == 0) {
    Put(row, 100, "1");
    Put(row, 38, "1");
    Put(row, 40, "500");
    Put(row, 41, "450");
    Put(row, 46, "2");
    Put(row, 48, "120");
    Put(row, 54, "3");
    Put(row, 56, "80");
  }
  return row;
}

inline std::string ClassRow(int item, int n, EnzanClass c, const char* price = nullptr) {
  std::string row = NumberedBlankRow(item, n);
  Put(row, 33, std::to_string(CodeOf(c)));
  if (price) Put(row, 13, price);
  return row;
}

// An item of `rows` rows in sections of 50: 45 detail rows, the accessory,
// miscellaneous-material and two labour rows, then a 小計 row; an expense, a tax
// and a 表紙計 row close the item.
inline std::vector<std::string> Item(int item, int rows) {
  std::vector<std::string> out;
  int n = 0;
  while (static_cast<int>(out.size()) < rows - 3) {
    int inSection = n % 50;
    ++n;
    if (inSection < 45) out.push_back(DetailRow(item, n));
    else if (inSection == 45) out.push_back(ClassRow(item, n, AccessoryCalc1));
    else if (inSection == 46) out.push_back(ClassRow(item, n, MiscMaterial));
    else if (inSection == 47) out.push_back(ClassRow(item, n, Labour1, "18000"));
    else if (inSection == 48) out.push_back(ClassRow(item, n, Labour2, "16000"));
    else out.push_back(ClassRow(item, n, Subtotal));
  }
  std::string expense = ClassRow(item, ++n, Expense1);
  Put(expense, 31, "0.1");
  out.push_back(expense);
  std::string tax = ClassRow(item, ++n, ConsumptionTax);
  Put(tax, 31, "0.1");
  out.push_back(tax);
  out.push_back(ClassRow(item, ++n, HyousiTotal));
  return out;
}

inline void Setup(MemoryCalcDocument& doc, int items, int rowsPerItem, int lastRows) {
  for (int c = 0; c < kEnzanClassCount; ++c) doc.settings.enzanCodes[c] = c == SpareCode ? 0 : CodeOf(static_cast<EnzanClass>(c));
  doc.settings.calcMode = 0;
  doc.settings.compositeRounding = 1;
  doc.settings.marumeDigits = 2;
  doc.labourLines = {LabourLine(1, "18000", "17000"), LabourLine(2, "16000", "15000")};
  doc.items.clear();
  for (int i = 1; i <= items; ++i) doc.items.push_back(Item(i, i == items ? lastRows : rowsPerItem));
}

// The same estimate laid into an estimate document's row slots, item 1 loaded.
using dovtest::LayInto;

}  // namespace benchdata
