// A row's labour factor worked out from a labour-factor table (F12): table lines
// brought into the boxes by double clicks, quantities typed, 歩掛追加, then
// 内訳に送る; the corrected factor lands in the row and is saved.
#include <QListWidget>
#include <QTest>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "master/mst_doc.h"
#include "estimate/settings_records.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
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
  answers_.Next(WorkOutFactor({{1, "4"}, {0, "2"}}, "4.4", "4"));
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

// The factor F12 writes goes in with the calculation Enter gives it: the row's
// 複合単価 and 金額 and the item's 小計 follow at once, on screen and in the file,
// which is settled.
TEST_F(LabourFactorFlowTest, TheFactorWrittenIsCalculatedWithItsItem) {
  WriteTable(dov::profile_files::kBanRoumu, {{"0003", "主幹ブレーカー", "3P 100A", "   1.2"},
                                             {"0001", "分岐ブレーカー", "2P 20A", "   0.5"}});
  // 分電盤 L-1 (item 1, row 1) takes its labour from labour NO 1, 18,000.
  std::string bytes = EstimateFileBytes();
  const size_t at = bytes.find(std::string("\xFF\x46\x05", 3) + "00010001");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 3 + static_cast<size_t>(RowRecord::Slice(93).offset), 2, " 1");
  WriteBytes(Path("factor.DOV"), bytes);
  ASSERT_TRUE(Open(Path("factor.DOV")));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  ClickField(5, 1);
  answers_.Next(WorkOutFactor({{1, "4"}, {0, "2"}}, "4.4", "4"));
  answers_.Next(ClickMessage("OK", "雑材に数値がありません"));
  FocusGrid();
  Key(Qt::Key_F12);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  // 185,000 and 4 × 18,000 a 面; the other rows as they were; the 小計 of them all.
  const std::vector<double> composite{257000, 2450, 6800, 32000, 0};
  const std::vector<double> amounts{257000, 110250, 122400, 32000, 521650};
  auto expect = [&](const std::vector<std::string>& rows, const char* where) {
    ASSERT_EQ(rows.size(), amounts.size()) << where;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(RowRecord::Number(rows[i], 15), composite[i]) << where << " row " << i + 1;
      EXPECT_EQ(RowRecord::Number(rows[i], 17), amounts[i]) << where << " row " << i + 1;
    }
  };
  auto* doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> shown;
  for (int r = 0; r < doc->rowsInItem; ++r) shown.push_back(doc->WorkingRows[r]);
  expect(shown, "after F12");
  ExpectFreshGrid("F12");
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(Path("factor.DOV"));
  std::vector<std::string> rows;
  for (int r = 1; r <= 5; ++r) rows.push_back(SavedRow(saved, dov::Format("0001%04d", r)));
  expect(rows, "the saved file");
  EXPECT_EQ(RowRecord::Get(rows[0], 21), " 4.000");
  ExpectSettledEstimate(Path("factor.DOV"));
}

// After F12 the typing goes on at the start of 品名, where the box left the caret,
// and after each save where the caret stood, although the row now has a factor
// without a labour price, which a whole recalculation of the file speaks of.
TEST_F(LabourFactorFlowTest, TypingGoesOnWhereTheCaretStoodAfterF12AndEachSave) {
  WriteTable(dov::profile_files::kBanRoumu, {{"0001", "分岐ブレーカー", "2P 20A", "   0.5"}});
  const std::string file = Path("factor.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  ClickField(5, 1);  // 分電盤, no labour NO
  answers_.Next(WorkOutFactor({{0, "2"}}));
  answers_.Next(ClickMessage("OK", "雑材に数値がありません"));
  FocusGrid();
  Key(Qt::Key_F12);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.Standing([](QWidget* modal) {
    return Describe(modal).contains(QString::fromUtf8("労務単価1が入力されていません")) && ModalAnswerer::Decline(modal);
  });

  Type("r");
  Key(Qt::Key_Backspace);
  for (const char* typed : {"ab", "cd", "ef"}) {
    Type(typed);
    Key(Qt::Key_S, Qt::ControlModifier);
    ExpectSettledEstimate(file);
  }
  const std::string row = SavedRow(dovqttest::ReadFile(file), "00010001");
  EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(row, 5)), "abcdef分電盤");
  EXPECT_EQ(RowRecord::Get(row, 21), " 1.000");
}

TEST_F(LabourFactorFlowTest, AFactorFromTheWiringTableIsWrittenIntoTheMasterRow) {
  WriteTable(dov::profile_files::kHaisenRoumu,
             {{"0001", "スイッチ", "片切", "   0.1"}, {"0002", "コンセント", "2P15A", "   0.2"}});
  WriteBytes(Path("factor.MST"), MasterFileBytes());
  ASSERT_TRUE(Open(Path("factor.MST")));
  ClickField(5, 3);  // category 1's ＶＶＦケーブル

  // Three outlets and one switch: 0.7, of which the largest factor counts whole: 0.45.
  answers_.Next(WorkOutFactor({{1, "3"}, {0, "1"}}, "0.7", "0.45"));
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

// The factor written into a master row goes in with the row's calculation: its
// 複合単価 follows at once, and the saved master is settled.
TEST_F(LabourFactorFlowTest, AFactorWrittenIntoAMasterRowIsCalculated) {
  WriteTable(dov::profile_files::kHaisenRoumu,
             {{"0001", "スイッチ", "片切", "   0.1"}, {"0002", "コンセント", "2P15A", "   0.2"}});
  WriteBytes(Path("factor.MST"), LabourMasterFileBytes(1));
  ASSERT_TRUE(Open(Path("factor.MST")));
  ClickField(5, 2);  // ＩＶ電線 at 30, 歩掛1 0.01 of labour NO 1 (18,000)
  answers_.Next(WorkOutFactor({{1, "3"}, {0, "1"}}, "0.7", "0.45"));
  ASSERT_TRUE(Menu(32840));  // 配線器具労務計算
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  // 30 and 0.45 × 18,000.
  auto* master = dynamic_cast<dov::MstDoc*>(ActiveDocument());
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(RowRecord::Number(master->CategoryRows[1], 15), 8130);
  ExpectFreshGrid("配線器具労務計算");
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string row = SavedRow(dovqttest::ReadFile(Path("factor.MST")), "00010002");
  EXPECT_EQ(RowRecord::Get(row, 21), " 0.450");
  EXPECT_EQ(RowRecord::Number(row, 15), 8130);
  ExpectSettledMaster(Path("factor.MST"));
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
