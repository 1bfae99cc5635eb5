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

struct TableLine {
  const char *no, *name, *spec, *factor;
};
struct Pick {
  int line;
  const char* quantity;
};

class LabourFactorFlowTest : public ProgramTest {
 protected:
  // Writes a labour-factor table where the program keeps it; its bytes.
  std::string WriteTable(const dov::ProfileFile& file, std::initializer_list<TableLine> lines) {
    std::string table;
    for (const TableLine& l : lines) table += dov::FormatBukakeRecord(l.no, dov::Cp(l.name), dov::Cp(l.spec), l.factor);
    tablePath_ = dov::ToUtf8(dov::ProfilePath(file));
    WriteBytes(tablePath_, table);
    return table;
  }
  // The dialog answered as a user works out a factor: each line double-clicked,
  // its quantity typed over the 1 put there, 歩掛追加; then 内訳に送る.
  static ModalHandler WorkOut(std::vector<Pick> picks, const char* total, const char* corrected) {
    return InDialog([=](dov::qt::TemplateDialog& d) {
      auto* list = qobject_cast<QListWidget*>(d.Control(b::kList));
      for (const Pick& p : picks) {
        ASSERT_LT(p.line, list->count());
        const QPoint at = list->visualItemRect(list->item(p.line)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Typed over the selection: an emptied box is refused at once (every
        // change of it is read as a number).
        QWidget* box = d.Control(b::kQuantity);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        TypeText(box, p.quantity);
        Click(d, b::kAddFactor);
      }
      EXPECT_EQ(TextOf(d, b::kTotal), total);
      EXPECT_EQ(TextOf(d, b::kCorrected), corrected);
      Click(d, b::kSend);
    }, false);
  }
  std::string tablePath_;
};

TEST_F(LabourFactorFlowTest, AFactorFromThePanelTableIsWrittenIntoTheEstimateRow) {
  const std::string table = WriteTable(dov::profile_files::kBanRoumu,
                                       {{"0003", "主幹ブレーカー", "3P 100A", "   1.2"},
                                        {"0001", "分岐ブレーカー", "2P 20A", "   0.5"},
                                        {"0002", "キャビネット", "W600", "   2.0"},
                                        {"0004", "端子台", "", "   0.3"}});
  WriteBytes(Path("factor.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("factor.DOV")));
  ClickField(5, 1);  // item 1's 分電盤 L-1

  // Four breakers of 0.5 and the main breaker twice: 4.4, which the panel rule makes 4.
  answers_.Next(WorkOut({{1, "4"}, {0, "2"}}, "4.4", "4"));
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
  EXPECT_EQ(dovqttest::ReadFile(tablePath_), table);
}

TEST_F(LabourFactorFlowTest, AFactorFromTheWiringTableIsWrittenIntoTheMasterRow) {
  WriteTable(dov::profile_files::kHaisenRoumu,
             {{"0001", "スイッチ", "片切", "   0.1"}, {"0002", "コンセント", "2P15A", "   0.2"}});
  WriteBytes(Path("factor.MST"), MasterFileBytes());
  ASSERT_TRUE(Open(Path("factor.MST")));
  ClickField(5, 3);  // category 1's ＶＶＦケーブル

  // Three outlets and one switch: 0.7, of which the largest factor counts whole: 0.45.
  answers_.Next(WorkOut({{1, "3"}, {0, "1"}}, "0.7", "0.45"));
  ASSERT_TRUE(Menu(32840));  // 配線器具労務計算
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(Path("factor.MST"));
  const std::string row = SavedRow(saved, "00010003");
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(RowRecord::Get(row, 21), " 0.450");
  EXPECT_EQ(RowRecord::Trimmed(row, 5), dov::Cp("ＶＶＦケーブル"));
  EXPECT_EQ(RowRecord::Get(SavedRow(saved, "00010002"), 21), "      ");
}

TEST_F(LabourFactorFlowTest, AQuantityRefusedByItsRangeIsNotAddedToTheTotal) {
  WriteTable(dov::profile_files::kBanRoumu, {{"0001", "分岐ブレーカー", "2P 20A", "   0.5"}});
  WriteBytes(Path("factor.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("factor.DOV")));
  ClickField(5, 1);

  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    auto* list = qobject_cast<QListWidget*>(d.Control(b::kList));
    DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
    QWidget* box = d.Control(b::kQuantity);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // 150 is past the box's range of 0 to 100: refused as typed and again at 歩掛追加,
    // which then adds nothing.
    const ModalHandler refused = ClickMessage("OK", "0 から 100 までの数値");
    Answering(d, [&] { TypeText(box, "150"); }, {refused}, "typing 150");
    Answering(d, [&] { Click(d, b::kAddFactor); }, {refused}, "歩掛追加");
    EXPECT_EQ(TextOf(d, b::kTotal), "0");
    EXPECT_EQ(TextOf(d, b::kCorrected), "0");
    // Put right, the quantity counts.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    TypeText(box, "8");
    Click(d, b::kAddFactor);
    EXPECT_EQ(TextOf(d, b::kTotal), "4");
    EXPECT_EQ(TextOf(d, b::kCorrected), "4");
  }, false));  // ｷｬﾝｾﾙ: nothing sent
  FocusGrid();
  Key(Qt::Key_F12);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

}  // namespace
}  // namespace e2e
