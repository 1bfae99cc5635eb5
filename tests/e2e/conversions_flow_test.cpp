// The estimate's row-range conversions through the program: a row whose
// conversion does not fit keeps every field, and the message names its item and row.
#include <QMdiSubWindow>

#include "commands/conversion_dialogs.h"
#include "e2e_support.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/cp932.h"
#include "qt/template_dialog.h"

namespace e2e {
namespace {

using dov::RowRecord;
namespace cids = dov::conversion_ids;

class ConversionsFlowTest : public ProgramTest {
 protected:
  void CtrlS() { Key(Qt::Key_S, Qt::ControlModifier); }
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

}  // namespace
}  // namespace e2e
