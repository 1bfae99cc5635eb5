// Files the end-to-end tests open: an estimate of several items whose rows lie in
// the file out of order, and a master of several categories.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// Three items of 5, 10 and 6 rows, each closing with a 小計 row, their slots
// interleaved (item 2's first rows before item 1's), with cover data. Item
// totals: 449,650, 126,254 and 759,360.
std::string EstimateFileBytes();
// A larger estimate unlike the first: four items of 12 rows and a 小計 each
// (大型照明器具, 幹線ケーブル..., every row priced), slots dealt out item by item
// in turn, with the cover name 物流センター新築工事.
std::string LargeEstimateFileBytes();
// Three items of 6, 8 and 4 rows and a 小計 each (item 3's rows first, items 1
// and 2 dealt out in turn, the 小計 rows last from item 3 back); item 2's rows 2,
// 4 and 5 carry a 歩掛1 and no labour NO: their labour price is missing.
std::string UnpricedLabourEstimateFileBytes();
// Three items whose cable rows (ＶＶＦケーブル 2.0-3C at 370, class 30) take
// 130, 20 and 10 m: item 1 is 分電盤 185,000, the cable 48,100 and ＰＦ管 40 m at
// 185, then 小計; items 2 and 3 add a row of another kind and a 小計. Item 3's
// rows come first in the file, items 1 and 2 interleave, the 小計 rows last.
std::string CableEstimateFileBytes();
// Rows as the master sends them (material line 1 without a 名称; 補給, 単価, 歩掛
// and labour NO 1; 分類 30 and the ＮＯ of their master row) in three items of 4, 4 and 2
// rows, slots out of order: ＶＶＦケーブル 1.6-2C (twice, in items 1 and 2), ＩＶ線
// with 付属 and 雑材, ＰＦ管 with two labour lines and ｿﾉﾀ1, アウトレットボックス;
// besides them 分電盤 (no breakdown), 照明器具 summing two named material lines,
// and a 小計 closing each item. `items` keeps the first items only.
std::string MasterRowsEstimateFileBytes(int items = 3);
// Headings that carry the totals of later items: item 1 opens with a 大項目 "A"
// and a 中項目 "B" (1 式 each) before its 分電盤 (1 × 185,000) and 小計; item 2
// is the 大項目 "A" over a cable (45 × 2,450) and a rack (18 × 6,800), item 3
// the 中項目 "B" over lights (24 × 18,500) and boxes (12 × 420), each closing with
// a 小計; the slots of the three items interleave.
std::string HeadingsEstimateFileBytes();
// Every kind of row a caret walk passes whose figures its calculators write:
// item 1 opens with a 大項目 "A" and a 中項目 "B" (1 式 each, carrying items 2
// and 3), then 分電盤 185,000, 諸経費 (経費3, 12,000 by hand), 小計 and 表紙計;
// item 2 is the 大項目 "A" over a cable and a rack, item 3 the 中項目 "B" over
// lights, boxes and 運搬費 (経費3, 2 x 2,500), each closing with a 小計; the slots
// of the three items interleave.
std::string SummaryRowsEstimateFileBytes();
// Rows that need generated rows in the labour-cost mode, in composite mode: item
// 1 is 分電盤 (1 x 185,000, 歩掛1 0.5) and ＶＶＦケーブル (100 m x 370, class 15,
// 付属品被計算1, 付属 0.05, 歩掛1 0.01) before its 小計, item 2 照明器具 (24 x
// 18,500, 歩掛1 0.2) and 小計; every 歩掛 of labour NO 1; item 2's rows first.
std::string LabourNeedsEstimateFileBytes();
// Twelve rows that carry labour (歩掛1 of labour NO 1, 分類 30, 補給 1.0) in
// three items, each closed by a 小計, the slots interleaved: item 1 ＩＶ電線
// 1.6mm (100 m x 30, 0.01), ＩＶ電線 2.0mm (80 x 45, 0.011), ＶＶＦケーブル
// (50 x 120, 0.015), ＣＶケーブル (20 x 2,450, 0.05), ＰＦ管 (40 x 185, 0.02),
// アウトレットボックス (12 x 240, 0.05) and 分電盤 (1 x 185,000, no labour);
// item 2 スイッチ (30 x 520, 0.04), コンセント (25 x 610, 0.04), 照明器具 (24 x
// 18,500, 0.2), 接地線 (60 x 96, 0.01); item 3 ケーブルラック (18 x 6,800, 0.1),
// プルボックス (6 x 3,200, 0.15) and 雑工事 (1 x 50,000, no labour).
std::string LabourRowsEstimateFileBytes();
// A totals of one category and one row, its heading 電線類.
std::string OneCategoryTotalsFileBytes();
// A master of the generated rows' templates under the fixtures' settings:
// category 14 (付属品計算1) with its row 2 only when accessoryTemplate, 22 (雑材)
// and 23 (労務費1: 労務費 at 18,000 a 人) with theirs; then category 30, 電線類.
std::string TemplateMasterFileBytes(bool accessoryTemplate);
// One category (30 by default, an ordinary class) of rows that carry labour:
// 電線類 (its heading), ＩＶ電線 1.6mm at 30 with 歩掛1 0.01, ＶＶＦケーブル 2.0-3C at 120 with
// 歩掛1 0.015, ＣＶケーブル 22sq-3C at 2,450 with 歩掛1 0.05 and 歩掛2 0.01, all of
// labour NO 1 and 補給 1.0.
std::string LabourMasterFileBytes(int category = 30);
// Two items of a plain row, a unit-price row and a 小計 each, item 2's rows
// first, the 小計 rows last. Item 1's ケーブル配線 (20 m, 常時複合): material line
// ＶＶＦケーブル 1 x 100 and labour line 1 (歩掛 0.01 of trade 1). Item 2's 照明器具
// (10 台, 材料を合計): material line 1 without 名称 or quantity, 単価 858 and 単価2
// 729, and 取付金具 1 x 120.
std::string UnitPriceSheetEstimateFileBytes();
// Two items, item 2's rows first. Item 1: 分電盤 (1 面 x 185,000), ケーブル配線 (1 式,
// 常時複合 and 材料を合計: material line 1 ＶＶＦケーブル 1 x 300, line 2 ケーブルラック 1 x
// 6,000,000,000, whose double no unit price holds), ＰＦ管 (30 m x 185) and a 小計;
// item 2: アウトレットボックス (12 個 x 240) and a 小計.
std::string WidePriceEstimateFileBytes();
// Two items, item 2's rows first. Item 1: 受変電設備 (1,000 式 x 60,000,000),
// ＰＦ管 (40 m x 185), 発電機設備 (2,000 式 x 60,000,000), 分電盤 (3 面 x 185,000)
// and a 小計 of 180,000,562,400, one digit short of the 金額 field; item 2:
// ＶＶＦケーブル (130 m x 370) and a 小計.
std::string LargeAmountsEstimateFileBytes();
// Figures the conversions scale, in three items of rows and a 小計 each, item 3's
// rows first, items 1 and 2 dealt out in turn, the 小計 rows last. Item 1's
// quantities: ＩＶ線 12.5 m at 58, ＶＶＦケーブル 0.5 m at 210, ＰＦ管 3 m at 185,
// ＣＶケーブル 99,999,999 m at 1, アウトレットボックス 12,345.67 個 at 240,
// ケーブルラック 7.25 m at 6,800, スイッチ (no quantity) at 520 and コンセント
// 0.333 個 at 610. Item 2's prices: 支持金具 10 個 at 0.8, 分電盤 1 面 at 1,234,
// ＰＦ管 20 m at 123.45, 受変電設備 1 式 at 9,999,999,999 and 照明器具 24 台 at
// 18,500. Item 3: 接地線 1.25 m at 96 and 埋込ボックス 0.5 個 at 150.
std::string ConversionEstimateFileBytes();
// Two items, their slots interleaved, item 2's first. Item 1: the 大項目 "A"
// 幹線設備 (1 式, carrying item 2), 受変電設備 (100 式 x 9,915,000,000) and a 小計;
// item 2: the 大項目 "A" 幹線設備, quantities typed 12.50, 007, 1.0 and 12.
// (ＩＶ線 at 58, ＰＦ管 at 185, ケーブルラック at 6,800, 照明器具 at 18,500),
// 発電機設備 (1 式 x 4,000,000,000), 諸経費 (経費1, 掛率 0.1), 消費税 (掛率 0.08)
// and a 小計.
std::string ExpenseEstimateFileBytes();
// Categories 1..3, each with a heading row and priced rows, stored out of order.
// A first category other than 1 numbers them from there: from kMaterialCategory,
// the master of the tests that send its rows into an estimate, whose rows arrive
// as material rows (分類 an ordinary class, priced as quantity x 単価) rather than
// as rows of the heading classes 1..3 the fixtures' settings give those numbers.
inline constexpr int kMaterialCategory = 30;
std::string MasterFileBytes(int firstCategory = 1);
// A master file of the rows given, in that order.
std::string MasterFile(const std::vector<std::string>& rows);
// Master row `no` of category `category`: 品名 name (UTF-8), 単価 price, 補給 1.0.
std::string PricedMasterRow(int category, int no, const char* name, const char* price);
// Long categories that scroll in any window: category 1 (電線類) of 40 rows and
// category 2 (照明器具) of 30, every row's 規格 and 単価 its own; rows 14 and 17 of
// category 1 are the two ＣＶ cables of 22sq-3C, which no other row names. The
// categories' rows are dealt out in turn, category 2's first.
std::string LongMasterFileBytes();
// The estimate of the same rows: item 1 of 40 rows and item 2 of 30, each closed
// by a 小計, the slots interleaved as above.
std::string LongEstimateFileBytes();
// Row r of the long fixtures' category or item c: its 品名 and 規格 (UTF-8),
// and both as "品名 規格".
std::string LongRowName(int c, int r);
std::string LongRowSpec(int c, int r);
std::string LongRowText(int c, int r);
// The long estimate's item 1 as "品名 規格" row by row, the 小計 last.
std::vector<std::string> LongItem1Texts();

// Files of one row more than their document holds, the rows of each item or
// category in order, one item or category after another: an estimate of ten
// items of 1,000 priced rows (10,000 rows, item 10's last one past the 9,999 an
// estimate holds) and a master of 31 categories of 1,000 rows but the last, of one
// (30,001 rows, one past the 30,000 a master holds). Row r of item or category c
// reads 品名 LongRowName(1 + c % 2, r) and 規格 "c-r".
std::string OversizedEstimateFileBytes();
std::string OversizedMasterFileBytes();

}  // namespace e2e
