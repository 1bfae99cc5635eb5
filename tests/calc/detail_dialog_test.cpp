// The detail dialog driven through the scripted runner: defaults, live totals
// (against the hidden computation), the line buttons, the trade pickers, limits.
#include "calc/detail_dialog.h"

#include <gtest/gtest.h>

#include "calc/calc_fixture.h"
#include "calc/recalculator.h"
#include "platform/number.h"
#include "settings/roumu_dialog.h"

namespace dovtest {
namespace {

using namespace dov::detail_ids;
using dov::CDialog;
using dov::dovdialog;

// A labour-rate list: line n is "n", trade Tn, prices 1000n and 1100n.
std::vector<std::string> Lines(int count) {
  // Fixed columns: n=3 gives " 3", then "T3" padded to twelve, then "      3000" and "      3300".
  // The trade and price texts the tests below expect are these columns.
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n)
    lines.push_back(dov::Format("%2d %-12s %10d %10d", n, "T" + std::to_string(n), 1000 * n, 1100 * n));
  return lines;
}

// Every dialog here reads its labour lines from lines_ through CurrentDetailLabourSource, so the
// pickers and the hidden computation can see the same five lines.
class DetailDialogTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    lines_ = Lines(5);
    // The dialog's pickers fill from this list, as from a current estimate's.
    dov::CurrentDetailLabourSource().estimateList = [this] {
      return dov::LabourListRef{[this](int n) { return lines_[n - 1]; }, static_cast<int>(lines_.size())};
    };
  }
  // Opens a dialog on row with the given rounding; script runs inside.
  int Open(dovdialog& dlg, const std::string& row, int rounding = 1) {
    // Rounding is set before the read, so the totals shown when the dialog opens already use it.
    dlg.breakdown.rounding = rounding;
    // The labour NOs that ReadDetailFields reports are not used by these tests, so a local array
    // takes them.
    std::array<int, 3> nos{};
    // The dialog opens on the row's contents as the read phase lays them into breakdown. DoModal
    // then plays whatever script was queued with dialogs_.Expect.
    dov::ReadDetailFields(row, dov::CurrentDetailLabourSource().Current(), dlg.breakdown, nos);
    return dlg.DoModal();
  }
  static std::string Text(CDialog& d, int id) { return U(d.GetDlgItemText(id)); }

  std::vector<std::string> lines_;
};

// Opening a blank row and cancelling shows the fixed defaults: quantity 1 and unit 式 for the
// lump-sum lines, unit 人 for labour, and the focus on the name.
TEST_F(DetailDialogTest, FreshDialogShowsTheDefaults) {
  dialogs_.Expect(130)
      .ExpectText(kAccQuantity, "1")
      .ExpectText(kAccUnit, "式")
      .ExpectText(kMiscQuantity, "1")
      .ExpectText(kOther1Unit, "式")
      .ExpectText(kOther2Quantity, "1")
      .ExpectText(kPaintQuantity, "1")
      .ExpectText(kPaintUnit, "式")
      .ExpectText(kLabUnit[0], "人")
      .ExpectText(kLabUnit[2], "人")
      .Inspect([](CDialog& d) { EXPECT_EQ(d.GetFocusId(), kName); })
      .Cancel();
  dovdialog dlg;
  EXPECT_EQ(Open(dlg, Row().text), dov::IDCANCEL);
  // The template size is checked after the run, because DetailDialogTemplate is read from outside
  // any dialog.
  EXPECT_EQ(dov::DetailDialogTemplate().cx, 891);
  EXPECT_EQ(dov::DetailDialogTemplate().cy, 360);
}

// The on-screen totals are the hidden computation's: for every rounding option
// the composite prices of the dialog equal those RecalcComposite writes.
TEST_F(DetailDialogTest, LiveTotalsMatchTheHiddenComputation) {
  struct Case {
    const char* what;
    Row row;
  };
  // Fields 93 and 94 carry labour NOs 2 and 4, with factor 0.35 in field 21. Cases wrapped in
  // labour therefore include labour priced from T2 and T4 of the list.
  auto labour = [](Row r) { return r.Set(93, "2").Set(21, "0.35").Set(94, "4").Set(22, "0.1"); };
  const std::vector<Case> cases = {
      {"line 1 only", labour(Row().Supply("1.05").Price("1234").Set(14, "1500"))},
      {"rates", labour(Row().Supply("1.0").Price("5678.9").Set(23, "0.05").Set(28, "0.03").Set(29, "0.1").Set(30, "0.02"))},
      {"large", labour(Row().Supply("3").Price("987654").Set(14, "123456").Set(23, "0.1"))},
      {"painting", labour(Row().Supply("1.0").Price("99.5").Set(91, "12.96").Set(92, "12.94"))},
      {"sum flag", labour(Row().Set(100, "1").Set(38, "2").Set(40, "1500").Set(46, "3").Set(48, "333.3").Set(49, "444.4"))},
      {"sum no labour", Row().Set(100, "1").Set(38, "1").Set(40, "123456").Set(46, "1").Set(48, "7.77")},
  };
  // Each case runs under each rounding option. The same value goes to the document and to Open, so
  // both paths round alike.
  for (int rounding : {0, 1, 2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " rounding " + std::to_string(rounding));
      doc_.settings.compositeRounding = rounding;
      // The hidden computation gets the same lines the dialog's picker reads, so labour prices
      // agree on both sides.
      doc_.labourLines = lines_;
      SetItem({c.row});
      dov::Recalculator calc(doc_);
      // RecalcCompositeAt writes the composite prices into fields 15 and 16 of row 1. Those fields
      // are then read back and compared with the two composite boxes.
      calc.RecalcCompositeAt(1);
      const std::string hidden = doc_.Row(1);

      std::string shown1, shown2;
      dialogs_.Expect(130)
          .Inspect([&](CDialog& d) {
            shown1 = d.GetDlgItemText(kComposite1);
            shown2 = d.GetDlgItemText(kComposite2);
          })
          .Cancel();
      dovdialog dlg;
      Open(dlg, c.row.text, rounding);
      // The values are compared as numbers, so the dialog's padding and the row's field width
      // cannot cause a mismatch.
      EXPECT_EQ(dov::ReadNumber(shown1), dov::RowRecord::Number(hidden, 15)) << shown1;
      EXPECT_EQ(dov::ReadNumber(shown2), dov::RowRecord::Number(hidden, 16)) << shown2;
    }
  }
}

TEST_F(DetailDialogTest, TypingRecomputesAndFollowsTheMaterialLines) {
  dialogs_.Expect(130)
      .SetText(kMatQuantity[0], "2")
      .SetText(kMatPrice1[0], "150")
      .ExpectText(kMatAmount1[0], "       300")
      .ExpectText(kMaterialTotal1, "       300")
      .Inspect([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(kSumMaterials), 0); })
      .SetText(kMatQuantity[2], "1")
      .SetText(kMatPrice1[2], "50")
      .ExpectText(kMaterialTotal1, "       350")
      .Inspect([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(kSumMaterials), 1); })
      // A click cannot clear it while lines 2-7 carry amounts.
      .Click(kSumMaterials)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(kSumMaterials), 1); })
      .SetText(kMatPrice1[2], "")
      .Inspect([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(kSumMaterials), 0); })
      .SetText(kLabNo[0], "")  // no focus, no picker: typing alone
      .Cancel();
  dovdialog dlg;
  Open(dlg, Row().text);
}

// Seven lines named L1..L7 with a quantity each.
Row SevenLines() {
  Row r;
  r.Set(100, "1");
  for (int k = 1; k <= 7; ++k) {
    r.Set(dov::RowRecord::MaterialField(k, dov::MaterialPart::Name), "L" + std::to_string(k));
    r.Set(dov::RowRecord::MaterialField(k, dov::MaterialPart::Quantity), std::to_string(k));
  }
  return r;
}

// Each line gives name/quantity, so a blank line reads "/".
std::vector<std::string> Names(const dovdialog& d) {
  std::vector<std::string> v;
  for (const auto& m : d.breakdown.materials) v.push_back(m.name + "/" + m.quantity);
  return v;
}

TEST_F(DetailDialogTest, LineButtons) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    int focusLine;  // 0: no 名称 had the focus
    int button;
    V names;
  };
  const V seven = {"L1/    1", "L2/    2", "L3/    3", "L4/    4", "L5/    5", "L6/    6", "L7/    7"};
  const std::vector<Case> cases = {
      {"nothing selected", 0, kInsertLine, seven},
      {"nothing selected", 0, kDeleteLine, seven},
      {"nothing selected", 0, kPasteLine, seven},
      {"insert at 1", 1, kInsertLine, {"/", "L1/    1", "L2/    2", "L3/    3", "L4/    4", "L5/    5", "L6/    6"}},
      {"insert at 5", 5, kInsertLine, {"L1/    1", "L2/    2", "L3/    3", "L4/    4", "/", "L5/    5", "L6/    6"}},
      {"insert at 7", 7, kInsertLine, seven},
      {"delete 2", 2, kDeleteLine, {"L1/    1", "L3/    3", "L4/    4", "L5/    5", "L6/    6", "L7/    7", "/"}},
      {"delete 7", 7, kDeleteLine, {"L1/    1", "L2/    2", "L3/    3", "L4/    4", "L5/    5", "L6/    6", "/"}},
      {"paste with an empty clipboard", 3, kPasteLine, {"L1/    1", "L2/    2", "/", "L4/    4", "L5/    5", "L6/    6", "L7/    7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case queues its own script, and Ok keeps the result in breakdown for Names.
    auto& script = dialogs_.Expect(130);
    if (c.focusLine) script.Focus(kMatName[c.focusLine - 1]);
    script.Click(c.button).Ok();
    dovdialog dlg;
    ASSERT_EQ(Open(dlg, SevenLines().text), dov::IDOK);
    EXPECT_EQ(Names(dlg), c.names);
  }
}

TEST_F(DetailDialogTest, LineButtonsTakeWhatIsTypedFirst) {
  dialogs_.Expect(130)
      .Focus(kMatName[1])
      .SetText(kMatName[1], "typed")
      .SetText(kMatUnit[1], "本")
      .Click(kCopyLine)
      .Focus(kMatName[5])
      .Click(kPasteLine)
      .ExpectText(kMatName[5], "typed")
      .ExpectText(kMatUnit[5], "本")
      .Focus(kMatName[0])
      .SetText(kMatRemark[0], "note")
      .Click(kInsertLine)
      .ExpectText(kMatRemark[1], "note")
      .ExpectText(kMatName[2], "typed")
      .Ok();
  dovdialog dlg;
  ASSERT_EQ(Open(dlg, SevenLines().text), dov::IDOK);
  EXPECT_EQ(dlg.lineClipboard[0], "typed");
  EXPECT_EQ(U(dlg.lineClipboard[3]), "本");
  EXPECT_EQ(dlg.breakdown.materials[6].name, "typed");  // line 6 moved down by the insert
}

TEST_F(DetailDialogTest, CopyToFirstLineTakesTheHeading) {
  dialogs_.Expect(130)
      .SetText(kName, "ケーブル")
      .SetText(kSpec, "CV 5.5")
      .SetText(kUnit, "m")
      .SetText(kMatQuantity[0], "3")
      .Click(kCopyToFirstLine)
      .ExpectText(kMatName[0], "ケーブル")
      .ExpectText(kMatSpec[0], "CV 5.5")
      .ExpectText(kMatUnit[0], "m")
      .ExpectText(kMatQuantity[0], "3")
      .Ok();
  dovdialog dlg;
  Open(dlg, Row().text);
}

// The amount is factor x price: 0.5 x 3000 gives 1500. The three picker scripts queued below
// answer the three clicks in order: pick the line at index 2 (T3) and send, then cancel, then send
// with nothing chosen.
TEST_F(DetailDialogTest, TradePickerByButton) {
  // Line 3 of the list picked and sent to the detail: labour line 1 takes it.
  dialogs_.Expect(130).SetText(kLabFactor[0], "0.5").Click(kLabourPrices).ExpectText(kLabTrade[0], "T3          ")
      .ExpectText(kLabPrice1[0], "      3000")
      .ExpectText(kLabAmount1[0], "      1500")
      .ExpectText(kLabFactor[0], "0.5")
      .Inspect([](CDialog& d) { EXPECT_NE(d.GetFocusId(), kLabourPrices); })
      .Click(kLabourPrices)  // cancelled: silent, nothing changes
      .ExpectText(kLabTrade[0], "T3          ")
      .Click(kLabourPrices)  // OK with an empty NO: nothing filled
      .ExpectText(kLabTrade[0], "T3          ")
      .Ok();
  dialogs_.Expect(143).Select(dov::roumu_ids::kList, 2).Click(dov::roumu_ids::kSendToDetail);
  dialogs_.Expect(143).Cancel();
  dialogs_.Expect(143).Click(dov::roumu_ids::kSendToDetail);
  dovdialog dlg;
  ASSERT_EQ(Open(dlg, Row().text), dov::IDOK);
  EXPECT_EQ(dlg.breakdown.labour[0].no, " 3");
}

// Focusing a labour NO opens the picker. After a send, the focus moves on to that line's factor.
// Sending NO 4 fills T4. Cancelling raises the message the prompter expects. NO 9 is kept as " 9"
// and in labourNo, but with five lines it fills no trade and no price.
TEST_F(DetailDialogTest, TradePickerByFocus) {
  dialogs_.Expect(130)
      .Focus(kLabNo[1])
      .Inspect([](CDialog& d) { EXPECT_EQ(d.GetFocusId(), kLabFactor[1]); })
      .ExpectText(kLabTrade[1], "T4          ")
      .ExpectText(kLabNo[1], " 4")
      .Focus(kLabNo[2])  // cancelled: the message, nothing changes
      .ExpectText(kLabTrade[2], "")
      .Focus(kLabNo[2])  // a number beyond the lines in use: no trade, no price
      .ExpectText(kLabTrade[2], "")
      .ExpectText(kLabPrice1[2], "")
      .ExpectText(kLabNo[2], " 9")
      .Ok();
  dialogs_.Expect(143).SetText(dov::roumu_ids::kNo, "4").Click(dov::roumu_ids::kSendToDetail);
  dialogs_.Expect(143).Cancel();
  prompter_.Expect(dov::Answer::kOk, "労務単価の入力を中止します。");
  dialogs_.Expect(143).SetText(dov::roumu_ids::kNo, "9").Click(dov::roumu_ids::kSendToDetail);
  dovdialog dlg;
  ASSERT_EQ(Open(dlg, Row().text), dov::IDOK);
  EXPECT_EQ(dlg.labourNo, 9);
}

// Without an estimate list, the picker still opens and its script is used up, but the NO and trade
// stay blank.
TEST_F(DetailDialogTest, NoListOpenFillsNothing) {
  dov::CurrentDetailLabourSource().estimateList = nullptr;
  dialogs_.Expect(130).Focus(kLabNo[0]).ExpectText(kLabTrade[0], "").ExpectText(kLabNo[0], "").Ok();
  dialogs_.Expect(143).SetText(dov::roumu_ids::kNo, "1").Click(dov::roumu_ids::kSendToDetail);
  dovdialog dlg;
  EXPECT_EQ(Open(dlg, Row().text), dov::IDOK);
}

// Field limits are checked at two points. A 31-character name that was put in before the dialog
// opens is reported when the dialog is shown and again on OK, which then does not end the dialog.
// Typed text is instead cut to the field.
TEST_F(DetailDialogTest, LimitsAreTheFieldWidths) {
  // A text longer than its field, put in by the opener, stops OK with the message.
  dialogs_.Expect(130)
      .Ok()
      .Inspect([](CDialog& d) { EXPECT_FALSE(d.Ended()); })
      .SetText(kName, "short")
      .Close();  // the close box keeps the edits as OK does
  // The read when the dialog is shown says it first, then OK.
  prompter_.Expect(dov::Answer::kOk, "30 文字以内");
  prompter_.Expect(dov::Answer::kOk, "30 文字以内");
  dovdialog dlg;
  // The name is set directly and DoModal is called without Open, so no read phase runs and the
  // over-long value reaches the dialog as it is.
  dlg.breakdown.name = std::string(31, 'n');
  EXPECT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(dlg.breakdown.name, "short");

  // Typing is cut to the field: units 4, その他２ 4, painting 10, labour remarks 30.
  dialogs_.Expect(130)
      .SetText(kMatUnit[3], "123456")
      .SetText(kOther2Rate, "0.12345")
      .SetText(kPaintCost1, "1234567890123")
      .SetText(kLabRemark[0], std::string(40, 'r'))
      .SetText(kMatName[0], "ケーブルケーブルケーブルケーブル")
      .Ok();
  // The cut is by width: 4 characters of unit, "0.12" from the rate, 10 characters of painting
  // cost and 30 of the remark. The name stops at a whole double-byte character, so the last ル is
  // dropped rather than split.
  dovdialog typed;
  ASSERT_EQ(typed.DoModal(), dov::IDOK);
  EXPECT_EQ(typed.breakdown.materials[3].unit, "1234");
  EXPECT_EQ(typed.breakdown.other2Rate, "0.12");
  EXPECT_EQ(typed.breakdown.paintingCost1, "1234567890");
  EXPECT_EQ(typed.breakdown.labour[0].remark, std::string(30, 'r'));
  EXPECT_EQ(U(typed.breakdown.materials[0].name), "ケーブルケーブルケーブルケーブ");
}

}  // namespace
}  // namespace dovtest
