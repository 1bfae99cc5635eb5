// The detail dialog and the labour-rate editor in the generic Qt dialog, offscreen:
// a typed row's breakdown shown and saved as pictures for a look at screen size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>

#include "calc/detail_dialog.h"
#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/reset.h"
#include "qt/template_dialog.h"
#include "qt_support.h"
#include "settings/roumu_dialog.h"

namespace {

using dov::Cp;
using dov::RowRecord;
using namespace dov::detail_ids;

// Two labour lines kept in a function-local static, so every call returns the same vector; callers
// count the lines from 1, as the accessor installed in SetUp subtracts one.
const std::vector<std::string>& TestLabourLines() {
  static const std::vector<std::string> lines = {
      Cp(" 1 電工              18000      20000"),
      Cp(" 2 普通作業員        15000      16500"),
  };
  return lines;
}

// Starts from a blank record and fills its fields through RowRecord setters; the first eight
// characters become the row key, in the 0001-plus-four-digit form the grid test looks for in the
// saved file.
std::string TypedRow() {
  std::string row = RowRecord::Blank();
  row.replace(0, 8, "00010001");
  RowRecord::SetText(row, 5, Cp("ケーブル配線"));
  RowRecord::SetText(row, 6, Cp("CV 5.5sq-3C"));
  RowRecord::SetText(row, 11, "m");
  RowRecord::SetRaw(row, 100, "1");
  // The 1260 expected later is 1.05 × 1200 from the two fields above, and the 2400 after typing 2
  // is 2 × 1200.
  RowRecord::SetRight(row, 38, "1.05");
  RowRecord::SetRight(row, 40, "1200");
  RowRecord::SetRight(row, 41, "1300");
  RowRecord::SetRight(row, 23, "0.05");
  RowRecord::SetRight(row, 28, "0.03");
  RowRecord::SetText(row, 36, Cp("ケーブル"));
  RowRecord::SetText(row, 37, Cp("CV 5.5sq-3C"));
  RowRecord::SetText(row, 39, "m");
  RowRecord::SetText(row, RowRecord::MaterialField(2, dov::MaterialPart::Name), Cp("ケーブルラック"));
  RowRecord::SetRight(row, RowRecord::MaterialField(2, dov::MaterialPart::Quantity), "0.2");
  RowRecord::SetText(row, RowRecord::MaterialField(2, dov::MaterialPart::Unit), "m");
  RowRecord::SetRight(row, RowRecord::MaterialField(2, dov::MaterialPart::Price1), "4500");
  RowRecord::SetRight(row, RowRecord::MaterialField(2, dov::MaterialPart::Price2), "4800");
  RowRecord::SetRight(row, 93, "1");
  RowRecord::SetRight(row, 21, "0.035");
  RowRecord::SetText(row, 101, Cp("公共建築工事標準"));
  return row;
}

class DetailDialogQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each detail read in these tests takes its labour list from this source: the accessor maps
    // line n to element n - 1, so n must stay in 1..2, and the count comes from the same vector;
    // TearDown's reset drops the source again.
    dov::CurrentDetailLabourSource().estimateList = [] {
      return dov::LabourListRef{[](int n) { return TestLabourLines()[n - 1]; },
                                static_cast<int>(TestLabourLines().size())};
    };
  }
  void TearDown() override { dov::ResetProgramState(); }
};

TEST_F(DetailDialogQtTest, ShowsATypedRowReadably) {
  dov::dovdialog model;
  model.breakdown.rounding = 1;
  // Filled by ReadDetailFields as an output next to model.breakdown; the test does not read it
  // afterwards.
  std::array<int, 3> nos{};
  dov::ReadDetailFields(TypedRow(), dov::CurrentDetailLabourSource().Current(), model.breakdown, nos);
  // The order is wrap, RunInit, FlushPending, show; processEvents then lets the shown dialog lay
  // out before its widgets are measured and read.
  dov::qt::TemplateDialog w(model);
  model.RunInit();
  w.FlushPending();
  w.show();
  QApplication::processEvents();

  auto* amount = qobject_cast<QLineEdit*>(w.Control(kMatAmount1[0]));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->text().trimmed(), "1260");
  EXPECT_EQ(qobject_cast<QLineEdit*>(w.Control(kLabTrade[0]))->text().trimmed(), QStringLiteral("電工"));
  EXPECT_TRUE(qobject_cast<QCheckBox*>(w.Control(kSumMaterials))->isChecked());
  EXPECT_FALSE(qobject_cast<QLineEdit*>(w.Control(kCostTotal1))->text().isEmpty());

  // Typing into the widget recomputes at once.
  auto* qty = qobject_cast<QLineEdit*>(w.Control(kMatQuantity[0]));
  // selectAll followed by insert replaces the whole text with 2, as typing over a selection does;
  // the model's text and the amount follow without any further event processing.
  qty->setFocus();
  qty->selectAll();
  qty->insert("2");
  EXPECT_EQ(model.GetDlgItemText(kMatQuantity[0]), "2");
  EXPECT_EQ(amount->text().trimmed(), "2400");

  // It fits a common screen and every edit is tall enough for its text.
  EXPECT_LE(w.width(), 1920);
  EXPECT_LE(w.height(), 1080);
  // An edit shorter than its font's line height would clip its digits.
  EXPECT_GE(amount->height(), amount->fontMetrics().height());
  // grab renders the dialog into a pixmap; the picture is only saved for a look, never compared.
  QImage shot = w.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(dovqttest::OutputPath("dialog_130_detail.png"))));
  w.hide();
}

TEST_F(DetailDialogQtTest, LabourRateEditorPicture) {
  dov::CRoumuDialog model;
  dov::qt::TemplateDialog w(model);
  model.RunInit();
  w.FlushPending();
  w.show();
  QApplication::processEvents();
  // Two entries are expected; SetUp's labour list also holds two lines.
  EXPECT_EQ(model.ListGetCount(dov::roumu_ids::kList), 2);
  QImage shot = w.grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(dovqttest::OutputPath("dialog_143_labour_rates.png"))));
  w.hide();
}

}  // namespace
