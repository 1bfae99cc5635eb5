// A row's labour factor worked out from a labour-factor table (F12): table lines
// brought into the boxes by double clicks, quantities typed, 歩掛追加, then
// 内訳に送る; the corrected factor lands in the row and is saved.
#include <QListWidget>
#include <QTest>

#include "e2e_support.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "fixtures.h"
#include "platform/cp932.h"
#include "qt/template_dialog.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

namespace b = dov::ban_ids;
using dov::RowRecord;

class LabourFactorFlowTest : public ProgramTest {};

TEST_F(LabourFactorFlowTest, AFactorWorkedOutFromThePanelTableIsWrittenIntoTheRow) {
  // The panel table where the program keeps it, lines numbered out of order.
  std::string table;
  for (const auto& [no, name, spec, factor] :
       {std::tuple{"0003", "主幹ブレーカー", "3P 100A", "   1.2"}, std::tuple{"0001", "分岐ブレーカー", "2P 20A", "   0.5"},
        std::tuple{"0002", "キャビネット", "W600", "   2.0"}, std::tuple{"0004", "端子台", "", "   0.3"}})
    table += dov::FormatBukakeRecord(no, dov::Cp(name), dov::Cp(spec), factor);
  const std::string tablePath = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kBanRoumu));
  WriteBytes(tablePath, table);
  WriteBytes(Path("factor.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("factor.DOV")));
  ClickField(5, 1);  // item 1's 分電盤 L-1

  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    auto* list = qobject_cast<QListWidget*>(d.Control(b::kList));
    ASSERT_EQ(list->count(), 4);
    // Four breakers of 0.5, one main breaker of 1.2 twice: a total of 4.4.
    for (const auto& [line, quantity] : {std::pair{1, "4"}, std::pair{0, "2"}}) {
      const QPoint at = list->visualItemRect(list->item(line)).center();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
      // The quantity typed over the 1 the double click put there (an emptied box
      // is refused at once: every change of it is read as a number).
      QWidget* box = d.Control(b::kQuantity);
      box->setFocus();
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      TypeText(box, quantity);
      Click(d, b::kAddFactor);
    }
    EXPECT_EQ(TextOf(d, b::kTotal), "4.4");
    EXPECT_EQ(TextOf(d, b::kCorrected), "4");
    Click(d, b::kSend);
  }, false));
  // The row has no 雑材 rate: said after the factor is written.
  answers_.Next(ClickMessage("OK", "雑材に数値がありません"));
  FocusGrid();
  Key(Qt::Key_F12);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(Path("factor.DOV"));
  const std::string row = SavedRow(saved, "00010001");
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(RowRecord::Get(row, 21), " 4.000");
  EXPECT_EQ(RowRecord::Trimmed(row, 5), dov::Cp("分電盤"));
  // The other rows keep their factor fields; the table file is not rewritten.
  EXPECT_EQ(RowRecord::Get(SavedRow(saved, "00010002"), 21), "      ");
  EXPECT_EQ(dovqttest::ReadFile(tablePath), table);
}

}  // namespace
}  // namespace e2e
