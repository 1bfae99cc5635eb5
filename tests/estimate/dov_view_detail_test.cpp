// The estimate grid's row detail: the row through the detail dialog and back,
// the unseen round trip, the line clipboard between dialogs, the master's
// partial transfer and 詳細表示.
#include <gtest/gtest.h>

#include <memory>

#include "calc/detail_dialog.h"
#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "support/estimate_view_fixture.h"
#include "support/fake_window_host.h"

namespace dovtest {
namespace {

using namespace dov::detail_ids;
using dov::CDovDoc;
using dov::CDovView;
using dov::RowRecord;

class DovViewDetailTest : public EstimateViewTest {
 protected:
  // Puts row as the current row (its item and row number set) and loads it.
  void SetRow(std::string row) {
    row.replace(0, 8, "00010001");
    doc_->PutCurrentRow(row);
    view_->LoadRowBuffer();
  }
  std::string Current() const { return doc_->GetCurrentRow(); }
  std::string Field(int field) const { return std::string(RowRecord::Get(Current(), field)); }

  // A row as the grid leaves it after typing and recalculating: name, unit,
  // 補給, unit prices, their composite prices, a labour line.
  static std::string TypedRow() {
    std::string row = RowRecord::Blank();
    RowRecord::SetText(row, 5, J("ケーブル"));
    RowRecord::SetText(row, 6, "CV 5.5sq");
    RowRecord::SetText(row, 11, "m");
    RowRecord::SetRight(row, 27, "1.0");
    RowRecord::SetRight(row, 13, "1200");
    RowRecord::SetRight(row, 14, "1300");
    RowRecord::SetRight(row, 15, "1200");
    RowRecord::SetRight(row, 16, "1300");
    RowRecord::SetText(row, 19, J("備考"));
    RowRecord::SetText(row, 36, J("ケーブル"));
    return row;
  }
};

TEST_F(DovViewDetailTest, ConfirmedUnchangedLeavesTheRowByteIdentical) {
  SetRow(TypedRow());
  const std::string before = Current();
  dialogs_.Expect(130).ExpectText(kMatQuantity[0], "  1.0").ExpectText(kMatPrice1[0], "      1200").Ok();
  view_->EditDetail();
  EXPECT_EQ(Current(), before);
  EXPECT_EQ(view_->rowBuffer, before);

  // A row with flags and labour lines, after one pass through the dialog, stays too.
  std::string flagged = TypedRow();
  RowRecord::SetRaw(flagged, 99, "1");
  RowRecord::SetRight(flagged, 93, "1");
  RowRecord::SetRight(flagged, 21, "0.5");
  RowRecord::SetText(flagged, 101, J("労務備考"));
  SetRow(flagged);
  dialogs_.Expect(130).Ok();
  view_->EditDetail();
  const std::string once = Current();
  dialogs_.Expect(130).ExpectText(kLabTrade[0], "電工        ").Ok();
  view_->EditDetail();
  EXPECT_EQ(Current(), once);
  EXPECT_EQ(view_->RowLabourNos, (std::array<int, 3>{1, 0, 0}));
}

TEST_F(DovViewDetailTest, ThePartsCasesGiveTheirRowBytes) {
  // 単価1 typed into a plain row.
  SetRow(TypedRow());
  dialogs_.Expect(130).SetText(kMatPrice1[0], "1500").Ok();
  view_->EditDetail();
  EXPECT_EQ(Field(13), "      1500");

  // A unit of three characters changed to one double-byte character.
  std::string unit = TypedRow();
  unit.replace(108, 4, "abc ");
  SetRow(unit);
  dialogs_.Expect(130).ExpectText(kUnit, "abc").SetText(kUnit, "個").Ok();
  view_->EditDetail();
  EXPECT_EQ(Current().substr(108, 4), J("個") + "  ");

  // 常時複合単価 ticked.
  SetRow(TypedRow());
  std::string composite1;
  dialogs_.Expect(130)
      .SetText(kAccRate, "0.1")
      .Check(kAlwaysComposite)
      .Inspect([&](dov::CDialog& d) { composite1 = d.GetDlgItemText(kComposite1); })
      .Ok();
  view_->EditDetail();
  EXPECT_EQ(Field(13), Field(15));
  EXPECT_EQ(RowRecord::Number(Current(), 13), 1200);  // no labour: the composite box keeps its text
  EXPECT_EQ(Field(40), "      1200");
  EXPECT_EQ(Field(41), "      1300");
  EXPECT_EQ(Field(38), "  1.0");
  EXPECT_EQ(Field(27), "     ");
  EXPECT_EQ(Field(99), "1");
  EXPECT_EQ(Field(23), " 0.1");
}

TEST_F(DovViewDetailTest, SumMaterialsTotals) {
  std::string row = TypedRow();
  RowRecord::SetRaw(row, 100, "1");
  RowRecord::SetRight(row, 38, "1");
  RowRecord::SetRight(row, 40, "300");
  SetRow(row);
  // Total 0 (lines 2-7 keep the flag): 単価 and line 1's price keep their contents.
  dialogs_.Expect(130)
      .SetText(kMatPrice1[0], "-300")
      .SetText(kMatQuantity[1], "1")
      .SetText(kMatPrice1[1], "300")
      .ExpectText(kMaterialTotal1, "")
      .Ok();
  view_->EditDetail();
  EXPECT_EQ(Field(13), "      1200");
  EXPECT_EQ(Field(40), "       300");

  // Total 12345.6 (two lines): 単価 shows it whole.
  SetRow(row);
  dialogs_.Expect(130).SetText(kMatPrice1[0], "12000").SetText(kMatQuantity[1], "1").SetText(kMatPrice1[1], "345.6").Ok();
  view_->EditDetail();
  EXPECT_EQ(Field(13), "     12346");
  EXPECT_EQ(Field(40), "     12000");
  EXPECT_EQ(Field(100), "1");

  // Too large for ten characters: the price stays, with the 10-digit message.
  SetRow(row);
  dialogs_.Expect(130).SetText(kMatQuantity[1], "99999").SetText(kMatPrice1[1], "9999999999").Ok();
  prompter_.Expect(dov::Answer::kOk, "単価が10桁を越ています。");
  view_->EditDetail();
  EXPECT_EQ(Field(13), "      1200");
  EXPECT_EQ(Field(40), "       300");
}

TEST_F(DovViewDetailTest, CancelChangesNothingAndTheClipboardTravelsOnlyAfterOk) {
  SetRow(TypedRow());
  const std::string before = Current();
  view_->SelectField(13);
  dialogs_.Expect(130).Focus(kMatName[0]).Click(kCopyLine).SetText(kName, "changed").Cancel();
  view_->EditDetail();
  EXPECT_EQ(Current(), before);
  EXPECT_EQ(view_->rowBuffer, before);
  EXPECT_EQ(view_->currentField, 13);
  EXPECT_EQ(view_->DetailLineClipboard[0], "");

  dialogs_.Expect(130).Focus(kMatName[0]).Click(kCopyLine).Ok();
  view_->EditDetail();
  EXPECT_EQ(U(view_->DetailLineClipboard[0]), "ケーブル");

  // The next row's detail pastes it.
  std::string next = RowRecord::Blank();
  SetRow(next);
  dialogs_.Expect(130).Focus(kMatName[4]).Click(kPasteLine).ExpectText(kMatName[4], "ケーブル").Ok();
  view_->EditDetail();
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(Current(), RowRecord::MaterialField(5, dov::MaterialPart::Name)))),
            "ケーブル");
}

TEST_F(DovViewDetailTest, SyncDetailFieldsLaysTheRowOutUnseen) {
  std::string row = TypedRow();
  RowRecord::SetRight(row, 94, "7");
  SetRow(row);
  view_->SyncDetailFields();
  EXPECT_EQ(Field(38), "  1.0");
  EXPECT_EQ(Field(40), "      1200");
  EXPECT_EQ(Field(41), "      1300");
  EXPECT_EQ(view_->RowLabourNos, (std::array<int, 3>{0, 7, 0}));
  EXPECT_EQ(dialogs_.Runs().size(), 0u);
}

TEST_F(DovViewDetailTest, PartialTransferMergesIntoTheOwnGridAndOpensTheDetail) {
  std::string row = TypedRow();
  RowRecord::SetRight(row, 31, "0.8");  // not part of the merge
  SetRow(row);
  std::string master = RowRecord::Blank();
  master.replace(0, 8, "00120034");
  RowRecord::SetRight(master, 27, "1.2");
  RowRecord::SetRight(master, 93, "1");
  RowRecord::SetRight(master, 21, "0.5");
  RowRecord::SetRight(master, 31, "9");
  doc_->MasterRowText = master;
  // The detail shows the master's labour line; Cancel keeps the merge.
  dialogs_.Expect(130).ExpectText(kLabTrade[0], "電工        ").ExpectText(kMatQuantity[0], "  1.2").Cancel();
  doc_->MergeMasterRow();
  EXPECT_EQ(Field(27), "  1.2");
  EXPECT_EQ(Current().substr(294, 8), "00120034");
  EXPECT_EQ(Field(31), "   0.8");
  EXPECT_EQ(Field(5).substr(0, 8), J("ケーブル"));
}

TEST_F(DovViewDetailTest, ShousaiCommandStoresOpensAndRedraws) {
  SetRow(TypedRow());
  view_->rowBuffer.replace(RowRecord::Slice(19).offset, 4, "edit");  // typed, not yet stored
  dialogs_.Expect(130).ExpectText(kRemark1, "edit").SetText(kRemark2, "r2").Ok();
  EXPECT_TRUE(view_->OnCommand(32813));
  EXPECT_EQ(Field(20).substr(0, 2), "r2");
  EXPECT_EQ(Field(19).substr(0, 4), "edit");
  EXPECT_EQ(view_->rowBuffer, Current());
  EXPECT_TRUE(host_->CaretVisible());
}

TEST_F(DovViewDetailTest, MissingLabourPriceOpensTheDetailFromTheCalculation) {
  std::string row = TypedRow();
  RowRecord::SetRight(row, 21, "0.5");  // a factor on labour line 1, no NO
  RowRecord::SetRight(row, 95, "1");
  SetRow(row);
  prompter_.Expect(dov::Answer::kOk, "編集中の行に労務単価1が入力されていません。0001行目");
  dialogs_.Expect(130).ExpectText(kLabFactor[0], "   0.5").SetText(kRemark2, "seen").Ok();
  view_->RecalcComposite();
  EXPECT_EQ(Field(20).substr(0, 4), "seen");
  EXPECT_EQ(view_->RowLabourNos, (std::array<int, 3>{0, 0, 1}));
}

TEST_F(DovViewDetailTest, LabourRateCommandOpensTheEditor) {
  dialogs_.Expect(143).Cancel();
  EXPECT_TRUE(view_->OnCommand(32801));
  EXPECT_EQ(dialogs_.Runs(), std::vector<int>{143});
}

}  // namespace
}  // namespace dovtest
