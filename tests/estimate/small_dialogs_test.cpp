// The five small dialogs through the scripted dialog runner.
#include "estimate/small_dialogs.h"

#include <gtest/gtest.h>

#include "estimate/doc_fixture.h"
#include "platform/number.h"
#include "platform/window.h"

namespace dovtest {
namespace {

using namespace dov::small_dialog_ids;

// Maps a digit to its button id. Ids for 1 to 9 must be consecutive from IDC_DIGIT1, while 0 has
// its own id; for example '5' gives IDC_DIGIT1 + 4.
constexpr int kDigit[10] = {IDC_DIGIT0, IDC_DIGIT1, IDC_DIGIT1 + 1, IDC_DIGIT1 + 2, IDC_DIGIT1 + 3,
                            IDC_DIGIT1 + 4, IDC_DIGIT1 + 5, IDC_DIGIT1 + 6, IDC_DIGIT1 + 7, IDC_DIGIT1 + 8};

// Presses the calculator's buttons for "7/2=" style text: digits, + - * / =, A (AC), C, P (point), Z (00).
DialogScript& Keys(DialogScript& s, const std::string& keys) {
  // Keys are clicked in string order, and any character not in the list is skipped without a
  // click.
  for (char k : keys) {
    // The range check keeps k - '0' inside 0..9, so the table index is always valid.
    if (k >= '0' && k <= '9') s.Click(kDigit[k - '0']);
    else if (k == '+') s.Click(IDC_PLUS);
    else if (k == '-') s.Click(IDC_MINUS);
    else if (k == '*') s.Click(IDC_TIMES);
    else if (k == '/') s.Click(IDC_DIVIDE);
    else if (k == '=') s.Click(IDC_EQUALS);
    else if (k == 'A') s.Click(IDC_AC);
    else if (k == 'C') s.Click(IDC_C);
    else if (k == 'P') s.Click(IDC_POINT);
    else if (k == 'Z') s.Click(IDC_DIGIT00);
  }
  // Returns the same script so further expectations can be chained onto it, as the cases below do.
  return s;
}

class SmallDialogsTest : public DocTest {};

TEST_F(SmallDialogsTest, CalculatorCases) {
  struct Case {
    const char* keys;
    const char* shown;  // display after the keys
  } cases[] = {
      {"7/2=", "         4"},     // "%10.0f" of 3.5 rounds half away
      {"1+2+3=", "         5"},   // a pending operation is replaced, not carried out
      {"12*3=", "        36"},
      {"5-8=", "        -3"},
      {"9/0=", "         0"},     // division by zero shows 0
      {"5+3A=", "         0"},    // AC clears at the next evaluation
      {"5+3C=", "         5"},    // C drops the entry
      {"1P5*2=", "         3"},
      {"1Z+1=", "       101"},
      {"7/2=8", "8"},             // a digit after a result starts a new number
  };
  // Each case queues its script before DoModal, because the modal run plays the queued steps;
  // Cancel then ends it with IDCANCEL.
  for (const Case& c : cases) {
    Keys(dialogs_.Expect(IDD_CALC), c.keys).ExpectText(IDC_DISPLAY, c.shown).Cancel();
    dov::CCalcDialog dlg;
    // Streaming the keys labels a failing case with its input.
    EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL) << c.keys;
  }
}

// The dialog is pre-seeded as if "100 +" had been entered. Typing 25 and pressing Enter evaluates
// 100 + 25 and shows 125 right-aligned in ten characters.
TEST_F(SmallDialogsTest, CalculatorFromAnOperatorKeyAndEnter) {
  dialogs_.Expect(IDD_CALC).ExpectText(IDC_DISPLAY, "100").SetText(IDC_DISPLAY, "25").Key(dov::VK_RETURN);
  dov::CCalcDialog dlg;
  dlg.display = "100";
  dlg.accumulator = 100;
  dlg.pendingOp = '+';
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(dlg.display, "       125");

  // Typed digits then the ＋ button take the typed number as the left operand.
  dialogs_.Expect(IDD_CALC).SetText(IDC_DISPLAY, "40").Click(IDC_PLUS).SetText(IDC_DISPLAY, "2").Ok();
  // Here no state is seeded: OK evaluates the pending 40 + 2 before returning IDOK.
  dov::CCalcDialog typed;
  ASSERT_EQ(typed.DoModal(), dov::IDOK);
  EXPECT_EQ(typed.display, "        42");
}

// 999999 * 99999 = 99998900001 has eleven digits, so the first OK is refused with the prompt and
// the dialog stays open; AC then OK closes it showing 0.
TEST_F(SmallDialogsTest, CalculatorRefusesAResultWiderThanTenCharacters) {
  Keys(dialogs_.Expect(IDD_CALC), "999999*99999").Ok().Click(IDC_AC).Ok();
  prompter_.Expect(dov::Answer::kOk, "10 文字以内で入力してください。");
  dov::CCalcDialog dlg;
  EXPECT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(dlg.display, "         0");
}

// Three OKs: the defaults are refused, then an end row of 1000 (above 999), and only the third
// pair 3..7 with the move box checked is accepted, hence two prompts.
TEST_F(SmallDialogsTest, CopyDialogRangeChecks) {
  dialogs_.Expect(IDD_COPY).Ok().SetText(1000, "3").SetText(1001, "1000").Ok().SetText(1001, "7").Check(IDC_MOVE_ROWS).Ok();
  prompter_.Expect(dov::Answer::kOk, "1 から 999 までの整数を入力してください。");
  prompter_.Expect(dov::Answer::kOk, "1 から 999 までの整数を入力してください。");
  dov::CCopyDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(dlg.startRow, 3);
  EXPECT_EQ(dlg.endRow, 7);
  EXPECT_EQ(dlg.moveRows, 1);
}

// Without clicks the first level is the one checked. A second click on an already checked box does
// not clear it, so exactly one flag is 1.
TEST_F(SmallDialogsTest, SummaryLevelKeepsExactlyOneBoxChecked) {
  dialogs_.Expect(IDD_KOUMOKU).Ok();
  dov::CKoumokuDialog first;
  ASSERT_EQ(first.DoModal(), dov::IDOK);
  EXPECT_EQ(first.saimoku, 1);

  dialogs_.Expect(IDD_KOUMOKU).Click(IDC_CHUU).Click(IDC_CHUU).Ok();
  dov::CKoumokuDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ((std::vector<int>{dlg.saimoku, dlg.shouKoumoku, dlg.chuuKoumoku, dlg.daiKoumoku}),
            (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(SmallDialogsTest, UnitPickerDefaultsAndLimit) {
  dialogs_.Expect(IDD_TANNI).ExpectText(IDC_UNIT, "式").Ok();
  // Unit defaults to 式 when no entry is chosen.
  dov::CTanniDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(U(dlg.unit), "式");

  // Typed text of 6 bytes is refused with the limit prompt on the first OK. Choosing list entry 13
  // then passes.
  dialogs_.Expect(IDD_TANNI)
      .Inspect([](dov::CDialog& d) {
        EXPECT_EQ(d.ComboGetCount(IDC_UNIT), 16);
        EXPECT_EQ(U(d.ComboGetItem(IDC_UNIT, 10)), "ヶ所");
        EXPECT_EQ(U(d.ComboGetItem(IDC_UNIT, 15)), "ｍ3");
        d.SetDlgItemText(IDC_UNIT, J("ｍｍｍ"));  // 6 bytes
      })
      .Ok()
      .Select(IDC_UNIT, 13)
      .Ok();
  prompter_.Expect(dov::Answer::kOk, "4 文字以内で入力してください。");
  dov::CTanniDialog picked;
  ASSERT_EQ(picked.DoModal(), dov::IDOK);
  EXPECT_EQ(U(picked.unit), "㎡");
}

TEST_F(SmallDialogsTest, MoveDialogListsItemsAndOffersANewItem) {
  dov::CDovDoc doc;
  doc.itemCount = 12;
  // Each line is built from fixed-width fields: an 8-wide number, a 30-wide name, a 30-wide spec
  // and two 12-wide amounts. Row index 2 therefore shows "0003" and 3000 in its cells.
  for (int i = 0; i < 12; ++i) {
    std::string line = Padded(dov::Format("%04d", i + 1) + "A-" + std::to_string(i), 8) + Padded(J("照明器具"), 30) +
                        Padded("FL40", 30) + dov::Format("%12d", 1000 * (i + 1)) + dov::Format("%12d", 0);
    doc.ItemNames.Set(i, line);
  }
  dialogs_.Expect(IDD_MOVE)
      .Inspect([](dov::CDialog& d) {
        EXPECT_EQ(d.ListGetCount(IDC_ITEM_LIST), 12);
        EXPECT_EQ(d.ListGetCell(IDC_ITEM_LIST, 2, 0), "0003");
        EXPECT_EQ(U(d.ListGetCell(IDC_ITEM_LIST, 2, 2)).substr(0, 12), "照明器具");
        EXPECT_EQ(d.ListGetCell(IDC_ITEM_LIST, 2, 4), "        3000");
        EXPECT_EQ(d.State(IDC_ITEM_LIST)->columns.size(), 6u);
        EXPECT_EQ(d.GetFocusId(), IDC_ITEM_LIST);
      })
      .Click(IDC_NEW_ITEM);
  dov::CMoveDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(dlg.targetItem, 13);

  // List rows are zero-based: double-clicking row 4 picks item 5.
  dialogs_.Expect(IDD_MOVE).DoubleClick(IDC_ITEM_LIST, 4);
  dov::CMoveDialog picked;
  ASSERT_EQ(picked.DoModal(), dov::IDOK);
  EXPECT_EQ(picked.targetItem, 5);

  // With no row marked Enter yields item 0, which is refused with the range prompt; Cancel then
  // closes the dialog.
  dialogs_.Expect(IDD_MOVE).Key(dov::VK_RETURN).Cancel();  // nothing marked: item 0 is refused
  prompter_.Expect(dov::Answer::kOk, "1 から 999 までの整数を入力してください。");
  dov::CMoveDialog none;
  EXPECT_EQ(none.DoModal(), dov::IDCANCEL);
}

}  // namespace
}  // namespace dovtest
