// What the grid says about a row, said once: the 12-digit amount message once per
// change of the row, the missing labour price of a pasted row once, and of an
// opened estimate's rows once while they stay as the open left them.
#include <QTest>
#include <QTreeWidget>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt/template_dialog.h"

namespace e2e {
namespace {

using dov::RowRecord;

class RowQuestionsFlowTest : public ProgramTest {
 protected:
  dov::CDovDoc* Doc() const {
    auto* view = dynamic_cast<dov::CDovView*>(GridView());
    return view ? view->GetDocument() : nullptr;
  }
  // How many windows answered so far hold text.
  int Said(const char* text) const { return static_cast<int>(answers_.Seen().filter(QString::fromUtf8(text)).size()); }
  // A number field of screen row r given a new value, Enter after it.
  void Retype(int field, int r, const QString& value) {
    ClickField(field, r);
    Key(Qt::Key_Delete);
    Type(value);
    Key(Qt::Key_Return);
  }
  // The missing labour price's question and its 詳細 come whenever such a row is
  // recalculated: each declined where it comes.
  void DeclineLabourQuestions();
  // Item n by 項目移動, its number typed.
  void MoveTo(int n) {
    FocusGrid();
    answers_.Next(InDialog([n](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::small_dialog_ids::IDC_TARGET_ITEM, QString::number(n));
    }));
    ASSERT_TRUE(Menu(32793));
  }
};

constexpr const char* kNoLabourPrice = "編集中の行に労務単価1が入力されていません。";
constexpr const char* kAmountOver = "金額が12桁を越しました。再入力してください。";

void RowQuestionsFlowTest::DeclineLabourQuestions() {
  answers_.Standing([](QWidget* modal) {
    const QString what = Describe(modal);
    return (what.contains(QString::fromUtf8(kNoLabourPrice)) || what == QString::fromUtf8("dialog: 詳細")) &&
           ModalAnswerer::Decline(modal);
  });
}

TEST_F(RowQuestionsFlowTest, TheTwelveDigitAmountIsSaidOncePerChangeOfTheRow) {
  WriteBytes(Path("over.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("over.DOV")));
  answers_.ClearSeen();
  // Item 1's 幹線ケーブル: 999 x 9,999,999,999 passes 12 digits.
  Retype(7, 2, "999");
  Retype(13, 2, "9999999999");
  EXPECT_EQ(Said(kAmountOver), 1) << answers_.Seen().join(" | ").toStdString();

  // Clicks into number fields of the row and of the rows around it say nothing more.
  for (const auto& [field, row] : std::vector<std::pair<int, int>>{{7, 2}, {13, 2}, {9, 2}, {7, 3}, {13, 1}, {7, 2}})
    ClickField(field, row);
  EXPECT_EQ(Said(kAmountOver), 1) << answers_.Seen().join(" | ").toStdString();

  // A change of the row that is still too large: said once more.
  Retype(7, 2, "998");
  EXPECT_EQ(Said(kAmountOver), 2) << answers_.Seen().join(" | ").toStdString();
  ClickField(13, 2);
  ClickField(7, 4);
  EXPECT_EQ(Said(kAmountOver), 2) << answers_.Seen().join(" | ").toStdString();

  // Mended: the amount is there, and saved.
  Retype(13, 2, "100");
  EXPECT_EQ(Said(kAmountOver), 2) << answers_.Seen().join(" | ").toStdString();
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(Path("over.DOV"));
  const std::string row = SavedRow(saved, "00010002");
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(RowRecord::Number(row, 7), 998);
  EXPECT_EQ(RowRecord::Number(row, 17), 99800);
  EXPECT_EQ(RowRecord::Number(SavedRow(saved, "00010003"), 17), 122400);
}

TEST_F(RowQuestionsFlowTest, PastedRowsWithoutALabourPriceAreAskedAboutOnceEach) {
  const std::string file = Path("paste.DOV");
  WriteBytes(file, UnpricedLabourEstimateFileBytes());
  DeclineLabourQuestions();
  ASSERT_TRUE(Open(file));
  MoveTo(2);
  ASSERT_EQ(Doc()->currentItem, 2);

  // 行複写 of item 2's rows 2 to 5: the start and end rows clicked, the dialog's OK.
  answers_.Next(ClickMessage("OK", "行単位でデーターをコピー・移動します"));
  ASSERT_TRUE(Menu(32794));
  ClickField(5, 2);
  answers_.Next(InDialog(nullptr));
  answers_.Next(ClickMessage("OK", "張り付けを押してください"));
  ClickField(5, 5);
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  // Pasted above item 3's second row.
  MoveTo(3);
  ASSERT_EQ(Doc()->currentItem, 3);
  ClickField(5, 2);
  answers_.ClearSeen();
  Key(Qt::Key_V, Qt::ControlModifier);
  // Rows 2, 4 and 5 of item 3 lack their labour price: each asked about once, its
  // 詳細 opened once.
  const QStringList seen = answers_.Seen();
  EXPECT_EQ(seen.filter(kNoLabourPrice).size(), 3) << seen.join(" | ").toStdString();
  for (const char* row : {"0002行目", "0004行目", "0005行目"})
    EXPECT_EQ(seen.filter(row).size(), 1) << row << ": " << seen.join(" | ").toStdString();
  EXPECT_EQ(seen.filter(QString::fromUtf8("dialog: 詳細")).size(), 3) << seen.join(" | ").toStdString();
  EXPECT_EQ(Doc()->rowsInItem, 9);

  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(file);
  struct Expected {
    int item, row;
    const char* name;
    int quantity;
    double factor;
  };
  const Expected rows[] = {
      {3, 1, "照明器具", 4, 0},           {3, 2, "ＰＦ管", 20, 0.05},        {3, 3, "接地線", 15, 0},
      {3, 4, "ケーブルラック", 20, 0.12}, {3, 5, "金属管", 20, 0.08},        {3, 6, "照明器具", 8, 0},
      {3, 7, "照明器具", 12, 0},          {3, 8, "照明器具", 16, 0},          {3, 9, "小計", 0, 0},
      {2, 1, "コンセント", 5, 0},          {2, 2, "ＰＦ管", 20, 0.05},        {2, 5, "金属管", 20, 0.08},
      {2, 8, "アウトレットボックス", 40, 0}, {2, 9, "小計", 0, 0},             {1, 6, "接地線", 60, 0},
  };
  for (const Expected& e : rows) {
    const std::string row = SavedRow(saved, dov::Format("%04d%04d", e.item, e.row));
    ASSERT_FALSE(row.empty()) << e.item << "-" << e.row;
    EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(row, 5)), e.name) << e.item << "-" << e.row;
    EXPECT_EQ(RowRecord::Number(row, 7), e.quantity) << e.item << "-" << e.row;
    EXPECT_EQ(RowRecord::Number(row, 21), e.factor) << e.item << "-" << e.row;
  }
  EXPECT_TRUE(SavedRow(saved, "00030010").empty());
  EXPECT_TRUE(SavedRow(saved, "00020010").empty());
}

TEST_F(RowQuestionsFlowTest, AnOpenAsksAboutEachMissingLabourPriceOnceWhileTheRowStaysAsItLeftIt) {
  const std::string file = Path("open.DOV");
  WriteBytes(file, UnpricedLabourEstimateFileBytes());
  DeclineLabourQuestions();
  auto asked = [this](const char* row) {
    return static_cast<int>(answers_.Seen().filter(kNoLabourPrice).filter(row).size());
  };
  // Item 2's rows 2, 4 and 5, each once, through the open, the moves between the
  // items that follow it and a choice of item 2 in the tree.
  ASSERT_TRUE(Open(file));
  MoveTo(2);
  MoveTo(3);
  MoveTo(1);
  ActivateMainWindow();
  auto* tree = qobject_cast<QTreeWidget*>(PaneWidget(0));
  ASSERT_TRUE(tree && tree->topLevelItemCount() == 1 && tree->topLevelItem(0)->childCount() == 3);
  const QRect line = tree->visualItemRect(tree->topLevelItem(0)->child(1));
  const QPoint at(line.left() + 8, line.center().y());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  ASSERT_EQ(Doc()->currentItem, 2);
  MoveTo(1);
  for (const char* row : {"0002行目", "0004行目", "0005行目"})
    EXPECT_EQ(asked(row), 1) << row << ": " << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(answers_.Seen().filter(QString::fromUtf8("dialog: 詳細")).size(), 3)
      << answers_.Seen().join(" | ").toStdString();

  // Row 4 changed is asked about again (as every recalculation of a changed row
  // asks); rows 2 and 5, as the open left them, are not.
  MoveTo(2);
  answers_.ClearSeen();
  Retype(7, 4, "30");
  MoveTo(1);
  EXPECT_GE(asked("0004行目"), 1) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(asked("0002行目") + asked("0005行目"), 0) << answers_.Seen().join(" | ").toStdString();
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(file);
  EXPECT_EQ(RowRecord::Number(SavedRow(saved, "00020004"), 7), 30);
  EXPECT_EQ(RowRecord::Number(SavedRow(saved, "00020002"), 7), 20);
}

}  // namespace
}  // namespace e2e
