// Small estimates built in code for the calculation's tests.
#pragma once

#include <string>
#include <vector>

#include "calc/calc_document.h"
#include "calc/recalculator.h"
#include "estimate/row_record.h"
#include "platform/number.h"
#include "support/fixture.h"

namespace dovtest {

// The class codes of the test settings: class c has code 1001 + c.
inline int CodeOf(dov::EnzanClass c) { return 1001 + static_cast<int>(c); }

// A labour-rate line: NO, trade and two labour unit prices at their columns.
inline std::string LabourRate(int no, std::string_view trade, std::string_view p1, std::string_view p2) {
  std::string line(45, ' ');
  line.replace(0, 3, dov::Format("%3d", no));
  line.replace(3, std::min<size_t>(12, trade.size()), trade.substr(0, 12));
  std::string a = dov::Format("%10s", std::string(p1)), b = dov::Format("%10s", std::string(p2));
  line.replace(16, 10, a);
  line.replace(27, 10, b);
  return line;
}

// A row under construction: fields set by text (numbers right-aligned).
struct Row {
  std::string text = dov::NumberedBlankRow(1, 1);
  Row& Set(int field, std::string_view value) {
    if (dov::RowRecord::Slice(field).text) {
      dov::RowRecord::SetText(text, field, value);
    } else {
      dov::RowRecord::SetRight(text, field, value);
    }
    return *this;
  }
  Row& Cls(dov::EnzanClass c) { return Set(33, std::to_string(CodeOf(c))); }
  Row& Qty(std::string_view q) { return Set(7, q); }
  Row& Price(std::string_view p) { return Set(13, p); }
  Row& Amount(std::string_view a) { return Set(17, a); }
  Row& Supply(std::string_view s) { return Set(27, s); }
  Row& Rate(std::string_view r) { return Set(31, r); }
};

class CalcTest : public DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    for (int c = 0; c < dov::kEnzanClassCount; ++c)
      doc_.settings.enzanCodes[c] = c == static_cast<int>(dov::EnzanClass::SpareCode) ? 0 : 1001 + c;
    doc_.settings.calcMode = 0;
    doc_.settings.compositeRounding = 1;
    doc_.settings.marumeDigits = 0;
  }

  // Replaces the document's items (numbering their rows) and makes item 1 current.
  void SetItems(const std::vector<std::vector<Row>>& items) {
    doc_.items.clear();
    for (size_t i = 0; i < items.size(); ++i) {
      std::vector<std::string> rows;
      for (size_t r = 0; r < items[i].size(); ++r) {
        std::string t = items[i][r].text;
        dov::RowRecord::SetItemNo(t, static_cast<int>(i + 1));
        dov::RowRecord::SetRowNo(t, static_cast<int>(r + 1));
        rows.push_back(t);
      }
      doc_.items.push_back(rows);
    }
    doc_.LoadItem(1);
  }
  void SetItem(const std::vector<Row>& rows) { SetItems({rows}); }

  // Field of working row n, blanks trimmed on both sides.
  std::string F(int n, int field) {
    std::string_view v = dov::RowRecord::Get(doc_.Row(n), field);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
  }
  std::string FI(int item, int n, int field) {
    std::string_view v = dov::RowRecord::Get(doc_.items[item - 1][n - 1], field);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
  }

  dov::MemoryCalcDocument doc_;
};

}  // namespace dovtest
