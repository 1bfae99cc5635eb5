// The estimate grid's bulk commands on a small item: each command's work on
// hand-checked rows, its refusals, and Undo where the command takes a snapshot.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <memory>

#include "app/globals.h"
#include "commands/conversion_dialogs.h"
#include "commands/conversions.h"
#include "commands/messages.h"
#include "commands/range_select.h"
#include "commands/row_paste.h"
#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "master/mst_doc.h"
#include "platform/archive.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "support/estimate_view_fixture.h"
#include "support/fake_window_host.h"
#include "support/text.h"

namespace dovtest {
namespace {

using dov::Answer;
using dov::CDovDoc;
using dov::CDovView;
using dov::RangeSelection;
using dov::RowRecord;
using namespace dov::conversion_ids;

dov::RangeSelection& Sel() { return dov::RangeSelect; }

// A master row of category c, row n, with 品名 name.
std::string MasterRow(int c, int n, const std::string& name) {
  std::string row = RowRecord::Blank();
  RowRecord::SetItemNo(row, c);
  RowRecord::SetRowNo(row, n);
  RowRecord::SetText(row, 5, J(name));
  return row;
}

void WriteMaster(const std::string& path, const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  WriteFileBytes(path, w.Data());
}

class BulkTest : public OpenGridTest {
 protected:
  // Field `field` of row r of the current item (text in UTF-8 for text fields).
  void Set(int r, int field, const std::string& utf8) {
    std::string row = doc_->WorkingRows[r - 1];
    if (RowRecord::Slice(field).text) {
      RowRecord::SetText(row, field, J(utf8));
    } else {
      RowRecord::SetRight(row, field, utf8);
    }
    doc_->WorkingRows.Set(r - 1, row);
    doc_->StoreItemRows();
    if (doc_->currentRow == r) view_->LoadRowBuffer();
  }
  std::string F(int r, int field) { return std::string(RowRecord::Get(doc_->WorkingRows[r - 1], field)); }
  std::string T(int r, int field) { return U(std::string(RowRecord::Trimmed(doc_->WorkingRows[r - 1], field))); }
  std::vector<std::string> Rows() {
    doc_->StoreItemRows();
    std::vector<std::string> rows;
    for (int r = 1; r <= doc_->rowsInItem; ++r) rows.push_back(doc_->WorkingRows[r - 1]);
    return rows;
  }
  // A range command through both calls: the prompt, rows start..end taken (the
  // cursor on the end row, as the range step leaves it), then the second call.
  // `script` queues what the second call shows.
  void Range(void (CDovView::*command)(), const char* prompt, int start, int end, const std::function<void()>& script) {
    CDovView& view = *view_;
    prompter_.Expect(Answer::kOk, prompt);
    (view.*command)();
    ASSERT_EQ(Sel().RangeState, 1);
    TakeRows(start, end);
    script();
    (view.*command)();
  }
  void ExpectIdle() {
    EXPECT_EQ(Sel().RangeState, 0);
    EXPECT_EQ(Sel().PendingCommand, (std::array<int, 7>{}));
  }
};

// ---------------------------------------------------------------- rows left as they were

// The message names every row left when they are few, in the document's order
// whatever order they were met in, else the first and how many more, the rows
// too wide first, then those too small; then the items whose totals would not
// fit, once each, and the rows of the items left whole are not named again.
TEST(RefusedRows, NamesEachRowOrTheFirstAndHowManyMore) {
  const std::string tail = "の変換結果が桁数を超えるので変換しません。";
  const struct {
    const dov::Message* place;
    std::vector<std::pair<int, int>> rows;
    std::string text;
    std::vector<int> items = {};
    std::vector<std::pair<int, int>> small = {};     // rows too small
    std::vector<std::pair<int, int>> carried = {};   // item named, item left whole
  } cases[] = {
      {&dov::msg::kItemRowPlace, {}, ""},
      {&dov::msg::kRowPlace, {{0, 7}}, "7 行目" + tail},
      {&dov::msg::kCategoryRowPlace, {{3, 9}, {2, 4}, {3, 1}}, "分類 2 の 4 行目、分類 3 の 1 行目、分類 3 の 9 行目" + tail},
      {&dov::msg::kItemRowPlace, {{2, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}, 
       "項目 1 の 1 行目、項目 1 の 2 行目、項目 1 の 3 行目、項目 1 の 4 行目、項目 2 の 1 行目" + tail},
      {&dov::msg::kItemRowPlace, {{2, 1}, {1, 6}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}, "項目 1 の 2 行目ほか 5 行" + tail},
      {&dov::msg::kItemRowPlace, {{3, 2}, {1, 4}}, "項目 1 の 4 行目" + tail + "\n項目 2、項目 3 の合計が桁数を超えるので変換しません。",
       {3, 2, 3}},
      {&dov::msg::kItemRowPlace, {{2, 2}}, "項目 2 の合計が桁数を超えるので変換しません。", {2}},
      {&dov::msg::kItemRowPlace, {{1, 2}},
       "項目 1 の 2 行目" + tail + "\n項目 1 の 3 行目、項目 2 の 1 行目の変換結果が小さすぎるので変換しません。", {},
       {{2, 1}, {1, 3}}},
      {&dov::msg::kRowPlace, {}, "1 行目ほか 6 行の変換結果が小さすぎるので変換しません。", {},
       {{0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}},
      // Item 2 left whole for item 1's total, which carries it, named once.
      {&dov::msg::kItemRowPlace, {{2, 4}, {3, 1}},
       "項目 3 の 1 行目" + tail + "\n項目 1 の合計が桁数を超えるので変換しません。", {}, {{2, 3}}, {{1, 2}, {1, 2}}},
  };
  for (const auto& c : cases) {
    dov::RefusedRows refused(*c.place);
    for (auto [group, row] : c.rows) refused.Add(group, row);
    for (auto [group, row] : c.small) refused.Add(group, row, dov::FigureFit::kTooSmall);
    for (int item : c.items) refused.AddItem(item);
    for (auto [named, left] : c.carried) refused.AddItem(named, left);
    EXPECT_EQ(U(refused.Text()), c.text);
  }
}

// ---------------------------------------------------------------- 数量変換

// 数量変換 of 拾出数量 (8 wide, each row priced 100) and 行を選択して単価変換 of 単価
// (10 wide, each row 2 m): each product goes in as typing it there would, with the
// decimals the field holds (18518.505 rounded up at the second), and the 金額
// follows (2 m at the whole 複合単価 of a price); a product whose whole part does
// not fit, or that would read 0, leaves its row as it was, and the message names
// it. The dialog's default factor is 1.
TEST_F(BulkTest, AConversionWritesEachProductAsTypingItWould) {
  const struct {
    bool quantity;       // 数量変換, else 行を選択して単価変換
    const char* factor;  // empty: the dialog's default
    std::vector<std::tuple<const char*, const char*, double>> rows;  // before, after (null: left), 金額
    const char* refused;
  } runs[] = {
      {true, "", {{"12.5", "    12.5", 1250}, {"0.5", "     0.5", 50}, {"3", "       3", 300}}, nullptr},
      {true, "1.5",
       {{"12.5", "   18.75", 1875}, {"0.5", "    0.75", 75}, {"3", "     4.5", 450},
        {"99999999", nullptr, 0}, {"12345.67", "18518.51", 1851851}, {"-0.5", "   -0.75", -75}},
       "項目 1 の 4 行目の変換結果が桁数を超えるので変換しません。"},
      {true, "0.001", {{"0.5", "  0.0005", 0}, {"0.0001", nullptr, 0}},
       "項目 1 の 2 行目の変換結果が小さすぎるので変換しません。"},
      // A product equal to the figure as it stands leaves its bytes as typed.
      {true, "", {{"12.50", "   12.50", 1250}, {"007", "     007", 700}, {"1.0", "     1.0", 100}, {"12.", "     12.", 1200}},
       nullptr},
      {false, "1.1",
       {{"0.8", "      0.88", 2}, {"1234", "    1357.4", 2714}, {"123.45", "   135.795", 272},
        {"9999999999", nullptr, 0}},
       "項目 1 の 4 行目の変換結果が桁数を超えるので変換しません。"},
      {false, "1.5", {{"12.5", "     18.75", 38}, {"1000", "      1500", 3000}}, nullptr},
      {false, "0.001", {{"0.0000001", nullptr, 0}, {"5", "     0.005", 0}},
       "項目 1 の 1 行目の変換結果が小さすぎるので変換しません。"},
  };
  Fill(6);
  for (const auto& run : runs) {
    SCOPED_TRACE(std::string(run.quantity ? "数量変換 x " : "単価変換 x ") + run.factor);
    const int field = run.quantity ? 7 : 13, n = static_cast<int>(run.rows.size());
    for (int r = 1; r <= n; ++r) {
      Set(r, field, std::get<0>(run.rows[static_cast<size_t>(r - 1)]));
      Set(r, run.quantity ? 13 : 7, run.quantity ? "100" : "2");
      for (int f : {35, 31, 20, 42}) Set(r, f, "");
      At(r);
      view_->RecalcRow();
    }
    const std::vector<std::string> before = Rows();
    Range(run.quantity ? &CDovView::OnSuuHenkan : &CDovView::OnGyouTankaHenkan,
          run.quantity ? "行単位で数量を変換します" : "行単位で単価を変換します", 1, n, [&] {
            auto& dlg = dialogs_.Expect(run.quantity ? IDD_SUU_HENKAN : IDD_GYOU_TANKA);
            if (*run.factor) dlg.SetText(IDC_FACTOR, run.factor);
            dlg.Ok();
            prompter_.Expect(Answer::kOk, run.quantity ? "選択した行の数量を変換します" : "１回のみ元に作業前に戻ります");
            if (run.refused) prompter_.Expect(Answer::kOk, run.refused);
          });
    ExpectIdle();
    const std::vector<std::string> after = Rows();
    for (int r = 1; r <= n; ++r) {
      SCOPED_TRACE(r);
      const auto& [typed, written, amount] = run.rows[static_cast<size_t>(r - 1)];
      const std::string& row = after[static_cast<size_t>(r - 1)];
      if (!written) {
        EXPECT_EQ(row, before[static_cast<size_t>(r - 1)]);
        continue;
      }
      EXPECT_EQ(RowRecord::Get(row, field), written) << typed;
      EXPECT_EQ(RowRecord::Number(row, 17), amount);
    }
  }
}

// Factor 0 leaves the quantities as they were; 元に戻す takes a conversion back.
TEST_F(BulkTest, QuantityConversionByZeroChangesNothingAndAConversionUndoes) {
  Fill(3);
  Set(1, 7, "3");
  Set(2, 7, "10");
  Set(3, 7, "5");
  const std::vector<std::string> before = Rows();
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).ExpectText(IDC_START, "1").ExpectText(IDC_END, "2").SetText(IDC_FACTOR, "1.5").Ok();
    prompter_.Expect(Answer::kOk, "選択した行の数量を変換します");
  });
  EXPECT_EQ(F(1, 7), "     4.5");
  EXPECT_EQ(F(2, 7), "      15");
  EXPECT_EQ(F(3, 7), "       5");
  EXPECT_EQ(doc_->currentRow, 2);
  ExpectIdle();
  EXPECT_EQ(Sel().UndoAvailable, 1);
  view_->OnEditUndo();
  EXPECT_EQ(Rows(), before);
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).SetText(IDC_FACTOR, "0").Ok();
    prompter_.Expect(Answer::kOk, "選択した行の数量を変換します");
  });
  EXPECT_EQ(F(1, 7), "       3");
  EXPECT_EQ(F(2, 7), "      10");
}

// 数量変換 x 999 (rows 1 to 4) and 行を選択して単価変換 x 100 (rows 5 to 8): the
// first and third rows of each range (1,000 and 2,000 x 60,000,000) would take
// their 金額 past twelve digits, so they stay as they were, quietly; the others
// are converted; one message names both rows left.
TEST_F(BulkTest, AConversionLeavesARowWhoseAmountWouldPassTwelveDigits) {
  const struct {
    void (CDovView::*command)();
    const char* prompt;
    int dialog;
    const char* confirm;
    int first;           // the range's first row
    int field;           // the field converted
    const char* second;  // its text in the range's second row afterwards
    const char* message;
  } cases[] = {
      {&CDovView::OnSuuHenkan, "行単位で数量を変換します", IDD_SUU_HENKAN, "選択した行の数量を変換します", 1, 7,
       "    9990", "項目 1 の 1 行目、項目 1 の 3 行目の変換結果が桁数を超えるので変換しません。"},
      {&CDovView::OnGyouTankaHenkan, "行単位で単価を変換します", IDD_GYOU_TANKA, "１回のみ元に作業前に戻ります", 5, 13,
       "     10000", "項目 1 の 5 行目、項目 1 の 7 行目の変換結果が桁数を超えるので変換しません。"},
  };
  Fill(8);
  const char* quantities[] = {"1000", "10", "2000", "5"};
  const char* prices[] = {"60000000", "100", "60000000", "300"};
  for (int r = 1; r <= 8; ++r) {
    Set(r, 7, quantities[(r - 1) % 4]);
    Set(r, 13, prices[(r - 1) % 4]);
    At(r);
    view_->RecalcRow();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    const std::vector<std::string> before = Rows();
    ASSERT_EQ(RowRecord::Number(before[static_cast<size_t>(c.first - 1)], 17), 60000000000.0);
    Range(c.command, c.prompt, c.first, c.first + 3, [&] {
      dialogs_.Expect(c.dialog).SetText(IDC_FACTOR, c.field == 7 ? "999" : "100").Ok();
      prompter_.Expect(Answer::kOk, c.confirm);
      prompter_.Expect(Answer::kOk, c.message);
    });
    const std::vector<std::string> after = Rows();
    auto at = [&](const std::vector<std::string>& rows, int k) { return rows[static_cast<size_t>(c.first - 1 + k)]; };
    EXPECT_EQ(at(after, 0), at(before, 0));
    EXPECT_EQ(at(after, 2), at(before, 2));
    EXPECT_EQ(RowRecord::Get(at(after, 1), c.field), c.second);
    EXPECT_EQ(RowRecord::Number(at(after, 1), 17), c.field == 7 ? 999000 : 100000);
    EXPECT_NE(at(after, 3), at(before, 3));
  }
}

// Rows 1 and 2 (50 式 x 6,000,000,000, 300,000,000,000 each) over a 小計: x 2 each
// row's 金額 still fits, but the 小計 would pass twelve digits, so the item stays
// as it was, quietly, and one message names it; x 1.5 on row 1 alone the 小計
// fits and the row is converted.
TEST_F(BulkTest, AConversionWhoseItemTotalWouldNotFitLeavesTheItem) {
  Fill(3);
  for (int r : {1, 2}) {
    Set(r, 7, "50");
    Set(r, 13, "6000000000");
  }
  Set(3, 33, "10");  // 小計
  view_->RecalcItem();
  ASSERT_EQ(RowRecord::Number(doc_->WorkingRows[2], 17), 600000000000.0);
  const std::vector<std::string> before = Rows();
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).SetText(IDC_FACTOR, "2").Ok();
    prompter_.Expect(Answer::kOk, "選択した行の数量を変換します");
    prompter_.Expect(Answer::kOk, "項目 1 の合計が桁数を超えるので変換しません。");
  });
  ExpectIdle();
  EXPECT_EQ(Rows(), before);
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 1, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).SetText(IDC_FACTOR, "1.5").Ok();
    prompter_.Expect(Answer::kOk, "選択した行の数量を変換します");
  });
  EXPECT_EQ(F(1, 7), "      75");
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[2], 17), 750000000000.0);
}

// A flagged row whose two materials of 60,000,000 would total past ten digits
// at x 100 is tried out quietly: no word of its composite price, only the
// conversion's message, and the row as it was.
TEST_F(BulkTest, APriceConversionTriesARowOutQuietly) {
  Fill(1);
  for (auto [field, text] : {std::pair{100, "1"}, {36, "m1"}, {38, "1"}, {40, "60000000"}, {44, "m2"}, {46, "1"},
                             {48, "60000000"}, {7, "1"}})
    Set(1, field, text);
  view_->RecalcRow();
  const std::vector<std::string> before = Rows();
  Range(&CDovView::OnGyouTankaHenkan, "行単位で単価を変換します", 1, 1, [&] {
    dialogs_.Expect(IDD_GYOU_TANKA).SetText(IDC_FACTOR, "100").Ok();
    prompter_.Expect(Answer::kOk, "実行した場合、１回のみ元に作業前に戻ります");
    prompter_.Expect(Answer::kOk, "項目 1 の 1 行目の変換結果が桁数を超えるので変換しません。");
  });
  EXPECT_EQ(Rows(), before);
}

TEST_F(BulkTest, RangeCommandRefusalsChangeNoRow) {
  Fill(3);
  Set(1, 7, "3");
  const std::vector<std::string> before = Rows();
  // Cancel in the dialog, at the confirmation, and an end past the item.
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).Cancel();
  });
  ExpectIdle();
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).SetText(IDC_FACTOR, "2").Ok();
    prompter_.Expect(Answer::kCancel, "選択した行の数量を変換します");
  });
  ExpectIdle();
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).SetText(IDC_END, "4").SetText(IDC_FACTOR, "2").Ok();
    prompter_.Expect(Answer::kOk, "終了行が項目の行数を超えています");
  });
  ExpectIdle();
  EXPECT_EQ(F(1, 7), "       3");
  EXPECT_EQ(Sel().UndoAvailable, 0);
  // An end before the start works on no row (the snapshot is still taken).
  Range(&CDovView::OnSuuHenkan, "行単位で数量を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_SUU_HENKAN).SetText(IDC_START, "2").SetText(IDC_END, "1").SetText(IDC_FACTOR, "2").Ok();
    prompter_.Expect(Answer::kOk, "選択した行の数量を変換します");
  });
  ExpectIdle();
  EXPECT_EQ(F(1, 7), "       3");
  EXPECT_EQ(Sel().UndoAvailable, 1);
  // It stored nothing new: no change to take back, and 元に戻す says so.
  prompter_.Expect(Answer::kOk, "元に戻せる操作がありません");
  view_->OnEditUndo();
  // Cancel at the prompt: no selection.
  prompter_.Expect(Answer::kCancel, "行単位で数量を変換します");
  view_->OnSuuHenkan();
  ExpectIdle();
  EXPECT_EQ(T(1, 5), "r1");
  EXPECT_EQ(Rows().size(), before.size());
}

// ---------------------------------------------------------------- 行を選択して単価変換

TEST_F(BulkTest, PriceConversionConvertsFromTheKeptPriceAndFactorOneRestores) {
  Fill(2);
  Set(1, 13, "1000");
  auto run = [&](const char* factor) {
    Range(&CDovView::OnGyouTankaHenkan, "行単位で単価を変換します", 1, 2, [&] {
      dialogs_.Expect(IDD_GYOU_TANKA).ExpectText(IDC_REMARK, "見積価格ｘ").SetText(IDC_FACTOR, factor).Ok();
      prompter_.Expect(Answer::kOk, "実行した場合、１回のみ元に作業前に戻ります");
    });
    ExpectIdle();
  };
  const std::vector<std::string> before = Rows();
  run("1.1");
  EXPECT_EQ(F(1, 13), "      1100");
  EXPECT_EQ(F(1, 35), "      1000");
  EXPECT_EQ(F(1, 31), "1.1000");
  EXPECT_EQ(T(1, 20), "見積価格ｘ1.1000");
  EXPECT_EQ(T(1, 42), "見積価格ｘ1.1000");
  // A row without a price: remark and factor only.
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[1], 13));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[1], 35));
  EXPECT_EQ(T(2, 20), "見積価格ｘ1.1000");
  EXPECT_EQ(F(2, 31), "1.1000");
  run("1.2");
  EXPECT_EQ(F(1, 13), "      1200");  // from the kept 1000, not from 1100
  EXPECT_EQ(F(1, 35), "      1000");
  run("1");
  EXPECT_EQ(F(1, 13), "      1000");
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 35));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 31));
  EXPECT_EQ(dov::AppGlobals.ConversionScratch, J("見積価格ｘ1.0000"));
  // Undo goes back to before the last run only.
  Set(1, 13, "1000");
  run("1.5");
  view_->OnEditUndo();
  EXPECT_EQ(F(1, 13), "      1000");
  (void)before;
}

TEST_F(BulkTest, PriceConversionOfAFlaggedRowConvertsItsMaterialLines) {
  Fill(1);
  Set(1, 100, "1");
  Set(1, 36, "m1");
  Set(1, 38, "1");
  Set(1, 40, "100");
  Set(1, 44, "m2");
  Set(1, 46, "2");
  Set(1, 48, "200");
  Range(&CDovView::OnGyouTankaHenkan, "行単位で単価を変換します", 1, 1, [&] {
    dialogs_.Expect(IDD_GYOU_TANKA).SetText(IDC_FACTOR, "2").Ok();
    prompter_.Expect(Answer::kOk, "実行した場合、１回のみ元に作業前に戻ります");
  });
  EXPECT_EQ(F(1, 40), "       200");
  EXPECT_EQ(F(1, 35), "       100");
  EXPECT_EQ(F(1, 48), "       400");
  EXPECT_EQ(F(1, 43), "       200");
  EXPECT_EQ(T(1, 50), "見積価格ｘ2.0000");
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 13), 1000);  // the material subtotal: 200 + 2 x 400
}

// Rows that read 掛率 as their rate (経費1 at 10 %, 経費2 at 5 %, 消費税 at 8 %)
// keep it through 行を選択して単価変換 x 1.5 and its undoing x 1, and their amounts
// follow the rows above them; the priced row notes the factor, then gives it back.
TEST_F(BulkTest, APriceConversionLeavesTheRateOfRowsThatReadItAsTheirRate) {
  Fill(4);
  Set(1, 7, "10");
  Set(1, 13, "1000");
  const std::pair<int, const char*> rated[] = {{2, "4"}, {3, "5"}, {4, "13"}};
  const char* rates[] = {"0.1", "0.05", "0.08"};
  for (int k = 0; k < 3; ++k) {
    Set(rated[k].first, 33, rated[k].second);
    Set(rated[k].first, 31, rates[k]);
  }
  view_->RecalcItem();
  auto run = [&](const char* factor) {
    Range(&CDovView::OnGyouTankaHenkan, "行単位で単価を変換します", 1, 4, [&] {
      dialogs_.Expect(IDD_GYOU_TANKA).SetText(IDC_FACTOR, factor).Ok();
      prompter_.Expect(Answer::kOk, "実行した場合、１回のみ元に作業前に戻ります");
    });
    ExpectIdle();
  };
  // The amounts: the priced row's, then each rate times the rows above it.
  auto expectRates = [&](const char* noted, const std::vector<double>& amounts) {
    EXPECT_EQ(F(1, 31), noted);
    const std::vector<std::string> rows = Rows();
    for (int r = 1; r <= 4; ++r) {
      SCOPED_TRACE(r);
      const std::string& row = rows[static_cast<size_t>(r - 1)];
      if (r > 1) {
        EXPECT_EQ(RowRecord::Get(row, 31), dov::Format("%6s", rates[r - 2]));
      }
      EXPECT_EQ(RowRecord::Number(row, 17), amounts[static_cast<size_t>(r - 1)]);
    }
  };
  run("1.5");
  expectRates("1.5000", {15000, 1500, 825, 1386});
  EXPECT_EQ(T(2, 20), "見積価格ｘ1.5000");
  run("1");
  expectRates("      ", {10000, 1000, 550, 924});
}

// A 材料を合計 row converted x 1.5 (its one material 4,280.1, so 6,420.15) takes
// the material subtotal as its 単価 as typing it would write it, whatever the
// composite rounding and 桁の丸め: never cut to its whole part.
TEST_F(BulkTest, APriceConversionWritesASummedRowsSubtotalAsTyped) {
  for (const auto& [rounding, digits] : {std::pair{1, 3}, std::pair{2, 3}, std::pair{3, 3}, std::pair{1, 0}}) {
    SCOPED_TRACE(rounding);
    doc_->CompositeRounding = rounding;
    doc_->MarumeDigits = digits;
    Fill(1);
    for (auto [field, text] : {std::pair{100, "1"}, {36, "m1"}, {38, "1"}, {40, "4280.1"}, {7, "1"}}) Set(1, field, text);
    for (int f : {13, 20, 31, 35, 42}) Set(1, f, "");
    view_->RecalcItem();
    Range(&CDovView::OnGyouTankaHenkan, "行単位で単価を変換します", 1, 1, [&] {
      dialogs_.Expect(IDD_GYOU_TANKA).SetText(IDC_FACTOR, "1.5").Ok();
      prompter_.Expect(Answer::kOk, "実行した場合、１回のみ元に作業前に戻ります");
    });
    EXPECT_EQ(F(1, 40), "   6420.15");
    EXPECT_EQ(F(1, 13), "   6420.15");
  }
}

// ---------------------------------------------------------------- labour conversions

TEST_F(BulkTest, RenovationScalesLabourFactorsAndNotesTheFactor) {
  Fill(2);
  Set(1, 21, "0.25");
  Set(1, 93, "1");
  Set(1, 20, "old");
  Set(2, 20, "keep");
  Range(&CDovView::OnKaisyuuRoumu, "行単位で単価を変換します", 1, 2, [&] {
    dialogs_.Expect(IDD_KAISYUU).ExpectText(IDC_FACTOR, "1.2").ExpectText(IDC_REMARK, "改修歩掛けｘ").Ok();
    prompter_.Expect(Answer::kOk, "実行した場合、１回のみ元に作業前に戻ります");
  });
  EXPECT_EQ(F(1, 21), "0.3000");
  EXPECT_EQ(T(1, 20), "改修歩掛けｘ1.20");
  EXPECT_EQ(T(1, 42), "old");
  EXPECT_EQ(F(1, 100), "2");
  EXPECT_EQ(T(2, 20), "keep");  // no labour factor: unchanged
  EXPECT_EQ(view_->currentField, 3);
  ExpectIdle();
  view_->OnEditUndo();
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 21), 0.25);
}

// The labour-factor format, and whether a scaled factor goes in: every integer
// digit kept, and not written as 0.
TEST(LabourFactorText, DependsOnSizeAndRounding) {
  EXPECT_FALSE(dov::LabourFactorFits(0.00004, 1));
  EXPECT_FALSE(dov::LabourFactorFits(0.00009, 1));
  EXPECT_TRUE(dov::LabourFactorFits(0.00005, 3));
  EXPECT_FALSE(dov::LabourFactorFits(1000000, 1));
  EXPECT_EQ(dov::LabourFactorText(1.234567, 1), "1.2345");
  EXPECT_EQ(dov::LabourFactorText(1.234567, 3), "1.2346");
  EXPECT_EQ(dov::LabourFactorText(10, 1), "10.000");
  EXPECT_EQ(dov::LabourFactorText(10, 3), "10.000");
  EXPECT_EQ(dov::LabourFactorText(100, 1), "100.00");
  EXPECT_EQ(dov::LabourFactorText(100, 3), "100.00");
  EXPECT_EQ(dov::LabourFactorText(0.3, 1), "0.3000");
}

// The prices of a row are converted whole or not at all: one product too wide for
// its field, or so small it would read 0, leaves every price of the row as it
// was; a product that reads as the price stands leaves its bytes.
TEST(ScalePriceFields, ConvertsARowWholeOrNotAtAll) {
  using Prices = std::vector<std::pair<int, const char*>>;
  using Fit = dov::FigureFit;
  const struct {
    const char* what;
    Prices before;
    double factor;
    Prices after;  // empty: refused, the row unchanged
    Fit fit = Fit::kFits;
  } cases[] = {
      {"every price fits", {{13, "1000"}, {14, "999"}, {40, "7"}, {89, "250"}}, 1.2,
       {{13, "      1200"}, {14, "    1198.8"}, {40, "       8.4"}, {89, "       300"}}},
      {"the widest that fits", {{13, "999999999"}, {14, "1"}}, 10, {{13, "9999999990"}, {14, "        10"}}},
      {"the last price too wide", {{13, "1000"}, {48, "999"}, {89, "999999999"}}, 20, {}, Fit::kTooWide},
      {"the first price too wide", {{13, "9000000000"}, {14, "5"}, {40, "5"}}, 2, {}, Fit::kTooWide},
      {"a price too small", {{13, "1000"}, {14, "0.0000001"}}, 0.001, {}, Fit::kTooSmall},
      {"factor 0 blanks every price", {{13, "9999999999"}, {56, "12"}}, 0,
       {{13, "          "}, {56, "          "}}},
      {"factor 1 keeps every byte", {{13, "12.50"}, {14, "007"}, {40, "1.0"}, {89, "12."}}, 1,
       {{13, "     12.50"}, {14, "       007"}, {40, "       1.0"}, {89, "       12."}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string row = RowRecord::Blank();
    RowRecord::SetText(row, 5, "name");
    for (const auto& [field, price] : c.before) RowRecord::SetRight(row, field, price);
    std::string expected = row;
    for (const auto& [field, price] : c.after) RowRecord::SetRaw(expected, field, price);
    EXPECT_EQ(dov::ScalePriceFields(row, c.factor), c.fit);
    EXPECT_EQ(row, expected);
  }
}

// The figure rules of every conversion: a product goes in as typing it into its
// field would; one that reads as the field reads now (the factor 1) leaves the
// field's bytes as typed; one whose whole part does not fit is too wide, one
// that would read 0 too small, and either leaves the field. A labour factor keeps
// its bytes alike, and one that would read 0 is too small.
TEST(WriteConvertedFigure, WritesAsTypingAndLeavesAFigureThatReadsTheSame) {
  using Fit = dov::FigureFit;
  const struct {
    int field;  // 7: 8 wide; 13: 10 wide
    const char* before;
    double product;
    const char* after;
    Fit fit = Fit::kFits;
  } cases[] = {
      {7, "12.50", 12.5, "   12.50"},
      {7, "007", 7, "     007"},
      {7, "1.0", 1, "     1.0"},
      {7, "12.", 12, "     12."},
      {13, "-3.20", -3.2, "     -3.20"},
      {7, "12.5", 18.75, "   18.75"},
      {7, "12345.67", 12345.67 * 1.5, "18518.51"},
      {13, "", 6420.15, "   6420.15"},
      {13, "1234", 1234 * 1.1, "    1357.4"},
      {7, "0.0001", 0.0001 * 0.001, "  0.0001", Fit::kTooSmall},
      {7, "-0.0001", -0.0001 * 0.001, " -0.0001", Fit::kTooSmall},
      {7, "99999999", 99999999 * 1.5, "99999999", Fit::kTooWide},
      {13, "9999999999", 9999999999 * 1.1, "9999999999", Fit::kTooWide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + std::to_string(c.product));
    std::string row = RowRecord::Blank();
    RowRecord::SetRight(row, c.field, c.before);
    EXPECT_EQ(dov::WriteConvertedFigure(row, c.field, c.product), c.fit);
    EXPECT_EQ(RowRecord::Get(row, c.field), c.after);
  }
  auto factors = [] {
    std::string row = RowRecord::Blank();
    RowRecord::SetRight(row, 21, "0.25");
    RowRecord::SetRight(row, 22, "1.5");
    return row;
  };
  std::string row = factors();
  EXPECT_EQ(dov::ConvertRowRenovation(row, 1, "r", 1), Fit::kFits);
  EXPECT_EQ(RowRecord::Get(row, 21), "  0.25");
  EXPECT_EQ(RowRecord::Get(row, 22), "   1.5");
  row = factors();
  EXPECT_EQ(dov::ConvertRowRenovation(row, 0.0001, "r", 1), Fit::kTooSmall);
  row = factors();
  EXPECT_EQ(dov::ConvertRowRenovation(row, 1000000, "r", 1), Fit::kTooWide);
}

TEST_F(BulkTest, RemovalConversionClearsPricesAndScalesFactors) {
  Fill(2);
  Set(1, 13, "1000");
  Set(1, 21, "0.250");
  Set(1, 93, "1");
  Set(1, 23, "5");
  Set(1, 29, "3");
  Set(1, 19, "x");
  Set(1, 42, "y");
  const std::vector<std::string> before = Rows();
  Range(&CDovView::OnTekkyoBukake, "行単位で労務費を撤去・再使用", 1, 2, [&] {
    dialogs_.Expect(IDD_TEKKYO).SetText(IDC_REMOVAL_RATE, "0.20").Ok();
    prompter_.Expect(Answer::kOk, "材料単価、付属品、雑材を消去して");
  });
  EXPECT_EQ(F(1, 21), "0.0500");
  EXPECT_EQ(T(1, 101), "歩掛 0.250人x 撤去掛率0.2");
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 13));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 23));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 19));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 42));
  EXPECT_EQ(T(1, 20), "撤去");
  EXPECT_EQ(F(1, 29), "0.20");
  EXPECT_EQ(F(1, 27), "  1.0");
  EXPECT_EQ(doc_->settingsImage.substr(123, 4), "0.20");
  EXPECT_EQ(ReadFileBytes(doc_->settingsPath).substr(123, 4), "0.20");
  ExpectIdle();
  view_->OnEditUndo();
  EXPECT_EQ(Rows(), before);

  // With 撤去(再使用)+取付 and a reuse kind.
  Range(&CDovView::OnTekkyoBukake, "行単位で労務費を撤去・再使用", 1, 1, [&] {
    dialogs_.Expect(IDD_TEKKYO)
        .Click(IDC_WITH_FITTING)  // a click puts back what the dialog last read...
        .SetText(IDC_KIND, U(dov::TekkyoKindTable()[6]))  // ...so the kind comes after
        .SetText(IDC_REMOVAL_RATE, "0.20")
        .Ok();
    prompter_.Expect(Answer::kOk, "材料単価、付属品、雑材を消去して");
  });
  EXPECT_EQ(F(1, 21), "0.3500");
  EXPECT_EQ(T(1, 101), "歩掛 0.250人x(1+撤去掛率0.4)");
  EXPECT_EQ(T(1, 20), "撤去(再使用)+再取付");
  view_->OnEditUndo();
}

// The rate chosen in an estimate that never read its settings file (a folder
// as it opened, a file again since): the rate goes into the settings file in
// force, every other code of it kept, and the estimate computes with that file.
TEST_F(BulkTest, ARemovalRateInAnEstimateThatNeverReadItsSettingsKeepsTheFileInForce) {
  const std::string stt = TempPath("設定.stt");
  std::string inForce = ReadFileBytes(J(stt));
  std::filesystem::remove(stt);
  std::filesystem::create_directory(stt);
  prompter_.Expect(Answer::kOk, "行はファイルの金額のままにします。");
  grid_.reset();
  grid_ = std::make_unique<OpenGrid>();
  doc_ = grid_->doc.get();
  view_ = grid_->view.get();
  ASSERT_EQ(doc_->EnzanCodeSet[dov::Subtotal], 0) << "the codes the estimate never read";
  std::filesystem::remove(stt);
  inForce.replace(123, 4, "0.15");
  WriteFileBytes(stt, inForce);
  Fill(1);
  Range(&CDovView::OnTekkyoBukake, "行単位で労務費を撤去・再使用", 1, 1, [&] {
    dialogs_.Expect(IDD_TEKKYO).ExpectText(IDC_REMOVAL_RATE, "0.15").SetText(IDC_REMOVAL_RATE, "0.20").Ok();
    prompter_.Expect(Answer::kOk, "材料単価、付属品、雑材を消去して");
  });
  EXPECT_EQ(ReadFileBytes(J(stt)), inForce.replace(123, 4, "0.20"));
  EXPECT_EQ(doc_->settingsImage, inForce);
  EXPECT_EQ(doc_->EnzanCodeSet.codes, dov::DecodeSettingsRecord(inForce).codes.codes);
}

TEST_F(BulkTest, RemovalConversionRefusals) {
  Fill(1);
  Set(1, 21, "0.250");
  Set(1, 93, "1");
  const std::vector<std::string> before = Rows();
  struct Case {
    const char* rate;
    bool fitting;
    const char* message;
  } cases[] = {{"0.50", false, "0.12～0.30の範囲外です"},
               {"0.2", false, "0.10 等4文字で再入力してください"},
               {"0.2x", false, "0.10 等4文字で再入力してください"},
               {"0.20", true, "工種が 再使用 になっていません"}};
  for (const Case& c : cases) {
    Range(&CDovView::OnTekkyoBukake, "行単位で労務費を撤去・再使用", 1, 1, [&] {
      auto& script = dialogs_.Expect(IDD_TEKKYO);
      if (c.fitting) script.Click(IDC_WITH_FITTING);
      script.SetText(IDC_REMOVAL_RATE, c.rate).Ok();
      if (c.fitting) prompter_.Expect(Answer::kOk, "材料単価、付属品、雑材を消去して");
      prompter_.Expect(Answer::kOk, c.message);
    });
    ExpectIdle();
    EXPECT_EQ(F(1, 21), RowRecord::Get(before[0], 21)) << c.message;
  }
  // The rate was saved at each OK, the refused ones too.
  EXPECT_EQ(doc_->settingsImage.substr(123, 4), "0.20");
}

// ---------------------------------------------------------------- field clearing

TEST_F(BulkTest, LabourToRemarkClearingResetsSupply) {
  Fill(2);
  Set(1, 27, "1.5");
  Set(1, 21, "0.2");
  Set(1, 93, "1");
  Set(1, 98, "0.3");
  Set(1, 95, "1");
  Set(1, 20, "r");
  Set(1, 101, "lr");
  Set(2, 27, "");
  Range(&CDovView::OnBukakeBikou2Delete, "行単位でデーターの歩掛け～備考2を削除します", 1, 2, [&] {
    dialogs_.Expect(IDD_BIKOU2DEL).ExpectText(IDC_ROW_FROM, "1").Ok();
    prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
  });
  EXPECT_EQ(F(1, 27), "  1.0");
  EXPECT_EQ(F(2, 27), "  1.0");
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 21));
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 98), 0.3);
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 20));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 101));
  EXPECT_EQ(Sel().UndoAvailable, 0);
  ExpectIdle();
}

TEST_F(BulkTest, Remark2DeletionClearsEveryItemAndKeepsTheCurrentOne) {
  Fill(2, "a");
  Set(1, 20, "x");
  Set(2, 42, "y");
  doc_->currentItem = 2;
  doc_->itemCount = 2;
  doc_->LoadItemRows();
  Fill(1, "b");
  Set(1, 20, "z");
  Set(1, 101, "w");
  Set(1, 19, "keep");
  prompter_.Expect(Answer::kCancel, "備考２と詳細の備考を消去します");
  view_->OnBikou2Delete();
  EXPECT_EQ(T(1, 20), "z");
  prompter_.Expect(Answer::kOk, "備考２と詳細の備考を消去します");
  view_->OnBikou2Delete();
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 20));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 101));
  EXPECT_EQ(T(1, 19), "keep");
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 20));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[1], 42));
}

TEST_F(BulkTest, AlwaysCompositeDisplayOnlyReports) {
  Fill(2);
  const std::vector<std::string> before = Rows();
  dialogs_.Expect(IDD_FUKU_HYOUJI).ExpectText(IDC_START, "1").Ok();
  prompter_.Expect(Answer::kOk, "この機能は現在使用できません");
  view_->OnFukuHyouji();
  dialogs_.Expect(IDD_FUKU_HYOUJI).SetText(IDC_END, "3").Ok();
  prompter_.Expect(Answer::kOk, "入力された数値が大きすぎます");
  view_->OnFukuHyouji();
  EXPECT_EQ(Sel().RangeEndRow, 3);
  EXPECT_EQ(Rows(), before);
}

// ---------------------------------------------------------------- 単価ｺﾋﾟｰ

TEST_F(BulkTest, PriceCopyPastesPricesOntoLaterRowsAndUndoes) {
  Fill(4);
  Set(1, 13, "100");
  Set(2, 13, "200");
  Set(2, 20, "two");
  Set(3, 13, "300");
  const std::vector<std::string> before = Rows();
  Range(&CDovView::OnTankaCopy, "行単位でデーターをコピーします", 1, 2, [&] {
    dialogs_.Expect(IDD_TANKA_COPY).Ok();
    prompter_.Expect(Answer::kOk, "コピー・移動したい場所にカーソルを移動して");
  });
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kTankaCopy], 1);
  EXPECT_EQ(RowRecord::Trimmed(dov::AppGlobals.DovRowClipboard[1], 5), "r2");
  EXPECT_EQ(dov::AppGlobals.DovRowClipboard[2], "");
  At(3);
  view_->OnEditPaste();
  EXPECT_EQ(F(3, 13), "       100");
  EXPECT_EQ(F(4, 13), "       200");
  EXPECT_EQ(T(4, 20), "two");
  EXPECT_EQ(T(4, 5), "r4");
  ExpectIdle();
  view_->OnEditUndo();
  EXPECT_EQ(Rows(), before);
}

// ---------------------------------------------------------------- CSV import

TEST_F(BulkTest, CsvImportArmsThePasteAndUndoes) {
  Fill(2);
  const std::vector<std::string> before = Rows();
  WriteFileBytes(TempPath("in.csv"), "c1,s,2,m,300,note\r\nc2,t,\"1,000\",m,50,\r\n");
  dialogs_.Expect(IDD_TEXTREAD)
      .ExpectText(1015, "01")
      .ExpectText(1020, "06")
      .SetText(IDC_PATH, TempPath("in.csv"))
      .SetText(IDC_CATEGORY, "7")
      .Ok();
  prompter_.Expect(Answer::kOk, "表計算ソフト等で作成したCSVファイルを読み込みします");
  prompter_.Expect(Answer::kOk, "コピーしたい場所にカーソルを移動して");
  view_->OnCsvRead();
  EXPECT_EQ(view_->CsvPastePending, 1);
  EXPECT_EQ(Sel().RangeRowCount, 2);  // every line of the file
  At(2);
  view_->OnEditPaste();
  std::vector<std::string> names;
  for (int r = 1; r <= doc_->rowsInItem; ++r) names.push_back(T(r, 5));
  EXPECT_EQ(names, (std::vector<std::string>{"r1", "c1", "c2", "r2"}));
  EXPECT_EQ(F(3, 7), "    1000");
  EXPECT_EQ(F(2, 33), "   7");
  EXPECT_EQ(T(2, 36), "c1");  // the detail flag starts ticked
  view_->OnEditUndo();
  EXPECT_EQ(Rows(), before);

  // A missing file: the message, nothing armed.
  dialogs_.Expect(IDD_TEXTREAD).SetText(IDC_PATH, TempPath("none.csv")).Ok();
  prompter_.Expect(Answer::kOk, "表計算ソフト等で作成したCSVファイルを読み込みします");
  prompter_.Expect(Answer::kOk, "ファイルが存在しません。読み込みを中止します。");
  view_->OnCsvRead();
  EXPECT_EQ(view_->CsvPastePending, 0);
  // Cancel at the last prompt: the rows wait in the clipboard, nothing is armed.
  dialogs_.Expect(IDD_TEXTREAD).SetText(IDC_PATH, TempPath("in.csv")).Ok();
  prompter_.Expect(Answer::kOk, "表計算ソフト等で作成したCSVファイルを読み込みします");
  prompter_.Expect(Answer::kCancel, "コピーしたい場所にカーソルを移動して");
  view_->OnCsvRead();
  EXPECT_EQ(view_->CsvPastePending, 0);
  EXPECT_EQ(RowRecord::Trimmed(dov::AppGlobals.DovRowClipboard[0], 5), "c1");
}

// ---------------------------------------------------------------- 単価入替

TEST_F(BulkTest, PriceReplacementTakesTheFirstMatchingMasterRow) {
  Fill(3);
  Set(1, 13, "100");
  Set(2, 13, "100");
  Set(2, 29, "3");
  Set(2, 19, "gone");
  std::string m1 = MasterRow(1, 1, "r1");
  RowRecord::SetRight(m1, 13, "500");
  RowRecord::SetRight(m1, 29, "2");
  RowRecord::SetText(m1, 20, "from master");
  std::string m2 = m1;
  RowRecord::SetRight(m2, 13, "999");  // the same key later: not used
  std::string m3 = MasterRow(2, 1, "r2");
  RowRecord::SetText(m3, 36, "other");  // differs in a material line name

  prompter_.Expect(Answer::kOk, "材料単価を表示中のマスターファイルのものに変換します");
  prompter_.Expect(Answer::kOk, "マスターファイルが表示されていないので単価入替できません");
  view_->OnTankaIrekae();
  EXPECT_EQ(F(1, 13), "       100");
  dov::MstDoc master;  // the open master
  const std::string rows[] = {m1, m2, m3};
  for (size_t i = 0; i < 3; ++i) master.Rows[i] = rows[i];
  master.RowCount = 3;
  master.RebuildRowIndex();
  master.CurCategory = 1;
  master.LoadCategoryRows();
  prompter_.Expect(Answer::kCancel, "材料単価を表示中のマスターファイルのものに変換します");
  view_->OnTankaIrekae();
  EXPECT_EQ(F(1, 13), "       100");
  prompter_.Expect(Answer::kOk, "材料単価を表示中のマスターファイルのものに変換します");
  prompter_.Expect(Answer::kOk, "複合計算モードに設定されています");
  view_->OnTankaIrekae();
  EXPECT_EQ(F(1, 13), "       500");
  EXPECT_EQ(F(1, 29), "   2");
  EXPECT_EQ(T(1, 20), "from master");
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[1], 13));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[1], 19));
  EXPECT_EQ(F(2, 29), "   3");  // kept without a match
}

// ---------------------------------------------------------------- 合計入力

class GoukeiTest : public BulkTest {
 protected:
  void SetUp() override {
    BulkTest::SetUp();
    std::string expense = MasterRow(4, 2, "諸経費");
    RowRecord::SetText(expense, 11, J("式"));
    RowRecord::SetRight(expense, 31, "10.0");
    masterPath_ = TempPath("m.mst");
    WriteMaster(masterPath_, {MasterRow(4, 1, "head"), expense});
    dov::AppProfile().WriteString("Master_Section", "Master_Dat", masterPath_);
    Fill(2);
    At(2);
  }
  std::string masterPath_;
};

TEST_F(GoukeiTest, TotalAndExpenseRowsAreInsertedAtTheCursor) {
  dialogs_.Expect(IDD_GOUKEI).ExpectText(IDC_SHOU_LABEL, "　　計　　").Ok();
  view_->OnGoukeiInput();
  ASSERT_EQ(doc_->rowsInItem, 3);
  EXPECT_EQ(F(2, 33), "0010");  // the 小計 code
  EXPECT_EQ(F(2, 34), "9999");
  EXPECT_EQ(T(2, 5), "　　計　　");
  EXPECT_EQ(T(3, 5), "r2");

  dialogs_.Expect(IDD_GOUKEI).ExpectText(IDC_EXPENSE_NAME, "諸経費").ExpectText(IDC_EXPENSE_RATE, "  10.0").Click(IDC_EXPENSE_OK);
  At(1);
  view_->OnGoukeiInput();
  ASSERT_EQ(doc_->rowsInItem, 4);
  EXPECT_EQ(F(1, 33), "0004");
  EXPECT_EQ(F(1, 34), "0002");
  EXPECT_EQ(T(1, 5), "諸経費");
  EXPECT_EQ(F(1, 31), "  10.0");
  EXPECT_EQ(T(1, 11), "式");

  // A label longer than 10 bytes gives its first 10; Cancel inserts nothing.
  dialogs_.Expect(IDD_GOUKEI).SetText(IDC_SOU_LABEL, "総合計金額欄").Click(IDC_SOU_OK);
  view_->OnGoukeiInput();
  EXPECT_EQ(T(1, 5), "総合計金額");
  EXPECT_EQ(F(1, 33), "0008");
  dialogs_.Expect(IDD_GOUKEI).Cancel();
  view_->OnGoukeiInput();
  EXPECT_EQ(doc_->rowsInItem, 5);
  // No tax template in this master: reported, nothing inserted.
  dialogs_.Expect(IDD_GOUKEI).Click(IDC_TAX_OK);
  prompter_.Expect(Answer::kOk, "マスターファイルに該当する行がないので");
  view_->OnGoukeiInput();
  EXPECT_EQ(doc_->rowsInItem, 5);
}

TEST_F(GoukeiTest, AnOldMasterLeavesTheExpenseLineEmpty) {
  WriteMaster(masterPath_, {std::string(1200, ' ').replace(0, 8, "00040002")});
  prompter_.Expect(Answer::kOk, "旧ファイルの可能性がある");
  dialogs_.Expect(IDD_GOUKEI).ExpectText(IDC_EXPENSE_NAME, "").Cancel();
  view_->OnGoukeiInput();
  EXPECT_EQ(doc_->rowsInItem, 2);
}

// ---------------------------------------------------------------- 単価表NO

TEST_F(BulkTest, UnitPriceTableNumbersAreSharedByEqualRows) {
  Fill(4);
  for (int r : {1, 2, 3}) {
    Set(r, 21, r == 2 ? "0.2" : "0.1");
    Set(r, 93, "1");
  }
  Set(2, 5, "b");
  Set(3, 5, "r1");  // the same table key as row 1
  Set(4, 5, "r1");  // not flagged, and its composite price differs: no number
  dialogs_.Expect(IDD_TANKA_NO).ExpectText(IDC_PREFIX, "").SetText(IDC_PREFIX, "単価表-").Ok();
  prompter_.Expect(Answer::kOk, "単価表ＮＯを入れます");
  view_->OnTankaNoWrite();
  EXPECT_EQ(T(1, 19), "単価表-1");
  EXPECT_EQ(T(2, 19), "単価表-2");
  EXPECT_EQ(T(3, 19), "単価表-1");
  EXPECT_EQ(T(4, 19), "");
  // A later run continues after the highest number with the prefix found.
  AppendRow(*doc_, "c");
  Set(5, 98, "0.5");
  Set(5, 95, "1");
  dialogs_.Expect(IDD_TANKA_NO).ExpectText(IDC_PREFIX, "単価表-").Ok();
  prompter_.Expect(Answer::kOk, "単価表ＮＯを入れます");
  view_->OnTankaNoWrite();
  EXPECT_EQ(T(5, 19), "単価表-3");
  // Renumbering from 1; Cancel at the question changes nothing.
  Set(1, 19, "単価表-9");
  dialogs_.Expect(IDD_TANKA_NO).Check(IDC_RENUMBER).Ok();
  prompter_.Expect(Answer::kCancel, "単価表ＮＯを入れます");
  view_->OnTankaNoWrite();
  EXPECT_EQ(T(1, 19), "単価表-9");
  dialogs_.Expect(IDD_TANKA_NO).Check(IDC_RENUMBER).Ok();
  prompter_.Expect(Answer::kOk, "単価表ＮＯを入れます");
  view_->OnTankaNoWrite();
  EXPECT_EQ(T(1, 19), "単価表-1");
  EXPECT_EQ(T(2, 19), "単価表-2");
  EXPECT_EQ(T(5, 19), "単価表-3");
}

// ---------------------------------------------------------------- 単価変換削除

class TankaHenkanTest : public BulkTest {
 protected:
  void SetUp() override {
    BulkTest::SetUp();
    const std::string path = TempPath("cat.mst");
    WriteMaster(path, {MasterRow(5, 1, "five"), MasterRow(6, 1, "six"), MasterRow(8, 1, "eight")});
    dov::AppProfile().WriteString("Master_Section", "Master_Dat", path);
    Fill(2);
    Set(1, 33, "6");
    Set(1, 13, "1000");
    Set(1, 40, "500");
    Set(2, 13, "1000");  // 分類 0: never converted
    doc_->itemCount = 2;
    doc_->currentItem = 2;
    doc_->LoadItemRows();
    Fill(1, "b");
    Set(1, 33, "5");
    Set(1, 13, "300");
    doc_->currentItem = 1;
    doc_->LoadItemRows();
    At(1);
  }
  // Tree handles: 1 the root, then category c at c + 1 (categories 1 to 8).
  // refusal: the message instead of the confirmation; report: one after it.
  void Run(int firstHandle, int lastHandle, const char* factor, bool all, const char* refusal = nullptr,
           const char* report = nullptr) {
    prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
    dialogs_.Expect(IDD_BUN_SERECT).DoubleClick(IDC_CATEGORY_TREE, firstHandle).DoubleClick(IDC_CATEGORY_TREE, lastHandle).Ok();
    auto& d = dialogs_.Expect(IDD_TANKA_HENKAN).SetText(IDC_FACTOR, factor);
    if (all) d.Check(IDC_TANKA_ALL);
    d.Ok();
    prompter_.Expect(Answer::kOk, refusal ? refusal : "実行すると元には戻りません。よろしいですか");
    if (report) prompter_.Expect(Answer::kOk, report);
    view_->OnTankaHenkan();
    EXPECT_EQ(Sel().TankaHenkanActive, 0);
  }
};

TEST_F(TankaHenkanTest, ConvertsThePricesOfTheChosenCategories) {
  Run(7, 7, "1.08", false);  // category 6 in item 1
  EXPECT_EQ(F(1, 13), "      1080");
  EXPECT_EQ(F(1, 40), "       540");
  EXPECT_EQ(F(2, 13), "      1000");
  EXPECT_EQ(doc_->currentItem, 1);
  Run(6, 9, "0", true);  // categories 5 to 8, every item: deleted
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 13));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 40));
  EXPECT_EQ(F(2, 13), "      1000");
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 13));
}

// A row with one price that would grow too wide keeps every price; the other rows
// are converted, and the message names each such row by its item and row.
TEST_F(TankaHenkanTest, ARowWithAPriceTooWideKeepsAllItsPrices) {
  auto prices = [&](int item, int r) {
    doc_->currentItem = item;
    doc_->LoadItemRows();
    std::vector<std::string> p;
    for (int f : dov::kPriceFieldSet) p.push_back(F(r, f));
    return p;
  };
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  Set(1, 89, "1000000000");  // category 5, with 300 in 単価
  const auto item2 = prices(2, 1);
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  Set(2, 33, "6");
  Set(2, 14, "1000000000");  // with 1000 in 単価 and 50 in line 1
  Set(2, 40, "50");
  const auto item1row2 = prices(1, 2);
  At(1);
  // Item 2 is worked first; the message names the rows in the document's order.
  Run(6, 7, "10", true, nullptr, "項目 1 の 2 行目、項目 2 の 1 行目の変換結果が桁数を超えるので変換しません。");
  EXPECT_EQ(prices(1, 2), item1row2);
  EXPECT_EQ(F(1, 13), "     10000");
  EXPECT_EQ(F(1, 40), "      5000");
  EXPECT_EQ(prices(2, 1), item2);
}

// Every item: item 1's row 2 has a price that would grow too wide and keeps its
// prices; item 2's rows each fit x 10 (600,000,000,000 each) but its 小計 would
// pass twelve digits, so every row of item 2 stays as it was. One message says both.
TEST_F(TankaHenkanTest, AnItemWhoseTotalWouldNotFitStaysWhole) {
  // Rows of categories 5 and 6 are plain rows here, 10 the 小計.
  doc_->EnzanCodeSet[dov::EnzanClass::Expense2] = 0;
  doc_->EnzanCodeSet[dov::EnzanClass::ManualExpense] = 0;
  Set(2, 33, "6");
  Set(2, 14, "1000000000");
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  Fill(3, "c");
  for (int r : {2, 3}) {
    Set(r, 33, "5");
    Set(r, 7, "100");
    Set(r, 13, "600000000");
  }
  Set(4, 33, "10");
  view_->RecalcItem();
  doc_->StoreItemRows();
  const std::vector<std::string> item2 = Rows();
  ASSERT_EQ(RowRecord::Number(item2[3], 17), 120000000000.0);
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  At(1);
  view_->RecalcItem();
  const std::string row2 = doc_->WorkingRows[1];
  Run(6, 7, "10", true, nullptr,
      "項目 1 の 2 行目の変換結果が桁数を超えるので変換しません。\n項目 2 の合計が桁数を超えるので変換しません。");
  EXPECT_EQ(F(1, 13), "     10000");
  EXPECT_EQ(doc_->WorkingRows[1], row2);
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  EXPECT_EQ(Rows(), item2);
}

// The tree lists every category up to the highest as an item line: number, 記号,
// 品名 and 規格 of its first row, then both amounts of its last 小計 row (else of
// its first row); an empty category shows its number alone. The estimate's own
// rows are back afterwards.
TEST_F(TankaHenkanTest, TheCategoryTreeListsEachCategoryAsAnItemLine) {
  doc_->EnzanCodeSet[dov::EnzanClass::Subtotal] = 29;
  std::string first = MasterRow(3, 1, "three");
  RowRecord::SetText(first, 3, "A1");
  RowRecord::SetText(first, 6, J("規格"));
  RowRecord::SetRight(first, 17, "900");
  std::string subtotal = MasterRow(3, 3, "sum");
  RowRecord::SetRight(subtotal, 33, "29");
  RowRecord::SetRight(subtotal, 17, "1200");
  RowRecord::SetRight(subtotal, 18, "1300");
  const std::string later = MasterRow(1, 1, "one");
  WriteMaster(dov::AppProfile().GetString("Master_Section", "Master_Dat", ""),
              {first, MasterRow(3, 2, "mid"), subtotal, MasterRow(4, 1, "four"), later});
  auto pad = [](const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); };
  prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
  dialogs_.Expect(IDD_BUN_SERECT)
      .Inspect([&](dov::CDialog& dlg) {
        ASSERT_EQ(dlg.TreeGetCount(IDC_CATEGORY_TREE), 5);
        EXPECT_EQ(dlg.TreeGetItemText(IDC_CATEGORY_TREE, 2), pad("0001    one", 68) + std::string(24, ' '));
        EXPECT_EQ(dlg.TreeGetItemText(IDC_CATEGORY_TREE, 3), pad("0002", 92));
        EXPECT_EQ(dlg.TreeGetItemText(IDC_CATEGORY_TREE, 4),
                  pad(pad("0003A1  three", 38) + J("規格"), 68) + "        1200        1300");
        EXPECT_EQ(dlg.TreeGetItemText(IDC_CATEGORY_TREE, 5), pad("0004    four", 92));
      })
      .DoubleClick(IDC_CATEGORY_TREE, 3)
      .Cancel();  // ends the command: no factor is asked for
  view_->OnTankaHenkan();
  EXPECT_EQ(doc_->itemCount, 2);
  EXPECT_EQ(doc_->currentItem, 1);
  EXPECT_EQ(F(1, 13), "      1000");
  EXPECT_EQ(RowRecord::Int(doc_->WorkingRows[0], 33), 6);
}

TEST_F(TankaHenkanTest, ARangeBackwardsOrAMissingMasterChangesNothing) {
  Run(9, 6, "2", true, "最初の数値をあとの数値より小さく再入力してください");
  EXPECT_EQ(F(1, 13), "      1000");
  dov::AppProfile().WriteString("Master_Section", "Master_Dat", TempPath("none.mst"));
  prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
  prompter_.Expect(Answer::kOk, "を開けませんでした");
  view_->OnTankaHenkan();
  EXPECT_EQ(F(1, 13), "      1000");
  EXPECT_EQ(doc_->rowsInItem, 2);
}

}  // namespace
}  // namespace dovtest
