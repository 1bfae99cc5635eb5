// What the grid says about a row, said once: the 12-digit amount message once per
// change of the row.
#include <QTest>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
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
};

constexpr const char* kAmountOver = "金額が12桁を越しました。再入力してください。";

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

}  // namespace
}  // namespace e2e
