/*
 * Builds byte images of estimate, master and totals files for the end-to-end tests by filling
 * blank row records field by field and writing them through an ArchiveWriter. Row makes one row
 * from an item or category number, row number, texts, quantity, price and class. EstimateFile
 * writes a row count, the cover strings and then the rows; master and totals files carry only the
 * count and the rows. Most fixtures list the rows of several items out of item order, so a row's
 * slot in the file differs from its item and row numbers. The long and oversized fixtures share
 * LongRowName and LongRowSpec, which the header also exposes.
 */
#include "fixtures.h"

#include <vector>

#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/number.h"

namespace e2e {

namespace {

using dov::Cp;
using dov::RowRecord;

// Starts from RowRecord::Blank() and sets the item and row numbers, 品名 in field 5, 規格 in field 6,
// the quantity in both fields 7 and 9, the unit in 11, 単価 in 13 and 補給 "1.0" in 27. Every row
// built here gets that 補給, 小計 and heading rows included, and an empty quantity or price is still
// passed to SetRight.
std::string Row(int item, int row, const char* name, const char* spec, const char* qty, const char* unit,
                const char* price, int category) {
  std::string r = RowRecord::Blank();
  RowRecord::SetItemNo(r, item);
  RowRecord::SetRowNo(r, row);
  RowRecord::SetText(r, 5, Cp(name));
  RowRecord::SetText(r, 6, Cp(spec));
  RowRecord::SetRight(r, 7, qty);
  RowRecord::SetRight(r, 9, qty);
  RowRecord::SetText(r, 11, Cp(unit));
  RowRecord::SetRight(r, 13, price);
  RowRecord::SetRight(r, 27, "1.0");
  // 分類 goes into field 33 as four digits, so 30 becomes "0030"; a category of 0 leaves the field
  // as Blank() made it, and the master rows rely on that.
  if (category) RowRecord::SetRaw(r, 33, dov::Format("%04d", category));
  return r;
}

// An estimate file of rows in the order given, with a cover name and recipient.
std::string EstimateFile(const std::vector<std::string>& rows, const char* name, const char* recipient) {
  dov::ArchiveWriter w;
  // The count is taken from rows.size(), so it always matches the rows written after the cover;
  // the kCoverCount cover strings follow in index order, with empty strings at every index other
  // than kCoverName1 and kCoverRecipient.
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (int i = 0; i < dov::kCoverCount; ++i) {
    if (i == dov::kCoverName1) {
      w.WriteString(Cp(name));
    } else if (i == dov::kCoverRecipient) {
      w.WriteString(Cp(recipient));
    } else {
      w.WriteString("");
    }
  }
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

}  // namespace

// Item totals traced: item 1 is 185,000 + 45 × 2,450 + 18 × 6,800 + 32,000 = 449,650; item 3 is 24
// × 18,500 + 36 × 8,200 + (12 + 16 + 20) × 420 = 759,360.
std::string EstimateFileBytes() {
  std::vector<std::string> rows;
  const char* kinds[] = {"ＩＶ線", "ＶＶＦケーブル", "ＰＦ管", "アウトレットボックス", "スイッチ", "コンセント"};
  const char* specs[] = {"2.0", "2.0-3C", "16", "中浅型", "片切", "2P15A"};
  const char* prices[] = {"58", "210", "185", "240", "520", "610"};
  // Row r of item 2 takes kind, spec and price at index r % 6 and quantity 10r + 3; r = 4 gives
  // スイッチ 片切, 43 at 520 = 22,360, and the nine rows sum to 126,254. Rows 3, 6 and 9 get category 0,
  // so their 分類 stays blank.
  auto item2 = [&](int r) {
    rows.push_back(Row(2, r, kinds[r % 6], specs[r % 6], std::to_string(10 * r + 3).c_str(), "m", prices[r % 6],
                       r % 3 ? 30 : 0));
  };
  // An item's slots hold its rows in order; the items interleave.
  for (int r = 1; r <= 3; ++r) item2(r);
  rows.push_back(Row(1, 1, "分電盤", "L-1", "1", "面", "185000", 40));
  // A composite row: one material line of 18,500.
  std::string composite = Row(3, 1, "照明器具", "LED 40形", "24", "台", "18500", 40);
  // Field 100 is the 材料を合計 flag, set as on the other composite rows; its one material line of 1 台
  // at 18,500 equals the row's own 単価.
  RowRecord::SetRaw(composite, 100, "1");
  RowRecord::SetText(composite, RowRecord::MaterialField(1, dov::MaterialPart::Name), Cp("ベースライト"));
  RowRecord::SetRight(composite, RowRecord::MaterialField(1, dov::MaterialPart::Quantity), "1");
  RowRecord::SetText(composite, RowRecord::MaterialField(1, dov::MaterialPart::Unit), Cp("台"));
  RowRecord::SetRight(composite, RowRecord::MaterialField(1, dov::MaterialPart::Price1), "18500");
  rows.push_back(composite);
  rows.push_back(Row(1, 2, "幹線ケーブル", "CV 22sq-3C", "45", "m", "2450", 30));
  for (int r = 4; r <= 9; ++r) item2(r);
  rows.push_back(Row(1, 3, "ケーブルラック", "W300", "18", "m", "6800", 40));
  rows.push_back(Row(1, 4, "接地工事", "", "1", "式", "32000", 0));
  rows.push_back(Row(3, 2, "照明器具", "ダウンライト", "36", "台", "8200", 40));
  for (int r = 3; r <= 5; ++r) rows.push_back(Row(3, r, "埋込ボックス", "", std::to_string(r * 4).c_str(), "個", "420", 30));
  // Each item closes with a 小計 row (operation class 10 of the settings).
  rows.push_back(Row(2, 10, "小計", "", "", "", "", 10));
  rows.push_back(Row(3, 6, "小計", "", "", "", "", 10));
  rows.push_back(Row(1, 5, "小計", "", "", "", "", 10));
  // File order: item 2 rows 1–3, item 1 row 1, item 3 row 1, item 1 row 2, item 2 rows 4–9, item 1
  // rows 3–4, item 3 rows 2–5, then the 小計 rows of items 2, 3 and 1.
  return EstimateFile(rows, "事務所ビル電気設備工事", "東西建設株式会社");
}

std::string LargeEstimateFileBytes() {
  const char* names[] = {"大型照明器具", "幹線ケーブル", "動力制御盤", "防災設備", "配管", "接地極"};
  const char* specs[] = {"LED 200W", "CV 60sq-3C", "P-1", "感知器", "G 36", "EB-1"};
  std::vector<std::string> rows;
  // Row r of every item in turn, so no item's slots lie together.
  for (int r = 1; r <= 12; ++r)
    for (int item = 1; item <= 4; ++item) {
      // Name and spec index (item + r) % 6, quantity 7 × item + r, price 1,000 × item + 130 × r;
      // item 2, row 3 gives 接地極 EB-1, 17 式 at 2,390, class 30 because r is odd.
      const int k = (item + r) % 6;
      rows.push_back(Row(item, r, names[k], specs[k], std::to_string(item * 7 + r).c_str(), "式",
                         std::to_string(1000 * item + 130 * r).c_str(), r % 2 ? 30 : 40));
    }
  // Each 小計 is row 13, one past the item's twelve rows, written from item 4 down to item 1.
  for (int item = 4; item >= 1; --item) rows.push_back(Row(item, 13, "小計", "", "", "", "", 10));
  return EstimateFile(rows, "物流センター新築工事", "南北不動産株式会社");
}

std::string UnpricedLabourEstimateFileBytes() {
  std::vector<std::string> rows;
  // A row with a 歩掛1 and no labour NO: its labour price is missing.
  auto labour = [](int item, int row, const char* name, const char* spec, const char* factor) {
    std::string r = Row(item, row, name, spec, "20", "m", "300", 30);
    // The factor goes into field 21 (歩掛1), while field 93, which carries labour NO 1 in the other
    // labour fixtures, is left blank.
    RowRecord::SetRight(r, 21, factor);
    return r;
  };
  const char* names[] = {"ＩＶ線", "ＶＶＦケーブル", "スイッチ", "コンセント", "アウトレットボックス", "接地線"};
  // Item 3's rows first, then items 1 and 2 dealt out in turn, the 小計 rows last.
  for (int r = 1; r <= 4; ++r)
    rows.push_back(Row(3, r, "照明器具", std::to_string(r * 10).c_str(), std::to_string(r * 4).c_str(), "台", "8200", 40));
  // Each pass adds item 1's row r while r ≤ 6, then item 2's row r, so the two items alternate and
  // item 2's rows 7 and 8 end the run together; item 1's prices run 80 to 230.
  for (int r = 1; r <= 8; ++r) {
    if (r <= 6)
      rows.push_back(Row(1, r, names[r - 1], "", std::to_string(10 * r).c_str(), "m", std::to_string(50 + 30 * r).c_str(), 30));
    switch (r) {
      case 2: rows.push_back(labour(2, r, "ＰＦ管", "16", "0.05")); break;
      case 4: rows.push_back(labour(2, r, "ケーブルラック", "W300", "0.12")); break;
      case 5: rows.push_back(labour(2, r, "金属管", "E25", "0.08")); break;
      default:
        // The remaining item 2 rows take names[(r + 2) % 6]: r = 1 gives コンセント, r = 3 アウトレットボックス.
        rows.push_back(Row(2, r, names[(r + 2) % 6], "2.0", std::to_string(5 * r).c_str(), "m", "210", 30));
    }
  }
  // Each 小計 row number is one past the item's last row: 5 for item 3, 9 for item 2, 7 for item 1.
  for (int item = 3; item >= 1; --item) rows.push_back(Row(item, item == 3 ? 5 : item == 2 ? 9 : 7, "小計", "", "", "", "", 10));
  return EstimateFile(rows, "倉庫改修電気設備工事", "東西建設株式会社");
}

std::string CableEstimateFileBytes() {
  // Every cable row is the same 2.0-3C at 370, class 30; only item, row and quantity vary, so 130
  // m in item 1 comes to 48,100 and item 1's total is 185,000 + 48,100 + 40 × 185 = 240,500.
  auto cable = [](int item, int row, const char* qty) { return Row(item, row, "ＶＶＦケーブル", "2.0-3C", qty, "m", "370", 30); };
  std::vector<std::string> rows;
  rows.push_back(cable(3, 1, "10"));
  rows.push_back(Row(3, 2, "照明器具", "LED 40形", "6", "台", "18500", 40));
  rows.push_back(Row(1, 1, "分電盤", "L-1", "1", "面", "185000", 40));
  rows.push_back(cable(2, 1, "20"));
  rows.push_back(cable(1, 2, "130"));
  rows.push_back(Row(1, 3, "ＰＦ管", "16", "40", "m", "185", 30));
  rows.push_back(Row(2, 2, "アウトレットボックス", "中浅型", "12", "個", "240", 30));
  // The 小計 rows close item 2 at row 3, item 1 at row 4 and item 3 at row 3, in that file order.
  for (auto [item, row] : {std::pair{2, 3}, std::pair{1, 4}, std::pair{3, 3}})
    rows.push_back(Row(item, row, "小計", "", "", "", "", 10));
  return EstimateFile(rows, "配線改修工事", "東西建設株式会社");
}

std::string LargeAmountsEstimateFileBytes() {
  // Item 1 sums to 60,000,000,000 + 7,400 + 120,000,000,000 + 555,000 = 180,000,562,400; item 2's
  // 小計 sits before item 1's rows 3 to 5.
  const std::vector<std::string> rows = {
      Row(2, 1, "ＶＶＦケーブル", "2.0-3C", "130", "m", "370", 30),
      Row(1, 1, "受変電設備", "", "1000", "式", "60000000", 40),
      Row(1, 2, "ＰＦ管", "16", "40", "m", "185", 30),
      Row(2, 2, "小計", "", "", "", "", 10),
      Row(1, 3, "発電機設備", "", "2000", "式", "60000000", 40),
      Row(1, 4, "分電盤", "L-1", "3", "面", "185000", 40),
      Row(1, 5, "小計", "", "", "", "", 10),
  };
  return EstimateFile(rows, "受変電設備更新工事", "東西建設株式会社");
}

std::string ConversionEstimateFileBytes() {
  // Item 1 varies the quantity (fractions, an empty one, 99,999,999), while item 2 varies the
  // price (0.8, 123.45, 9,999,999,999).
  const std::vector<std::string> item1 = {
      Row(1, 1, "ＩＶ線", "2.0", "12.5", "m", "58", 30),
      Row(1, 2, "ＶＶＦケーブル", "2.0-3C", "0.5", "m", "210", 30),
      Row(1, 3, "ＰＦ管", "16", "3", "m", "185", 30),
      Row(1, 4, "ＣＶケーブル", "22sq-3C", "99999999", "m", "1", 30),
      Row(1, 5, "アウトレットボックス", "中浅型", "12345.67", "個", "240", 30),
      Row(1, 6, "ケーブルラック", "200", "7.25", "m", "6800", 30),
      Row(1, 7, "スイッチ", "片切", "", "個", "520", 30),
      Row(1, 8, "コンセント", "2P15A", "0.333", "個", "610", 30),
  };
  const std::vector<std::string> item2 = {
      Row(2, 1, "支持金具", "", "10", "個", "0.8", 30),
      Row(2, 2, "分電盤", "L-1", "1", "面", "1234", 40),
      Row(2, 3, "ＰＦ管", "22", "20", "m", "123.45", 30),
      Row(2, 4, "受変電設備", "", "1", "式", "9999999999", 40),
      Row(2, 5, "照明器具", "LED", "24", "台", "18500", 40),
  };
  // Item 3's rows lead the file, row 2 before row 1.
  std::vector<std::string> rows = {Row(3, 2, "埋込ボックス", "", "0.5", "個", "150", 30),
                                   Row(3, 1, "接地線", "5.5sq", "1.25", "m", "96", 30)};
  // For k = 0..4 one row of each item is added; item 1's rows 6 to 8 then follow alone, since item
  // 2 has five rows.
  for (size_t k = 0; k < item1.size(); ++k) {
    rows.push_back(item1[k]);
    if (k < item2.size()) rows.push_back(item2[k]);
  }
  // 小計 rows: item 3 at row 3, item 2 at row 6, item 1 at row 9, written in that order.
  for (int item : {3, 2, 1}) rows.push_back(Row(item, item == 1 ? 9 : item == 2 ? 6 : 3, "小計", "", "", "", "", 10));
  return EstimateFile(rows, "倉庫照明改修工事", "東西建設株式会社");
}

std::string ExpenseEstimateFileBytes() {
  // Takes the row by value, writes raw text into one field and returns the copy; field 3 holds the
  // heading symbol, and field 31 the 掛率, written here as padded text rather than through SetRight.
  auto with = [](std::string r, int field, const char* text) {
    RowRecord::SetText(r, field, text);
    return r;
  };
  // Item 1's row 1 is a class 1 (大項目) heading with symbol "A", 1 式 and no price; 受変電設備 comes to
  // 100 × 9,915,000,000 = 991,500,000,000.
  const std::vector<std::string> item1 = {
      with(Row(1, 1, "幹線設備", "", "1", "式", "", 1), 3, "A"),
      Row(1, 2, "受変電設備", "", "100", "式", "9915000000", 40),
      Row(1, 3, "小計", "", "", "", "", 10),
  };
  // Item 2's quantities are typed "12.50", "007", "1.0" and "12."; 諸経費 is class 4 and 消費税 class
  // 13, each with only a 掛率.
  const std::vector<std::string> item2 = {
      with(Row(2, 1, "幹線設備", "", "", "", "", 1), 3, "A"),
      Row(2, 2, "ＩＶ線", "2.0", "12.50", "m", "58", 30),
      Row(2, 3, "ＰＦ管", "16", "007", "m", "185", 30),
      Row(2, 4, "ケーブルラック", "W300", "1.0", "m", "6800", 40),
      Row(2, 5, "照明器具", "LED", "12.", "台", "18500", 40),
      Row(2, 6, "発電機設備", "", "1", "式", "4000000000", 40),
      with(Row(2, 7, "諸経費", "", "", "", "", 4), 31, "   0.1"),
      with(Row(2, 8, "消費税", "", "", "", "", 13), 31, "  0.08"),
      Row(2, 9, "小計", "", "", "", "", 10),
  };
  std::vector<std::string> rows;
  // Item 2 and item 1 alternate for three rows each, which puts item 1's 小計 sixth in the file;
  // item 2's rows 4 to 9 follow.
  for (size_t k = 0; k < item2.size(); ++k) {
    rows.push_back(item2[k]);
    if (k < item1.size()) rows.push_back(item1[k]);
  }
  return EstimateFile(rows, "工場電気設備工事", "東西建設株式会社");
}

std::string MasterRowsEstimateFileBytes(int items) {
  // A row sent from master row no of 分類 30: the master's 補給, 単価 and 歩掛1
  // with labour NO 1, no 名称 on material line 1.
  auto sent = [](int item, int row, const char* name, const char* spec, const char* qty, const char* unit,
                 const char* price, const char* supply, const char* factor, int no) {
    // On top of Row with 分類 30: field 34 takes the master row NO as four digits (3 becomes
    // "0003"), field 27 the 補給 in place of Row's "1.0", field 21 the 歩掛1 and field 93 labour NO
    // "1".
    std::string r = Row(item, row, name, spec, qty, unit, price, 30);
    RowRecord::SetRaw(r, 34, dov::Format("%04d", no));
    RowRecord::SetRight(r, 27, supply);
    RowRecord::SetRight(r, 21, factor);
    RowRecord::SetRight(r, 93, "1");
    return r;
  };
  // Fills one material line, its 名称, quantity, unit 個 and Price1, at the field numbers
  // MaterialField gives for that line.
  auto material = [](std::string& r, int line, const char* name, const char* qty, const char* price) {
    RowRecord::SetText(r, RowRecord::MaterialField(line, dov::MaterialPart::Name), Cp(name));
    RowRecord::SetRight(r, RowRecord::MaterialField(line, dov::MaterialPart::Quantity), qty);
    RowRecord::SetText(r, RowRecord::MaterialField(line, dov::MaterialPart::Unit), Cp("個"));
    RowRecord::SetRight(r, RowRecord::MaterialField(line, dov::MaterialPart::Price1), price);
  };
  std::string iv = sent(1, 3, "ＩＶ線", "2.0", "50", "m", "58", "1.1", "0.008", 2);
  // Fields 23 and 28 hold the 付属 and 雑材 that the header lists for this ＩＶ線.
  RowRecord::SetRight(iv, 23, "0.05");
  RowRecord::SetRight(iv, 28, "0.03");
  std::string pf = sent(2, 1, "ＰＦ管", "16", "30", "m", "185", "1.0", "0.02", 5);
  // A second labour line: 歩掛2 0.01 in field 22 with labour NO 1 in field 94, and 0.1 in field 29,
  // the header's ｿﾉﾀ1.
  RowRecord::SetRight(pf, 22, "0.01");
  RowRecord::SetRight(pf, 94, "1");
  RowRecord::SetRight(pf, 29, "0.1");
  // No 単価 of its own; with field 100 set it carries two material lines, 1 × 18,500 and 2 × 800.
  std::string light = Row(2, 3, "照明器具", "LED 40形", "24", "台", "", 40);
  RowRecord::SetRaw(light, 100, "1");
  material(light, 1, "ベースライト", "1", "18500");
  material(light, 2, "取付金具", "2", "800");
  std::vector<std::string> rows = {
      pf,
      Row(3, 2, "小計", "", "", "", "", 10),
      sent(1, 1, "ＶＶＦケーブル", "1.6-2C", "100", "m", "65", "1.1", "0.012", 3),
      light,
      Row(1, 2, "分電盤", "L-1", "1", "面", "185000", 40),
      sent(3, 1, "アウトレットボックス", "中浅型", "12", "個", "240", "1.0", "0.05", 7),
      Row(2, 4, "小計", "", "", "", "", 10),
      sent(2, 2, "ＶＶＦケーブル", "1.6-2C", "40", "m", "65", "1.1", "0.012", 3),
      iv,
      Row(1, 4, "小計", "", "", "", "", 10),
  };
  // Drops every row whose item number exceeds items, 小計 rows included; items = 1 keeps ＶＶＦケーブル,
  // 分電盤, ＩＶ線 and item 1's 小計, and items = 0 keeps no rows.
  std::erase_if(rows, [&](const std::string& r) { return RowRecord::ItemNo(r) > items; });
  return EstimateFile(rows, "店舗改装電気設備工事", "東西建設株式会社");
}

std::string HeadingsEstimateFileBytes() {
  auto heading = [](int item, int row, const char* symbol, const char* name, int category) {
    // A 1 式 row with no price, whose field 3 carries the symbol; class 1 marks the 大項目 "A" and
    // class 2 the 中項目 "B".
    std::string r = Row(item, row, name, "", "1", "式", "", category);
    RowRecord::SetText(r, 3, symbol);
    return r;
  };
  auto named = [](int item, const char* symbol, const char* name, int category) {
    // Row 1 of item 2 or 3, with a symbol and name but no quantity, unit or price, under the item
    // 1 heading of the same symbol.
    std::string r = Row(item, 1, name, "", "", "", "", category);
    RowRecord::SetText(r, 3, symbol);
    return r;
  };
  // Each item's rows keep their row order while the items interleave; the 小計 rows close items 3, 1
  // and 2 in that order.
  const std::vector<std::string> rows = {
      named(3, "B", "照明設備", 2),
      heading(1, 1, "A", "幹線設備", 1),
      named(2, "A", "幹線設備", 1),
      Row(3, 2, "照明器具", "LED 40形", "24", "台", "18500", 40),
      heading(1, 2, "B", "照明設備", 2),
      Row(2, 2, "幹線ケーブル", "CV 22sq-3C", "45", "m", "2450", 30),
      Row(1, 3, "分電盤", "L-1", "1", "面", "185000", 40),
      Row(3, 3, "埋込ボックス", "", "12", "個", "420", 30),
      Row(2, 3, "ケーブルラック", "W300", "18", "m", "6800", 40),
      Row(3, 4, "小計", "", "", "", "", 10),
      Row(1, 4, "小計", "", "", "", "", 10),
      Row(2, 4, "小計", "", "", "", "", 10),
  };
  return EstimateFile(rows, "研究棟電気設備工事", "東西建設株式会社");
}

std::string SummaryRowsEstimateFileBytes() {
  auto symbol = [](std::string r, const char* s) {
    RowRecord::SetText(r, 3, s);
    return r;
  };
  // Item 3's 小計 comes first in the file; item 1 ends with a class 8 合計 row at row 6, after its 小計
  // at row 5.
  const std::vector<std::string> rows = {
      Row(3, 5, "小計", "", "", "", "", 10),
      symbol(Row(1, 1, "幹線設備", "", "1", "式", "", 1), "A"),
      symbol(Row(3, 1, "照明設備", "", "", "", "", 2), "B"),
      Row(2, 2, "幹線ケーブル", "CV 22sq-3C", "45", "m", "2450", 30),
      symbol(Row(1, 2, "照明設備", "", "1", "式", "", 2), "B"),
      Row(3, 2, "照明器具", "LED 40形", "24", "台", "18500", 40),
      Row(1, 3, "分電盤", "L-1", "1", "面", "185000", 40),
      symbol(Row(2, 1, "幹線設備", "", "", "", "", 1), "A"),
      Row(3, 3, "埋込ボックス", "", "12", "個", "420", 30),
      Row(1, 4, "諸経費", "", "", "", "12000", 6),
      Row(2, 3, "ケーブルラック", "W300", "18", "m", "6800", 40),
      Row(3, 4, "運搬費", "", "2", "回", "2500", 6),
      Row(1, 5, "小計", "", "", "", "", 10),
      Row(2, 4, "小計", "", "", "", "", 10),
      Row(1, 6, "合計", "", "", "", "", 8),
  };
  return EstimateFile(rows, "研究棟電気設備工事", "東西建設株式会社");
}

std::string LabourNeedsEstimateFileBytes() {
  auto labour = [](std::string r, const char* factor, const char* accessory) {
    // Each row gets 歩掛1 in field 21 and labour NO 1 in 93; the 付属 goes into field 23 only when the
    // accessory text is not empty.
    RowRecord::SetRight(r, 21, factor);
    RowRecord::SetRight(r, 93, "1");
    if (*accessory) RowRecord::SetRight(r, 23, accessory);
    return r;
  };
  // ＶＶＦケーブル is class 15; item 1 totals 185,000 + 100 × 370 = 222,000 and item 2 totals 24 × 18,500
  // = 444,000.
  const std::vector<std::string> rows = {
      labour(Row(2, 1, "照明器具", "LED 40形", "24", "台", "18500", 40), "0.2", ""),
      labour(Row(1, 1, "分電盤", "L-1", "1", "面", "185000", 40), "0.5", ""),
      labour(Row(1, 2, "ＶＶＦケーブル", "2.0-3C", "100", "m", "370", 15), "0.01", "0.05"),
      Row(2, 2, "小計", "", "", "", "", 10),
      Row(1, 3, "小計", "", "", "", "", 10),
  };
  return EstimateFile(rows, "倉庫電気設備工事", "東西建設株式会社");
}

std::string TemplateMasterFileBytes(bool accessoryTemplate) {
  auto heading = [](int category, const char* name) {
    // The category number takes the item number's place in Row, with class 0 and no price; field
    // 19 repeats the name as the category heading.
    std::string r = Row(category, 1, name, "", "", "", "", 0);
    RowRecord::SetText(r, 19, Cp(name));
    return r;
  };
  std::vector<std::string> rows = {heading(14, "付属品"), heading(22, "雑材"), heading(23, "労務費")};
  // Category 14 gets a row 2 only when accessoryTemplate is set; 22 and 23 always get theirs,
  // after all three headings.
  if (accessoryTemplate) rows.push_back(Row(14, 2, "付属品", "", "", "式", "", 0));
  rows.push_back(Row(22, 2, "雑材", "", "", "式", "", 0));
  rows.push_back(Row(23, 2, "労務費", "電工", "", "人", "18000", 0));
  rows.push_back(heading(30, "電線類"));
  rows.push_back(Row(30, 2, "ＶＶＦケーブル", "2.0-3C", "", "m", "370", 0));
  return MasterFile(rows);
}

std::string LabourMasterFileBytes(int category) {
  // Each row has unit m and class 0, with 歩掛1 in field 21 and NO 1 in 93; only ＣＶケーブル, the one row
  // with a non-empty factor2, also gets 歩掛2 in field 22 and NO 1 in 94.
  auto labour = [category](int row, const char* name, const char* spec, const char* price, const char* factor1,
                   const char* factor2) {
    std::string r = Row(category, row, name, spec, "", "m", price, 0);
    RowRecord::SetRight(r, 21, factor1);
    RowRecord::SetRight(r, 93, "1");
    if (*factor2) {
      RowRecord::SetRight(r, 22, factor2);
      RowRecord::SetRight(r, 94, "1");
    }
    return r;
  };
  std::string heading = Row(category, 1, "電線類", "", "", "", "", 0);
  RowRecord::SetText(heading, 19, Cp("電線類"));
  const std::vector<std::string> rows = {
      heading,
      labour(2, "ＩＶ電線", "1.6mm", "30", "0.01", ""),
      labour(3, "ＶＶＦケーブル", "2.0-3C", "120", "0.015", ""),
      labour(4, "ＣＶケーブル", "22sq-3C", "2450", "0.05", "0.01"),
  };
  // The same layout MasterFile writes, the count and then the rows with no cover strings, built in
  // place here.
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

std::string UnitPriceSheetEstimateFileBytes() {
  auto material = [](std::string& r, int line, const char* name, const char* qty, const char* unit, const char* price1,
                     const char* price2) {
    RowRecord::SetText(r, RowRecord::MaterialField(line, dov::MaterialPart::Name), Cp(name));
    RowRecord::SetRight(r, RowRecord::MaterialField(line, dov::MaterialPart::Quantity), qty);
    RowRecord::SetText(r, RowRecord::MaterialField(line, dov::MaterialPart::Unit), Cp(unit));
    RowRecord::SetRight(r, RowRecord::MaterialField(line, dov::MaterialPart::Price1), price1);
    RowRecord::SetRight(r, RowRecord::MaterialField(line, dov::MaterialPart::Price2), price2);
  };
  std::string cable = Row(1, 2, "ケーブル配線", "事務所", "20", "m", "", 30);
  // Field 99 is the 常時複合 flag from the header; the row has 20 m, no 単価 of its own and 歩掛 0.01 with
  // labour NO 1.
  RowRecord::SetRaw(cable, 99, "1");
  material(cable, 1, "ＶＶＦケーブル", "1", "m", "100", "");
  RowRecord::SetRight(cable, 21, "0.01");
  RowRecord::SetRight(cable, 93, "1");
  std::string light = Row(2, 1, "照明器具", "LED 40形", "10", "台", "", 40);
  RowRecord::SetRaw(light, 100, "1");
  material(light, 1, "", "", "", "858", "729");
  material(light, 2, "取付金具", "1", "個", "120", "");
  const std::vector<std::string> rows = {
      light,
      Row(2, 2, "ＰＦ管", "16", "30", "m", "185", 30),
      Row(1, 1, "分電盤", "L-1", "1", "面", "185000", 40),
      cable,
      Row(2, 3, "小計", "", "", "", "", 10),
      Row(1, 3, "小計", "", "", "", "", 10),
  };
  return EstimateFile(rows, "倉庫照明改修工事", "東西建設株式会社");
}

std::string WidePriceEstimateFileBytes() {
  std::string cable = Row(1, 2, "ケーブル配線", "事務所", "1", "式", "", 30);
  RowRecord::SetRaw(cable, 99, "1");
  // Fields 99 and 100 are both set; the two lines, quantity 1 each at 300 and 6,000,000,000, sum
  // to 6,000,000,300.
  RowRecord::SetRaw(cable, 100, "1");
  // Captures cable by reference, so each call edits that row before it is copied into rows.
  const auto line = [&cable](int n, const char* name, const char* price) {
    RowRecord::SetText(cable, RowRecord::MaterialField(n, dov::MaterialPart::Name), Cp(name));
    RowRecord::SetRight(cable, RowRecord::MaterialField(n, dov::MaterialPart::Quantity), "1");
    RowRecord::SetRight(cable, RowRecord::MaterialField(n, dov::MaterialPart::Price1), price);
  };
  line(1, "ＶＶＦケーブル", "300");
  line(2, "ケーブルラック", "6000000000");
  const std::vector<std::string> rows = {
      Row(2, 1, "アウトレットボックス", "中浅型", "12", "個", "240", 30),
      Row(1, 1, "分電盤", "L-1", "1", "面", "185000", 40),
      cable,
      Row(1, 3, "ＰＦ管", "16", "30", "m", "185", 30),
      Row(2, 2, "小計", "", "", "", "", 10),
      Row(1, 4, "小計", "", "", "", "", 10),
  };
  return EstimateFile(rows, "事務所改修工事", "東西建設株式会社");
}

std::string MasterFile(const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  // Unlike EstimateFile, no cover strings sit between the count and the rows.
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

std::string PricedMasterRow(int category, int no, const char* name, const char* price) {
  std::string r = RowRecord::Blank();
  // The first eight characters take category and NO as four digits each, so category 30, NO 5
  // becomes "00300005"; they are written straight into the record, and no 分類 is set.
  r.replace(0, 8, dov::Format("%04d%04d", category, no));
  RowRecord::SetText(r, 5, Cp(name));
  RowRecord::SetRight(r, 13, price);
  RowRecord::SetRight(r, 27, "1.0");
  return r;
}

std::string MasterFileBytes(int firstCategory) {
  // The default gives categories 1 to 3; kMaterialCategory (30) gives 30, 31 and 32.
  const int c1 = firstCategory, c2 = firstCategory + 1, c3 = firstCategory + 2;
  std::vector<std::string> rows;
  auto heading = [](int category, const char* name) {
    std::string r = Row(category, 1, name, "", "", "", "", 0);
    RowRecord::SetText(r, 19, Cp(name));
    return r;
  };
  // Each category's heading is row 1; c2's rows come as 3 and then 2 with c1 between, and c3 holds
  // ＰＦ管 rows 2 to 6 with 規格 18 to 34 and prices 160 to 240.
  rows.push_back(heading(c2, "照明器具"));
  rows.push_back(Row(c2, 3, "ダウンライト", "φ100", "", "台", "8200", 0));
  rows.push_back(heading(c1, "電線類"));
  rows.push_back(Row(c1, 2, "ＩＶ線", "2.0", "", "m", "58", 0));
  rows.push_back(Row(c1, 3, "ＶＶＦケーブル", "2.0-3C", "", "m", "210", 0));
  rows.push_back(Row(c2, 2, "ベースライト", "LED 40形", "", "台", "18500", 0));
  rows.push_back(Row(c1, 4, "ＣＶケーブル", "22sq-3C", "", "m", "2450", 0));
  rows.push_back(heading(c3, "配管類"));
  for (int r = 2; r <= 6; ++r)
    rows.push_back(Row(c3, r, "ＰＦ管", std::to_string(10 + 4 * r).c_str(), "", "m", std::to_string(120 + 20 * r).c_str(), 0));
  return MasterFile(rows);
}

std::string LongRowName(int c, int r) {
  static const char* kinds[] = {"ＩＶ線", "ＶＶＦケーブル", "ＰＦ管", "アウトレットボックス", "スイッチ", "コンセント"};
  static const char* lights[] = {"ベースライト", "ダウンライト", "誘導灯", "非常灯", "ブラケット"};
  if (c == 1 && r == 14) return "ＣＶケーブル";
  if (c == 1 && r == 17) return "ＣＶＴケーブル";
  // Category 1 uses kinds[r % 6] and every other c uses lights[r % 5]; r = 13 of category 1 gives
  // ＶＶＦケーブル, and rows 14 and 17 are overridden above.
  return c == 1 ? kinds[r % 6] : lights[r % 5];
}

std::string LongRowSpec(int c, int r) {
  if (c == 1 && (r == 14 || r == 17)) return "22sq-3C";
  // Category 1, row 5 gives "No.105"; any other category, row 5 gives "LED-105".
  return (c == 1 ? "No." : "LED-") + std::to_string(100 + r);
}

std::string LongRowText(int c, int r) { return LongRowName(c, r) + " " + LongRowSpec(c, r); }

std::vector<std::string> LongItem1Texts() {
  std::vector<std::string> texts;
  for (int r = 1; r <= 40; ++r) texts.push_back(LongRowText(1, r));
  // "小計 " with its trailing space is what LongRowText yields for a row with an empty 規格.
  texts.push_back("小計 ");
  return texts;
}

namespace {
// Row r of the long fixtures' category or item c; rowOf makes it.
template <typename MakeRow>
std::vector<std::string> LongRows(int rows1, int rows2, MakeRow rowOf) {
  // Each one's rows in order, category 2's first, then two of 1 to one of 2.
  std::vector<std::string> rows;
  // Slot n goes to category 2 when n % 3 == 0 and to category 1 otherwise, each side passing to
  // the other once it runs out.
  int r1 = 1, r2 = 1;
  for (int n = 0; r1 <= rows1 || r2 <= rows2; ++n) {
    // With 40 and 30 rows, slots 0–59 give category 2 rows 1–20 and category 1 rows 1–40; slots
    // 60–69 then give category 2 rows 21–30, for 70 rows in all.
    if (r2 <= rows2 && (n % 3 == 0 || r1 > rows1)) {
      rows.push_back(rowOf(2, r2++));
    } else {
      rows.push_back(rowOf(1, r1++));
    }
  }
  return rows;
}
std::string LongRow(int c, int r, bool master) {
  // Quantity r + 1 on estimate rows and none on master rows, unit m for category 1, price 1,000c +
  // 10r; category 1, row 14 is ＣＶケーブル 22sq-3C, 15 m at 1,140.
  return Row(c, r, LongRowName(c, r).c_str(), LongRowSpec(c, r).c_str(), master ? "" : std::to_string(r + 1).c_str(),
             c == 1 ? "m" : "台", std::to_string(1000 * c + 10 * r).c_str(), master ? 0 : 30);
}
}  // namespace

std::string LongMasterFileBytes() {
  std::vector<std::string> rows = LongRows(40, 30, [](int c, int r) {
    std::string row = LongRow(c, r, true);
    // Row 1 of each category also carries the category heading in field 19.
    if (r == 1) RowRecord::SetText(row, 19, Cp(c == 1 ? "電線類" : "照明器具"));
    return row;
  });
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

std::string LongEstimateFileBytes() {
  std::vector<std::string> rows = LongRows(40, 30, [](int c, int r) { return LongRow(c, r, false); });
  // The 小計 rows are one past each item's last row: 31 for item 2, 41 for item 1.
  rows.push_back(Row(2, 31, "小計", "", "", "", "", 10));
  rows.push_back(Row(1, 41, "小計", "", "", "", "", 10));
  return EstimateFile(rows, "研究棟電気設備工事", "東西建設株式会社");
}

namespace {
// Row r of the oversized files' item or category c.
std::string OversizedRow(int c, int r, bool master) {
  // Odd c takes names from LongRowName(2, r) and even c from category 1; c = 3, r = 57 gives 誘導灯
  // "3-57", quantity 57 % 9 + 1 = 4, price 100 + 57 % 50 = 107.
  return Row(c, r, LongRowName(1 + c % 2, r).c_str(), dov::Format("%d-%d", c, r).c_str(),
             master ? "" : std::to_string(r % 9 + 1).c_str(), "m", std::to_string(100 + r % 50).c_str(), master ? 0 : 30);
}
}  // namespace

std::string OversizedEstimateFileBytes() {
  std::vector<std::string> rows;
  rows.reserve(10000);
  for (int c = 1; c <= 10; ++c)
    for (int r = 1; r <= 1000; ++r) rows.push_back(OversizedRow(c, r, false));
  return EstimateFile(rows, "大規模改修工事", "東西建設株式会社");
}

std::string OversizedMasterFileBytes() {
  std::vector<std::string> rows;
  rows.reserve(30001);
  // n / 1000 + 1 is the category and n % 1000 + 1 the row: n = 29,999 gives category 30, row
  // 1,000, and n = 30,000 gives category 31, row 1.
  for (int n = 0; n < 30001; ++n) rows.push_back(OversizedRow(1 + n / 1000, 1 + n % 1000, true));
  return MasterFile(rows);
}

}  // namespace e2e

namespace e2e {

std::string LabourRowsEstimateFileBytes() {
  // A row as the master sends it: 補給 1.0, 単価, 歩掛1 of labour NO 1, 分類 30.
  auto labour = [](int item, int row, const char* name, const char* spec, const char* qty, const char* unit,
                   const char* price, const char* factor) {
    // Row supplies 分類 30 and 補給 1.0; the lambda adds 歩掛1 in field 21 and labour NO 1 in 93.
    std::string r = Row(item, row, name, spec, qty, unit, price, 30);
    RowRecord::SetRight(r, 21, factor);
    RowRecord::SetRight(r, 93, "1");
    return r;
  };
  // 雑工事 and 分電盤 have no labour fields; the 小計 rows close items 2, 1 and 3 in that order.
  const std::vector<std::string> rows = {
      labour(2, 1, "スイッチ", "片切", "30", "個", "520", "0.04"),
      labour(1, 1, "ＩＶ電線", "1.6mm", "100", "m", "30", "0.01"),
      labour(3, 1, "ケーブルラック", "W300", "18", "m", "6800", "0.1"),
      labour(1, 2, "ＩＶ電線", "2.0mm", "80", "m", "45", "0.011"),
      labour(2, 2, "コンセント", "2P15A", "25", "個", "610", "0.04"),
      labour(1, 3, "ＶＶＦケーブル", "2.0-3C", "50", "m", "120", "0.015"),
      labour(3, 2, "プルボックス", "200角", "6", "個", "3200", "0.15"),
      labour(1, 4, "ＣＶケーブル", "22sq-3C", "20", "m", "2450", "0.05"),
      labour(2, 3, "照明器具", "LED 40形", "24", "台", "18500", "0.2"),
      labour(1, 5, "ＰＦ管", "16", "40", "m", "185", "0.02"),
      labour(2, 4, "接地線", "IV 5.5sq", "60", "m", "96", "0.01"),
      labour(1, 6, "アウトレットボックス", "中浅型", "12", "個", "240", "0.05"),
      Row(3, 3, "雑工事", "", "1", "式", "50000", 40),
      Row(1, 7, "分電盤", "L-1", "1", "面", "185000", 40),
      Row(2, 5, "小計", "", "", "", "", 10),
      Row(1, 8, "小計", "", "", "", "", 10),
      Row(3, 4, "小計", "", "", "", "", 10),
  };
  return EstimateFile(rows, "倉庫棟電気設備工事", "東西建設株式会社");
}

std::string OneCategoryTotalsFileBytes() {
  // One row, item 1 row 1, with only its name in field 5; the archive holds a count of 1 and the
  // row, with no cover strings.
  std::string line = RowRecord::Blank();
  RowRecord::SetItemNo(line, 1);
  RowRecord::SetRowNo(line, 1);
  RowRecord::SetText(line, 5, dov::Cp("電線類"));
  dov::ArchiveWriter totals;
  totals.WriteInt32(1);
  totals.WriteString(line);
  return totals.Take();
}

}  // namespace e2e
