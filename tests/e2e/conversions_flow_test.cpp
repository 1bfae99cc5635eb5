// The estimate's row-range conversions through the program: a row whose
// conversion does not fit keeps every field, and the message names its item and row.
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

}  // namespace
}  // namespace e2e
