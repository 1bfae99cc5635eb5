// The row-range conversions of the estimate and the master through the program:
// each product goes in as typing it into its field would, a row whose conversion
// does not fit keeps every field, an item whose 小計 would not fit keeps every
// row, and the message names them.
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "commands/conversion_dialogs.h"
#include "e2e_support.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "master/mst_dialogs.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "res/resource.h"

namespace e2e {
namespace {

using dov::RowRecord;
namespace cids = dov::conversion_ids;

class ConversionsFlowTest : public ProgramTest {
 protected:
  void CtrlS() { Key(Qt::Key_S, Qt::ControlModifier); }
  // Range command `command` of window sub over rows first..last of its current
  // item or category, as a user runs it: the menu item, its prompt answered OK,
  // the first row clicked, Down to the last row and Enter; then the windows that
  // come answered by `then` in order, and no other window.
  void RangeCommand(QMdiSubWindow* sub, int command, const char* prompt, int first, int last,
                    const std::vector<ModalHandler>& then) {
    answers_.ClearSeen();
    ClickIn(sub, 5, first);
    answers_.Next(ClickMessage("OK", QString::fromUtf8(prompt)));
    ASSERT_TRUE(Menu(command));
    ClickIn(sub, 5, first);
    for (int r = first; r < last; ++r) Key(Qt::Key_Down);
    for (const ModalHandler& h : then) answers_.Next(h);
    Key(Qt::Key_Return);
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(answers_.Seen().size(), static_cast<qsizetype>(then.size() + 1))
        << answers_.Seen().join(" | ").toStdString();
  }
  // Window closed as a user closes it (nothing asked), then 上書き保存 from kept.
  void CloseAndSave(QMdiSubWindow* closed, QMdiSubWindow* kept) {
    answers_.ClearSeen();
    ClickCloseButton(closed);
    ASSERT_EQ(Windows(), 1);
    EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
    ClickIn(kept, 5, 1);
    CtrlS();
  }
  static ModalHandler Factor(const char* factor) {
    return InDialog([factor](dov::qt::TemplateDialog& d) {
      if (*factor) TypeInto(d, cids::IDC_FACTOR, factor);
    });
  }
};

// 行を選択して単価変換 x 2 over rows 1 to 3 of item 1: row 2's second material
// price would double past ten digits, so row 2 stays as it was, with no remark or
// factor; rows 1 and 3 are converted.
TEST_F(ConversionsFlowTest, APriceConversionLeavesARowThatWouldNotFitWhole) {
  const std::string file = Path("単価変換.DOV");
  WriteBytes(file, WidePriceEstimateFileBytes());
  ASSERT_TRUE(Open(file));
  FocusGrid();
  CtrlS();
  const std::string before = dovqttest::ReadFile(file);
  const std::string cableBefore = SavedRow(before, "00010002");
  ASSERT_EQ(RowRecord::Number(cableBefore, 48), 6000000000.0);

  answers_.Next(ClickMessage("OK", "行単位で単価を変換"));
  ASSERT_TRUE(Menu(32889));
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { TypeInto(d, cids::IDC_FACTOR, "2"); }));
  answers_.Next(ClickMessage("OK", "１回のみ元に作業前に戻ります"));
  answers_.Next(ClickMessage("OK", "項目 1 の 2 行目の変換結果が桁数を超えるので変換しません。"));
  ClickField(5, 1);
  ClickField(5, 3);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  CtrlS();

  const std::string saved = dovqttest::ReadFile(file);
  const std::string remark = dov::Cp("見積価格ｘ2.0000");
  const std::string board = SavedRow(saved, "00010001"), pipe = SavedRow(saved, "00010003");
  EXPECT_EQ(RowRecord::Number(board, 13), 370000);
  EXPECT_EQ(RowRecord::Number(board, 35), 185000) << "the price first entered is kept";
  EXPECT_EQ(RowRecord::Number(pipe, 13), 370);
  for (const std::string& row : {board, pipe}) {
    EXPECT_EQ(RowRecord::Trimmed(row, 20), remark);
    EXPECT_EQ(RowRecord::Get(row, 31), "2.0000");
  }
  EXPECT_TRUE(SavedRow(saved, "00010002") == cableBefore) << "the row that did not fit was changed";
  EXPECT_EQ(RowRecord::Number(SavedRow(saved, "00010004"), 17),
            370000 + RowRecord::Number(cableBefore, 17) + 370 * 30)
      << "the 小計 follows the rows as they stand";
  EXPECT_TRUE(SavedRow(saved, "00020001") == SavedRow(before, "00020001")) << "item 2 was changed";
  ExpectSettledEstimate(file);
}

// 行を選択して単価変換 x 100 in one window, then 数量変換 x 999 in the other, over
// rows 1 to 4 of item 1: rows 1 and 3 (1,000 and 2,000 式 x 60,000,000) would
// take their 金額 past twelve digits, so both stay as they were, each message
// names both and no message of the calculation comes; rows 2 and 4 are
// converted and the 小計 adds up the rows as they stand. Typing the figure that
// 数量変換 would have written into row 1 says the 金額 is too long.
TEST_F(ConversionsFlowTest, AConversionLeavesARowWhoseAmountWouldPassTwelveDigits) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("金額.DOV", SettledEstimateBytes(LargeAmountsEstimateFileBytes()));
  ASSERT_FALSE(HasFailure());
  const std::string before = dovqttest::ReadFile(file);
  const QString refused = QString::fromUtf8("項目 1 の 1 行目、項目 1 の 3 行目の変換結果が桁数を超えるので変換しません。");
  auto convert = [&](QMdiSubWindow* sub, int command, const char* prompt, const char* confirm, const char* factor) {
    SCOPED_TRACE(prompt);
    answers_.ClearSeen();
    answers_.Next(ClickMessage("OK", prompt));
    ClickIn(sub, 5, 1);
    ASSERT_TRUE(Menu(command));
    ClickIn(sub, 5, 1);
    answers_.Next(InDialog([factor](dov::qt::TemplateDialog& d) { TypeInto(d, cids::IDC_FACTOR, factor); }));
    answers_.Next(ClickMessage("OK", confirm));
    answers_.Next(ClickMessage("OK", refused));
    ClickIn(sub, 5, 4);
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(answers_.Seen().size(), 4) << answers_.Seen().join(" | ").toStdString();
  };
  convert(w1, 32889, "行単位で単価を変換", "１回のみ元に作業前に戻ります", "100");
  convert(w2, 32821, "行単位で数量を変換", "選択した行の数量を変換します", "999");
  ClickIn(w1, 5, 1);
  CtrlS();

  const std::string saved = dovqttest::ReadFile(file);
  for (const char* key : {"00010001", "00010003"})
    EXPECT_TRUE(SavedRow(saved, key) == SavedRow(before, key)) << key << " was changed";
  const struct {
    const char* key;
    double quantity, price, amount;
  } want[] = {
      {"00010001", 1000, 60000000, 60000000000.0},     {"00010002", 39960, 18500, 739260000},
      {"00010003", 2000, 60000000, 120000000000.0},    {"00010004", 2997, 18500000, 55444500000.0},
      {"00010005", 0, 0, 236183760000.0},              {"00020001", 130, 370, 48100},
  };
  for (const auto& w : want) {
    const std::string row = SavedRow(saved, w.key);
    EXPECT_EQ(RowRecord::Number(row, 7), w.quantity) << w.key;
    EXPECT_EQ(RowRecord::Number(row, 13), w.price) << w.key;
    EXPECT_EQ(RowRecord::Number(row, 17), w.amount) << w.key;
  }
  ExpectSettledEstimate(file);

  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", "金額が12桁を越しました"));
  ClickIn(w2, 7, 1);
  Type("999000\n");
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
}

// 数量変換 x 1.5 over rows 1 to 8 of item 1 in one window, 行を選択して単価変換 x 1.1
// over rows 1 to 5 of item 2 in the other, then 数量変換 at the dialog's factor 1
// over item 3 in the first: every product goes in with the decimals its field
// holds (18.75, 0.75, 18518.51 from 18518.505, 0.88, 1357.4, 135.795), a factor
// of 1 keeps 1.25 and 0.5 as typed, and each 金額 and 小計 follows. The two rows
// whose product's whole part would not fit (99,999,999 m x 1.5, 9,999,999,999 x
// 1.1) stay as they were, each named. The second window closed, the file saved
// from the first holds the rows the test expects.
TEST_F(ConversionsFlowTest, AConversionKeepsTheDecimalsItsFieldHolds) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("変換.DOV", SettledEstimateBytes(ConversionEstimateFileBytes()));
  ASSERT_FALSE(HasFailure());
  const std::string before = dovqttest::ReadFile(file);
  RangeCommand(w1, 32821, "行単位で数量を変換", 1, 8,
               {Factor("1.5"), ClickMessage("OK", QString::fromUtf8("選択した行の数量を変換します")),
                ClickMessage("OK", QString::fromUtf8("項目 1 の 4 行目の変換結果が桁数を超えるので変換しません。"))});
  ChooseInTree(w2, "0002");
  RangeCommand(w2, 32889, "行単位で単価を変換", 1, 5,
               {Factor("1.1"), ClickMessage("OK", QString::fromUtf8("１回のみ元に作業前に戻ります")),
                ClickMessage("OK", QString::fromUtf8("項目 2 の 4 行目の変換結果が桁数を超えるので変換しません。"))});
  ChooseInTree(w1, "0003");
  RangeCommand(w1, 32821, "行単位で数量を変換", 1, 2,
               {Factor(""), ClickMessage("OK", QString::fromUtf8("選択した行の数量を変換します"))});
  ASSERT_NO_FATAL_FAILURE(CloseAndSave(w2, w1));

  const std::string saved = dovqttest::ReadFile(file);
  const struct {
    const char* key;
    const char* quantity;  // 拾出数量 as the field holds it
    const char* price;     // 単価 as the field holds it
    double amount;
  } want[] = {
      {"00010001", "   18.75", "        58", 1087},         {"00010002", "    0.75", "       210", 157},
      {"00010003", "     4.5", "       185", 832},          {"00010004", "99999999", "         1", 99999999},
      {"00010005", "18518.51", "       240", 4444442},      {"00010006", "  10.875", "      6800", 73950},
      {"00010007", "        ", "       520", 0},            {"00010008", "  0.4995", "       610", 304},
      {"00010009", "        ", "          ", 104520771},    {"00020001", "      10", "      0.88", 10},
      {"00020002", "       1", "    1357.4", 1357},         {"00020003", "      20", "   135.795", 2720},
      {"00020004", "       1", "9999999999", 9999999999.0}, {"00020005", "      24", "     20350", 488400},
      {"00020006", "        ", "          ", 10000492486.0}, {"00030001", "    1.25", "        96", 120},
      {"00030002", "     0.5", "       150", 75},           {"00030003", "        ", "          ", 195},
  };
  for (const auto& w : want) {
    const std::string row = SavedRow(saved, w.key);
    ASSERT_FALSE(row.empty()) << w.key;
    EXPECT_EQ(RowRecord::Get(row, 7), w.quantity) << w.key;
    EXPECT_EQ(RowRecord::Get(row, 13), w.price) << w.key;
    EXPECT_EQ(RowRecord::Number(row, 17), w.amount) << w.key;
  }
  // The prices converted keep the price first entered, the remark and the factor;
  // the rows left as they were are the rows saved before.
  const std::string remark = dov::Cp("見積価格ｘ1.1000");
  const struct {
    const char* key;
    const char* kept;
  } kept[] = {{"00020001", "0.8"}, {"00020002", "1234"}, {"00020003", "123.45"}, {"00020005", "18500"}};
  for (const auto& k : kept) {
    const std::string row = SavedRow(saved, k.key);
    EXPECT_EQ(RowRecord::Get(row, 35), dov::Format("%10s", k.kept)) << k.key;
    EXPECT_EQ(RowRecord::Trimmed(row, 20), remark) << k.key;
    EXPECT_EQ(RowRecord::Get(row, 31), "1.1000") << k.key;
  }
  for (const char* key : {"00010004", "00020004"})
    EXPECT_TRUE(SavedRow(saved, key) == SavedRow(before, key)) << key << " was changed";
  ExpectSettledEstimate(file);
}

// 数量変換 x 6 over rows 1 to 4 of item 1 (1,000 and 2,000 式 at 60,000,000 among
// them): each row's 金額 would still fit (360,000,000,000 and 720,000,000,000),
// but the item's 小計 would pass twelve digits. The item stays as it was, and one
// message names it: no message of the calculation comes, nor any blank 小計.
TEST_F(ConversionsFlowTest, AConversionWhoseSubtotalWouldNotFitLeavesTheItemAsItWas) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("小計.DOV", SettledEstimateBytes(LargeAmountsEstimateFileBytes()));
  ASSERT_FALSE(HasFailure());
  const std::string before = dovqttest::ReadFile(file);
  RangeCommand(w2, 32821, "行単位で数量を変換", 1, 4,
               {Factor("6"), ClickMessage("OK", QString::fromUtf8("選択した行の数量を変換します")),
                ClickMessage("OK", QString::fromUtf8("項目 1 の合計が桁数を超えるので変換しません。"))});
  ClickIn(w1, 5, 1);
  CtrlS();
  const std::string saved = dovqttest::ReadFile(file);
  for (int r = 1; r <= 5; ++r) {
    const std::string key = dov::Format("0001%04d", r);
    EXPECT_TRUE(SavedRow(saved, key) == SavedRow(before, key)) << key << " was changed";
  }
  EXPECT_EQ(RowRecord::Number(SavedRow(saved, "00010005"), 17), 180000562400.0);
  ExpectSettledEstimate(file);
}

// An estimate of two items in two windows: item 1's 大項目 "A" carries item 2,
// whose rows hold quantities typed 12.50, 007, 1.0 and 12., a 諸経費 at 掛率 0.1
// and a 消費税 at 0.08. 数量変換 at the factor 1 over item 2 changes no byte, and
// 元に戻す has nothing to take back. 行を選択して単価変換 x 1.5 over item 2's rows,
// 諸経費 and 消費税 among them, converts the prices and leaves both rates as they
// were: the 諸経費 is 10 % and the 消費税 8 % of the rows above them, and item
// 1's 大項目 and 小計 carry them. x 2 in the other window would fit every row of
// item 2 but take item 1's 小計 past twelve digits: item 2 stays as it was and
// one message names item 1. The second window closed, the file saved from the
// first holds the rows the test expects, and it is settled.
TEST_F(ConversionsFlowTest, AConversionKeepsTheRatesAndEveryTotalItReaches) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("経費.DOV", SettledEstimateBytes(ExpenseEstimateFileBytes()));
  ASSERT_FALSE(HasFailure());
  const std::string settled = dovqttest::ReadFile(file);
  ASSERT_EQ(RowRecord::Number(SavedRow(settled, "00010003"), 17), 996252274214.0);
  ASSERT_EQ(RowRecord::Number(SavedRow(settled, "00020009"), 17), 4752274214.0);
  ChooseInTree(w2, "0002");
  RangeCommand(w2, 32821, "行単位で数量を変換", 2, 6,
               {Factor(""), ClickMessage("OK", QString::fromUtf8("選択した行の数量を変換します"))});
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", QString::fromUtf8("元に戻せる操作がありません。")));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  CtrlS();
  EXPECT_TRUE(dovqttest::ReadFile(file) == settled) << "the factor 1 changed the file";

  ChooseInTree(w1, "0002");
  RangeCommand(w1, 32889, "行単位で単価を変換", 2, 8,
               {Factor("1.5"), ClickMessage("OK", QString::fromUtf8("１回のみ元に作業前に戻ります"))});
  CtrlS();
  const std::string converted = dovqttest::ReadFile(file);
  const struct {
    const char* key;
    const char* quantity;  // 拾出数量 as the field holds it
    const char* price;     // 単価 as the field holds it
    const char* kept;      // the price first entered
    const char* rate;      // 掛率
    double amount;
  } want[] = {
      {"00010001", "       1", "7128411324", "          ", "      ", 7128411324.0},
      {"00010002", "     100", "9915000000", "          ", "      ", 991500000000.0},
      {"00010003", "        ", "          ", "          ", "      ", 998628411324.0},
      {"00020002", "   12.50", "        87", "        58", "1.5000", 1087},
      {"00020003", "     007", "     277.5", "       185", "1.5000", 1946},
      {"00020004", "     1.0", "     10200", "      6800", "1.5000", 10200},
      {"00020005", "     12.", "     27750", "     18500", "1.5000", 333000},
      {"00020006", "       1", "6000000000", "4000000000", "1.5000", 6000000000.0},
      {"00020007", "       1", "          ", "          ", "   0.1", 600034623},
      {"00020008", "        ", "          ", "          ", "  0.08", 528030468},
      {"00020009", "        ", "          ", "          ", "      ", 7128411324.0},
  };
  auto expectRows = [&](const std::string& saved) {
    for (const auto& w : want) {
      const std::string row = SavedRow(saved, w.key);
      ASSERT_FALSE(row.empty()) << w.key;
      EXPECT_EQ(RowRecord::Get(row, 7), w.quantity) << w.key;
      EXPECT_EQ(RowRecord::Get(row, 13), w.price) << w.key;
      EXPECT_EQ(RowRecord::Get(row, 35), w.kept) << w.key;
      EXPECT_EQ(RowRecord::Get(row, 31), w.rate) << w.key;
      EXPECT_EQ(RowRecord::Number(row, 17), w.amount) << w.key;
    }
  };
  expectRows(converted);
  for (const char* key : {"00020007", "00020008"}) {
    const std::string row = SavedRow(converted, key);
    EXPECT_EQ(RowRecord::Trimmed(row, 20), dov::Cp("見積価格ｘ1.5000")) << key;
  }
  ExpectSettledEstimate(file);

  RangeCommand(w2, 32889, "行単位で単価を変換", 2, 8,
               {Factor("2"), ClickMessage("OK", QString::fromUtf8("１回のみ元に作業前に戻ります")),
                ClickMessage("OK", QString::fromUtf8("項目 1 の合計が桁数を超えるので変換しません。"))});
  ASSERT_NO_FATAL_FAILURE(CloseAndSave(w2, w1));
  const std::string saved = dovqttest::ReadFile(file);
  expectRows(saved);
  EXPECT_TRUE(saved == converted) << "the conversion that would not fit changed the file";
  ExpectSettledEstimate(file);
}

// The master's 行を選択して単価変換 x 1.1 over rows 2 to 6 of category 1 in one of
// its two windows, 単価変換削除 x 1.08 over category 2 in the other: each price goes
// in with the decimals its field holds. Row 5 (two summed materials of
// 4,600,000,000) would take its 複合単価 past ten digits and row 6
// (9,999,999,999) its 単価 past its field: both stay as they were, and the
// message names them; no word of a 複合単価 comes then or at the save. One
// window closed, the master saved from the other holds the rows expected.
TEST_F(ConversionsFlowTest, TheMastersConversionsKeepDecimalsAndLeaveARowThatWouldNotFit) {
  const auto row = PricedMasterRow;
  std::string summed = row(1, 5, "キュービクル", "");
  RowRecord::SetRaw(summed, 100, "1");
  for (int line : {1, 2}) {
    RowRecord::SetText(summed, RowRecord::MaterialField(line, dov::MaterialPart::Name), dov::Cp(line == 1 ? "変圧器" : "遮断器"));
    RowRecord::SetRight(summed, RowRecord::MaterialField(line, dov::MaterialPart::Quantity), "1");
    RowRecord::SetRight(summed, RowRecord::MaterialField(line, dov::MaterialPart::Price1), "4600000000");
  }
  // The categories' rows dealt out in turn, category 2's first.
  const std::vector<std::string> rows = {
      row(2, 1, "電線類", ""),         row(1, 1, "受変電", ""),           row(2, 2, "ＩＶ線", "12.5"),
      row(1, 2, "支持金具", "0.8"),     row(2, 3, "ＶＶＦケーブル", "999"), row(1, 3, "分電盤", "1234"),
      row(2, 4, "ＣＶケーブル", "2450"), row(1, 4, "ＰＦ管", "123.45"),      summed,
      row(1, 6, "発電機", "9999999999"),
  };
  const std::string master = Path("ﾏｽﾀｰ.mst");
  WriteBytes(Path("raw.mst"), MasterFile(rows));
  ASSERT_TRUE(RecalculatedMaster(Path("raw.mst"), master));
  const std::string settled = dovqttest::ReadFile(master);
  ASSERT_EQ(RowRecord::Number(SavedRow(settled, "00010005"), 15), 9200000000.0);
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* first = ActiveSub();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  ASSERT_EQ(Windows(), 2);
  QMdiSubWindow* second = Subs()[1];

  RangeCommand(second, 32889, "行単位で単価を変換", 2, 6,
               {Factor("1.1"), ClickMessage("OK", QString::fromUtf8("選択した行の単価を変換します")),
                ClickMessage("OK", QString::fromUtf8("5 行目、6 行目の変換結果が桁数を超えるので変換しません。"))});
  auto pick = [](dov::qt::TemplateDialog& d) {
    auto* tree = qobject_cast<QTreeWidget*>(d.Control(cids::IDC_CATEGORY_TREE));
    ASSERT_NE(tree, nullptr);
    // Category 2 double-clicked as the first and as the last.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0).startsWith("0002"))
        for (int twice = 0; twice < 2; ++twice)
          DoubleClick(tree->viewport(), tree->visualItemRect(*it).intersected(tree->viewport()->rect()).center());
    EXPECT_EQ(TextOf(d, cids::IDC_START), "2");
    EXPECT_EQ(TextOf(d, cids::IDC_END), "2");
  };
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", QString::fromUtf8("分類毎に単価を変換、削除します")));
  answers_.Next(InDialog(pick));
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { TypeInto(d, dov::mst_dialog_ids::IDC_FACTOR, "1.08"); }));
  answers_.Next(ClickMessage("OK", QString::fromUtf8("実行すると元には戻りません")));
  ClickIn(first, 5, 1);
  ASSERT_TRUE(Menu(32812));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_EQ(answers_.Seen().size(), 4) << answers_.Seen().join(" | ").toStdString();

  answers_.ClearSeen();
  ClickCloseButton(second);
  ASSERT_EQ(Windows(), 1);
  FocusGrid();
  CtrlS();
  EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  const std::string saved = dovqttest::ReadFile(master);
  const struct {
    const char* key;
    const char* price;
  } want[] = {
      {"00010001", "          "}, {"00010002", "      0.88"}, {"00010003", "    1357.4"}, {"00010004", "   135.795"},
      {"00010006", "9999999999"}, {"00020001", "          "}, {"00020002", "      13.5"}, {"00020003", "   1078.92"},
      {"00020004", "      2646"},
  };
  for (const auto& w : want) {
    const std::string r = SavedRow(saved, w.key);
    ASSERT_FALSE(r.empty()) << w.key;
    EXPECT_EQ(RowRecord::Get(r, 13), w.price) << w.key;
  }
  for (const char* key : {"00010005", "00010006"})
    EXPECT_TRUE(SavedRow(saved, key) == SavedRow(settled, key)) << key << " was changed";
  ExpectSettledMaster(master);
}

// Quantities typed in two windows (-12.5 and 0.000001 entered in the first,
// -9999999 still being typed in the second), then 数量変換 x 0.1 over rows 1 to 4
// in the first: the number under way goes in first and is converted with the
// rest (-1.25, -1000000, and 10000000 from 99,999,999); 0.000001 would read 0,
// so its row stays and is named as too small. 数量変換 at the factor 1 over rows
// 4 and 5 changes nothing, Enter in the second window changes nothing, and
// 元に戻す there gives back every quantity as typed. After each step the saved item holds the
// quantities the test expects, its 小計 the sum of its rows, and is settled.
TEST_F(ConversionsFlowTest, NegativeAndTinyQuantitiesConvertAndComeBackWithUndo) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("負数.DOV", SettledEstimateBytes(ConversionEstimateFileBytes()));
  ASSERT_FALSE(HasFailure());
  auto typeQuantity = [&](QMdiSubWindow* sub, int row, const char* text, bool enter) {
    ClickIn(sub, 7, row);
    Key(Qt::Key_Delete);
    Type(QString::fromUtf8(text) + (enter ? "\n" : ""));
  };
  auto expectQuantities = [&](const std::vector<const char*>& want, const char* after) {
    SCOPED_TRACE(after);
    ClickIn(w1, 5, 1);
    CtrlS();
    const std::string saved = dovqttest::ReadFile(file);
    double sum = 0;
    for (int r = 1; r <= 8; ++r) {
      const std::string row = SavedRow(saved, dov::Format("0001%04d", r));
      if (static_cast<size_t>(r) <= want.size()) {
        EXPECT_EQ(RowRecord::Get(row, 7), want[static_cast<size_t>(r) - 1]) << r;
      }
      sum += RowRecord::Number(row, 17);
    }
    EXPECT_EQ(RowRecord::Number(SavedRow(saved, "00010009"), 17), sum) << "the 小計";
    ExpectSettledEstimate(file);
  };
  typeQuantity(w1, 1, "-12.5", true);
  typeQuantity(w1, 2, "0.000001", true);
  typeQuantity(w2, 3, "-9999999", false);
  RangeCommand(w1, 32821, "行単位で数量を変換", 1, 4,
               {Factor("0.1"), ClickMessage("OK", QString::fromUtf8("選択した行の数量を変換します")),
                ClickMessage("OK", QString::fromUtf8("項目 1 の 2 行目の変換結果が小さすぎるので変換しません。"))});
  const std::vector<const char*> converted = {"   -1.25", "0.000001", "-1000000", "10000000", "12345.67"};
  expectQuantities(converted, "x 0.1");
  RangeCommand(w1, 32821, "行単位で数量を変換", 4, 5,
               {Factor(""), ClickMessage("OK", QString::fromUtf8("選択した行の数量を変換します"))});
  ClickTitleBar(w2, QStyle::SC_TitleBarLabel);
  ASSERT_EQ(ActiveSub(), w2);
  Key(Qt::Key_Return);
  expectQuantities(converted, "x 1, and Enter in the other window");
  answers_.ClearSeen();
  ClickIn(w2, 5, 2);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  ExpectFreshGrid("元に戻す, window 1", GridWidget(w1));
  ExpectFreshGrid("元に戻す, window 2", GridWidget(w2));
  expectQuantities({"   -12.5", "0.000001", "-9999999", "99999999", "12345.67"}, "元に戻す");
}

}  // namespace
}  // namespace e2e
