// The totals grid and tree over a totals document on the fake hosts.
#include "totals/total_view.h"

#include <functional>
#include <map>
#include <memory>
#include <random>

#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "platform/window.h"
#include "platform/command_ids.h"
#include "platform/print.h"
#include "support/fake_print.h"
#include "support/fake_tree_host.h"
#include "support/fake_window_host.h"
#include "totals/total_build.h"
#include "totals/total_dialogs.h"
#include "totals/total_doc.h"
#include "totals/total_text.h"
#include "totals/total_tree.h"
#include "support/totals_view_fixture.h"
#include "totals/totals_fixture.h"

namespace dovtest {
namespace {

using dov::CTotalDoc;
using dov::CTotalTree;
using dov::CTotalView;
using dov::RowRecord;

class TotalViewTest : public TotalsViewTest {
 protected:
  std::string Row(int n) {
    doc_->StoreCategoryRows();
    return doc_->Row(n);
  }
  dov::Point At(int column, int textLine) { return {column * 8 + 2, textLine * 18 + 4}; }
  // The current category's amounts (trimmed) in row order.
  std::vector<std::string> Amounts() {
    std::vector<std::string> out;
    for (int r = 1; r <= doc_->rowsInCategory; ++r) {
      const std::string a(RowRecord::Get(Row(r), 17));
      out.push_back(a.substr(std::min(a.size(), a.find_first_not_of(' '))));
    }
    return out;
  }
  // The document as saved now is settled: opened afresh and recomputed, it
  // writes the same bytes.
  void ExpectSavedSettled(const char* name) {
    const std::string saved = doc_->FileBytes();
    WriteFileBytes(TempPath(name), saved);
    CTotalDoc again;
    ASSERT_TRUE(again.OnOpenDocument(TempPath(name)));
    dov::RecalcAllCategories(again);
    EXPECT_EQ(again.FileBytes(), saved);
  }
  // Totals converted from rows of classes 30 (its master heading 電線類) and 31
  // and rows without a class: categories 2, 3 and 4.
  std::vector<std::string> Converted() {
    return ConvertedLines({MakeRow({.item = 1, .row = 1, .name = "IV", .qty = "10", .price = "100", .cls = 30}),
                           MakeRow({.item = 1, .row = 2, .name = "LIGHT", .qty = "2", .price = "50", .cls = 31}),
                           MakeRow({.item = 1, .row = 3, .name = "EARTH", .qty = "1", .price = "500"})},
                          {MakeRow({.item = 30, .row = 1, .name = "電線類"})});
  }
};

TEST_F(TotalViewTest, ShowsTitlesRowsAndAmountsWithSeparatorsInTheTotalsColumns) {
  Open({MakeRow({.item = 1, .row = 1, .name = "ＩＶ線", .qty = "7", .price = "100", .amount = "1234567", .cls = 30}),
        MakeRow({.item = 1, .row = 2, .name = "　小計"})});
  EXPECT_EQ(dov::totalViewGlobals.CurrentTotalView, view_.get());
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(host_->caret().pos, (dov::Point{6 * 8, 2 * 18}));
  EXPECT_EQ(canvas_.Cells(0, 1, 4), "項目");
  EXPECT_EQ(canvas_.Cells(0, 6, 30), "　　品　　　　　　　　　名　　");
  EXPECT_EQ(canvas_.Cells(0, 112, 4), "分類");
  EXPECT_EQ(canvas_.Cells(2, 1, 4), "0001");
  EXPECT_EQ(canvas_.Cells(3, 1, 4), "0001");
  EXPECT_EQ(canvas_.Cells(2, 6, 6), "ＩＶ線");
  EXPECT_EQ(canvas_.Cells(2, 37, 10), "         7");
  EXPECT_EQ(canvas_.Cells(2, 65, 15), "      1,234,567");
  EXPECT_EQ(canvas_.Cells(2, 112, 4), "0030");
  EXPECT_EQ(dov::ColumnTitleTemplate::Text(dov::ColumnTitleTemplate::TotalLine).size(), 302u);
}

TEST_F(TotalViewTest, CaretVisitsTheTotalsFieldsAndEnterOnTheLastFieldAppendsARow) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A"})});
  std::vector<int> visited;
  for (int i = 0; i < 13; ++i) {
    visited.push_back(view_->currentField);
    host_->Press(dov::VK_RETURN);
  }
  EXPECT_EQ(visited, (std::vector<int>{5, 6, 9, 10, 11, 12, 13, 14, 17, 19, 20, 33, 34}));
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(Row(2).substr(0, 8), "00010002");
  EXPECT_TRUE(RowRecord::IsBlank(Row(2), 27));  // no 補給 default in a totals row
}

TEST_F(TotalViewTest, TypedQuantityRecomputesTheRowAndTheSubtotalOnEnter) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A", .price = "100"}), MakeRow({.item = 1, .row = 2, .name = "B", .qty = "2", .price = "50"}),
        MakeRow({.item = 1, .row = 3, .name = "　小計"})});
  host_->Click(At(40, 2));  // 積算数量 of row 1
  ASSERT_EQ(view_->currentField, 9);
  host_->Type("3");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(RowRecord::Get(Row(1), 17), "         300");
  EXPECT_EQ(RowRecord::Get(Row(2), 17), "         100");
  EXPECT_EQ(RowRecord::Get(Row(3), 17), "         400");
  EXPECT_EQ(view_->currentField, 10);
}

TEST_F(TotalViewTest, ClickBelowTheLastRowAppendsOneAndMarksTheDocumentForRecalculation) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A"})});
  host_->Click(At(70, 4));  // 金額 cannot be clicked
  EXPECT_EQ(doc_->rowsInCategory, 1);
  host_->Click(At(40, 4));  // 積算数量 of the row after the last: a new row, caret on 品名
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(doc_->needsRecalc, 1);
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(doc_->currentRow, 2);
  host_->Click(At(10, 8));  // two rows below the last: nothing
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(doc_->currentRow, 2);
}

TEST_F(TotalViewTest, TreeShowsTheCategoriesAndReturnShowsTheChosenOne) {
  Open({MakeRow({.item = 1, .row = 1, .name = "分類集計"}), MakeRow({.item = 2, .row = 1, .name = "電線類", .spec = "ＩＶ"}),
        MakeRow({.item = 2, .row = 2, .name = "ＩＶ線"})});
  const dov::TreeNode root = treeHost_->Root();
  EXPECT_EQ(treeHost_->GetItemText(root), TempPath("v.TTL"));
  const std::vector<std::string> children = treeHost_->ChildTexts(root);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(U(children[1]), "0002電線類" + std::string(24, ' ') + "ＩＶ" + std::string(22, ' '));
  treeHost_->Select(treeHost_->Children(root)[1]);
  treeHost_->PressReturn();
  EXPECT_EQ(doc_->currentCategory, 2);
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(U(RowRecord::Trimmed(view_->rowBuffer, 5)), "電線類");
  // The root keeps the last choice.
  treeHost_->Select(root);
  treeHost_->PressReturn();
  EXPECT_EQ(doc_->currentCategory, 2);
}

TEST_F(TotalViewTest, CategoryCommandsAskFirstAndRenumber) {
  Open({MakeRow({.item = 1, .row = 1, .name = "一"}), MakeRow({.item = 2, .row = 1, .name = "二"})});
  prompter_.Expect(dov::Answer::kCancel, "項目の挿入を行います");
  view_->OnCommand(dov::totalcmd::kKoumokuInsert);
  EXPECT_EQ(doc_->categoryCount, 2);
  prompter_.Expect(dov::Answer::kOk, "項目の挿入を行います");
  view_->OnCommand(dov::totalcmd::kKoumokuInsert);
  EXPECT_EQ(doc_->categoryCount, 3);
  EXPECT_EQ(doc_->currentCategory, 1);
  EXPECT_TRUE(RowRecord::IsBlank(view_->rowBuffer, 5));
  prompter_.Expect(dov::Answer::kOk, "項目の削除を行います");
  view_->OnCommand(dov::totalcmd::kKoumokuDelete);
  EXPECT_EQ(doc_->categoryCount, 2);
  EXPECT_EQ(U(RowRecord::Trimmed(view_->rowBuffer, 5)), "一");
}

TEST_F(TotalViewTest, FunctionKeysSendTheirCommandsAndHomeNothing) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A"})});
  const dov::Point caret = host_->caret().pos;
  for (int vk : {dov::VK_HOME, dov::VK_F1, dov::VK_F2, dov::VK_F3, dov::VK_F4, dov::VK_F5, dov::VK_HOME})
    host_->Press(vk);
  EXPECT_EQ(host_->commandsToParent(), (std::vector<int>{32793, 32794, 32786, 32787, 32788}));
  EXPECT_EQ(host_->caret().pos, caret);
  EXPECT_TRUE(host_->CaretVisible());
}

TEST_F(TotalViewTest, PagesAreCountedPerCategoryInGroupsOfTwentyFive) {
  std::vector<std::string> lines;
  for (int r = 1; r <= 30; ++r) lines.push_back(MakeRow({.item = 1, .row = r, .name = "x"}));
  for (int r = 1; r <= 10; ++r) lines.push_back(MakeRow({.item = 2, .row = r, .name = "y"}));
  Open(lines);
  EXPECT_EQ(view_->CountPages(), 3);
}

TEST_F(TotalViewTest, ConversionCommandWarnsOfCompositeModeAndFillsGridAndTree) {
  Open({MakeRow({.item = 1, .row = 1, .name = "古い"})});
  WriteFileBytes(TempPath("m.mst"), MasterFileBytes({MakeRow({.item = 30, .row = 1, .name = "電線類"})}));
  profile_.WriteString("Master_Section", "Master_Dat", TempPath("m.mst"));
  WriteFileBytes(TempPath("e.DOV"), EstimateFileBytes({MakeRow({.item = 1, .row = 1, .name = "ＩＶ線", .qty = "3",
                                                                 .price = "100", .cls = 30})}));
  prompter_.Expect(dov::Answer::kOk, "複合計算モード");  // the settings' CalcMode is 1
  dialogs_.Expect(166).SetText(1221, TempPath("e.DOV")).Ok();
  view_->OnCommand(dov::totalcmd::kSekisanHenkan);
  EXPECT_EQ(doc_->categoryCount, 2);
  EXPECT_EQ(doc_->currentCategory, 1);
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(U(RowRecord::Trimmed(view_->rowBuffer, 5)), "分類集計");
  EXPECT_EQ(treeHost_->ChildTexts(treeHost_->Root()).size(), 2u);
  EXPECT_NE(canvas_.Line(4).find("300"), std::string::npos);

  // Cancel changes nothing.
  prompter_.Expect(dov::Answer::kOk, "複合計算モード");
  dialogs_.Expect(166).Cancel();
  const std::string before = doc_->FileBytes();
  view_->OnCommand(dov::totalcmd::kSekisanHenkan);
  EXPECT_EQ(doc_->FileBytes(), before);
}

TEST_F(TotalViewTest, TextOutputCommandProposesTheTxtNameAndWritesTheDocument) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A", .qty = "2", .price = "10", .amount = "20"})});
  dialogs_.Expect(173).ExpectText(1224, TempPath("v.TXT")).SetText(1224, TempPath("out.TXT")).Ok();
  view_->OnCommand(dov::totalcmd::kTextFileOut);
  EXPECT_EQ(ReadFileBytes(TempPath("out.TXT")), dov::TotalTextBytes(*doc_));
  EXPECT_EQ(doc_->currentRow, 1);
}

TEST_F(TotalViewTest, RightClickOnATextFieldOpensTheRowDetail) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A", .qty = "2", .price = "10"}), MakeRow({.item = 1, .row = 2})});
  dialogs_.Expect(130).Ok();
  host_->RightClick(At(10, 2));
  EXPECT_EQ(dialogs_.Runs(), (std::vector<int>{130}));
  // The category was recomputed afterwards and the caret moved on.
  EXPECT_EQ(RowRecord::Get(Row(1), 17), "          20");
  EXPECT_EQ(view_->currentField, 6);
}

TEST_F(TotalViewTest, PrintingRecomputesAndPrintsEachCategoryOnItsOwnPages) {
  std::vector<std::string> lines;
  for (int r = 1; r <= 30; ++r) lines.push_back(MakeRow({.item = 1, .row = r, .name = "x"}));
  lines.push_back(MakeRow({.item = 2, .row = 1, .name = "y", .qty = "12345678", .price = "1"}));
  for (int r = 2; r <= 10; ++r) lines.push_back(MakeRow({.item = 2, .row = r, .name = "y"}));
  Open(lines);
  FakePrintBackend printer;
  dov::SetPrintBackend(&printer);
  view_->OnCommand(dov::ID_FILE_PRINT);
  dov::SetPrintBackend(nullptr);
  EXPECT_EQ(printer.pages, (std::vector<int>{1, 2, 3}));
  const std::vector<std::string> texts = printer.dc.Texts();
  auto has = [&](const std::string& part) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has(" -3-"));
  EXPECT_TRUE(has("12,345,678"));
  // Afterwards the grid is back on category 1, row 1, field 5.
  EXPECT_EQ(doc_->currentCategory, 1);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(view_->currentField, 5);
}

TEST_F(TotalViewTest, CategoryMoveShowsTheChosenOrANewCategoryAndRefusesBeyond) {
  Open({MakeRow({.item = 1, .row = 1, .name = "一"}), MakeRow({.item = 2, .row = 1, .name = "二"})});
  dialogs_.Expect(174)
      .Inspect([](dov::CDialog& dlg) {
        EXPECT_EQ(dlg.ListGetCount(dov::CSyuMoveDialog::IDC_LIST), 2);
        EXPECT_EQ(U(dlg.ListGetCell(dov::CSyuMoveDialog::IDC_LIST, 1, 1)), "二" + std::string(28, ' '));
      })
      .DoubleClick(dov::CSyuMoveDialog::IDC_LIST, 1);
  view_->OnCommand(dov::totalcmd::kKoumokuMove);
  EXPECT_EQ(doc_->currentCategory, 2);
  EXPECT_EQ(U(RowRecord::Trimmed(view_->rowBuffer, 5)), "二");

  dialogs_.Expect(174).SetText(dov::CSyuMoveDialog::IDC_NUMBER, "4").Ok();
  prompter_.Expect(dov::Answer::kOk, "入力された数値が大きすぎます");
  view_->OnCommand(dov::totalcmd::kKoumokuMove);
  EXPECT_EQ(doc_->currentCategory, 2);

  dialogs_.Expect(174).SetText(dov::CSyuMoveDialog::IDC_NUMBER, "3").Ok();
  view_->OnCommand(dov::totalcmd::kKoumokuMove);
  EXPECT_EQ(doc_->currentCategory, 3);
  EXPECT_EQ(doc_->categoryCount, 3);
  EXPECT_EQ(view_->rowBuffer.substr(0, 8), "00030001");
  // Listed in the tree at once, as 項目挿入 lists the category it makes.
  EXPECT_EQ(treeHost_->ChildTexts(treeHost_->Root()).size(), 3u);
}

// The tree marks the category the grid shows, whatever showed it, and lists a
// category 項目移動 made by its name as soon as the name is typed.
TEST_F(TotalViewTest, TheTreeMarksTheShownCategoryAndListsANewOneByItsTypedName) {
  Open({MakeRow({.item = 1, .row = 1, .name = "一"}), MakeRow({.item = 2, .row = 1, .name = "二"})});
  auto line = [&](int c) { return U(treeHost_->ChildTexts(treeHost_->Root())[static_cast<size_t>(c - 1)]); };
  auto marked = [&] { return U(treeHost_->GetItemText(treeHost_->GetSelectedItem())); };
  EXPECT_EQ(marked(), line(1));
  dialogs_.Expect(174).SetText(dov::CSyuMoveDialog::IDC_NUMBER, "2").Ok();
  dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kKoumokuMove); });
  ASSERT_EQ(doc_->currentCategory, 2);
  EXPECT_EQ(marked(), line(2));

  dialogs_.Expect(174).SetText(dov::CSyuMoveDialog::IDC_NUMBER, "3").Ok();
  dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kKoumokuMove); });
  ASSERT_EQ(doc_->currentCategory, 3);
  EXPECT_EQ(line(3), "0003" + std::string(56, ' '));
  EXPECT_EQ(marked(), line(3));
  const int clears = treeHost_->clears();
  host_->Type("三");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(line(3), "0003三" + std::string(54, ' '));
  EXPECT_EQ(marked(), line(3));
  EXPECT_EQ(treeHost_->clears(), clears) << "renamed in place";
}

TEST_F(TotalViewTest, ScreenFontDefaultIsStoredAndTheTreeRefilled) {
  Open({MakeRow({.item = 1, .row = 1, .name = "一"})});
  profile_.WriteInt("TFont_Size_Section", "TFont_Size", 20);
  prompter_.Expect(dov::Answer::kNo, "フォントサイズを選択");
  view_->OnCommand(dov::totalcmd::kScreenFontSize);
  EXPECT_EQ(profile_.GetInt("TFont_Size_Section", "TFont_Size", 0), 14);
  EXPECT_EQ(view_->fontHeight, 14);
  EXPECT_EQ(treeHost_->ChildTexts(treeHost_->Root()).size(), 1u);
}

TEST_F(TotalViewTest, TypingOnTheRowAfterTheLastAddsItKeyed) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A"})});
  // The caret on the row after the last, as Down leaves it at the bottom of the window.
  doc_->currentRow = 2;
  doc_->currentScreenRow = 2;
  view_->LoadRowBuffer();
  view_->SetFieldGeometry();
  host_->Type("XY");
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(doc_->needsRecalc, 1);
  EXPECT_EQ(Row(2).substr(0, 8), "00010002");
  EXPECT_EQ(RowRecord::Trimmed(Row(2), 5), "XY");
  // Saved and loaded again, the row is there.
  ASSERT_TRUE(doc_->OnSaveDocument(TempPath("w.TTL")));
  CTotalDoc again;
  ASSERT_TRUE(again.OnOpenDocument(TempPath("w.TTL")));
  EXPECT_EQ(again.rowsInCategory, 2);
}


// Totals as the conversion makes them: category 1 follows every category's 小計
// by the key the conversion gave its summary row, whatever the user does to the
// rows of category 1 or to the categories, and counts the user's own rows there.
TEST_F(TotalViewTest, CategoryOneFollowsEverySubtotalThroughRowAndCategoryEdits) {
  Open(Converted());
  // Category c's amounts (trimmed) in row order.
  auto amounts = [&](int c) {
    doc_->StoreCategoryRows();
    std::map<int, std::string> byRow;
    for (int i = 0; i < doc_->LineCount(); ++i)
      if (RowRecord::ItemNo(doc_->Line(i)) == c) {
        std::string a(RowRecord::Trimmed(doc_->Line(i), 17));
        byRow[RowRecord::RowNo(doc_->Line(i))] = a.substr(std::min(a.size(), a.find_first_not_of(' ')));
      }
    std::vector<std::string> out;
    for (const auto& [r, a] : byRow) out.push_back(a);
    return out;
  };
  using V = std::vector<std::string>;
  ASSERT_EQ(amounts(1), (V{"", "1000", "100", "500", "1600"}));
  auto showCategory = [&](size_t child) {
    treeHost_->Select(treeHost_->Children(treeHost_->Root())[child]);
    treeHost_->PressReturn();
  };
  auto typeQuantity = [&](int screenRow, const char* qty) {
    host_->Click(At(40, 2 * screenRow));
    host_->Type(qty);
    host_->Press(dov::VK_RETURN);
  };

  // A row of the user's own inserted in category 1 above the summaries (行挿入):
  // a discount of 300, counted in 計; the summary rows keep following.
  host_->Click(At(10, 4));
  dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouInsert); });
  host_->Type("NEBIKI");
  host_->Press(dov::VK_RETURN);
  host_->Press(dov::VK_RETURN);
  host_->Type("1");
  for (int i = 0; i < 4; ++i) host_->Press(dov::VK_RETURN);  // 積算数量 -> 単価
  ASSERT_EQ(view_->currentField, 13);
  host_->Type("-300");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(amounts(1), (V{"", "-300", "1000", "100", "500", "1300"}));
  // A quantity in category 2: its summary row, the second one down now, follows.
  showCategory(1);
  typeQuantity(2, "20");
  EXPECT_EQ(amounts(2), (V{"", "2000", "2000"}));
  EXPECT_EQ(amounts(1), (V{"", "-300", "2000", "100", "500", "2300"}));
  // Category 3 deleted (項目削除): its summary row goes with it; the rows without
  // a class are category 3 now, and their summary row still follows them.
  showCategory(2);
  prompter_.Expect(dov::Answer::kOk, "項目の削除を行います");
  dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kKoumokuDelete); });
  ASSERT_EQ(doc_->categoryCount, 3);
  ASSERT_EQ(doc_->currentCategory, 3);
  EXPECT_EQ(amounts(1), (V{"", "-300", "2000", "500", "2200"}));
  typeQuantity(2, "3");
  EXPECT_EQ(amounts(3), (V{"", "1500", "1500"}));
  EXPECT_EQ(amounts(1), (V{"", "-300", "2000", "1500", "3200"}));
  // Saved, the file is settled: opened again and recomputed, it keeps every byte.
  ExpectSavedSettled("s.TTL");
}
// A row's role follows from the whole row once the caret leaves it, whatever
// order its fields were typed in: 計器 (read 計 halfway) stays the user's; 小計
// without a price becomes the subtotal, with a price typed before or after the
// name it stays the user's. Until the row is left nothing ties it; saved and
// reopened, the figures stay.
TEST_F(TotalViewTest, ARowsRoleIsDecidedFromTheWholeRowOnceItIsLeft) {
  using V = std::vector<std::string>;
  const struct {
    const char* what;
    std::vector<std::pair<int, const char*>> typed;  // (column clicked on row 3, text)
    bool subtotal;
    V amounts;
  } cases[] = {
      {"計器", {{10, "計"}, {10, "器\n"}}, false, {"", "3000", ""}},
      {"小計 alone", {{10, "小計\n"}}, true, {"", "3000", "3000"}},
      {"小計, then 2 x 1,000", {{10, "小計\n"}, {40, "2\n"}, {56, "1000\n"}}, false, {"", "3000", "2000"}},
      {"1,000, 2, then 小計", {{56, "1000\n"}, {40, "2\n"}, {10, "小計\n"}}, false, {"", "3000", "2000"}},
      {"a quantity, then 小計", {{40, "2\n"}, {10, "小計\n"}}, true, {"", "3000", "3000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open({MakeRow({.item = 1, .row = 1, .name = "電線"}),
          MakeRow({.item = 1, .row = 2, .name = "品Ａ", .qty = "3", .price = "1000", .amount = "3000"})},
         true);
    host_->Click(At(10, 6));  // the row after the last: a new row, caret on 品名
    for (const auto& [column, text] : c.typed) {
      host_->Click(At(column, 6));
      host_->Type(text);
      EXPECT_EQ(dov::TotalMark::Of(Row(3)).kind, dov::TotalMark::kNone) << "tied while typed: " << text;
    }
    host_->Click(At(10, 2));  // row 1: the row is left
    EXPECT_EQ(dov::TotalMark::Of(Row(3)).IsSubtotal(), c.subtotal);
    EXPECT_EQ(Amounts(), c.amounts);
    ExpectSavedSettled("r.TTL");
  }
}

// A unit price the user gives a row makes it theirs: typed into a converted
// summary row it stays, and that category no longer reaches 計; typed into a
// category's 小計, that row sums nothing from then on. A row typed in category 1
// with a converted category's heading (電線類, no price) is its summary row once
// its own was deleted, as in a totals typed by hand.
TEST_F(TotalViewTest, APriceTheUserGivesARowMakesItTheirsAndAHeadingNameTies) {
  Open(Converted());
  using V = std::vector<std::string>;
  auto show = [&](size_t child) {
    treeHost_->Select(treeHost_->Children(treeHost_->Root())[child]);
    treeHost_->PressReturn();
  };
  ASSERT_EQ(Amounts(), (V{"", "1000", "100", "500", "1600"}));
  host_->Click(At(56, 6));  // 単価 of category 3's summary row
  host_->Type("777\n");
  host_->Click(At(10, 2));
  EXPECT_EQ(Amounts(), (V{"", "1000", "777", "500", "2277"}));
  EXPECT_EQ(doc_->SummarizedCategory(3), 0);
  show(2);  // category 3: its edits stay out of 計
  host_->Click(At(40, 4));
  host_->Type("4\n");
  EXPECT_EQ(Amounts(), (V{"", "200", "200"}));
  host_->Click(At(56, 6));  // its 小計 priced: an ordinary row of the user's
  host_->Type("5\n");
  host_->Click(At(10, 2));
  EXPECT_EQ(Amounts(), (V{"", "200", ""}));
  show(0);
  EXPECT_EQ(Amounts(), (V{"", "1000", "777", "500", "2277"}));

  // 電線類's summary row deleted, then typed by its heading's name.
  prompter_.Expect(dov::Answer::kOk, "分類2は計に含まれなくなります");
  host_->Click(At(10, 4));
  dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouDelete); });
  EXPECT_EQ(Amounts(), (V{"", "777", "500", "1277"}));
  host_->Click(At(10, 10));
  host_->Type("電線類\n");
  host_->Click(At(10, 2));
  EXPECT_EQ(Amounts(), (V{"", "777", "500", "2277", "1000"}));  // a row after 計 counts in it

  ExpectSavedSettled("p.TTL");
}

// Random edits through the grid, each followed by two checks: every category's
// amounts are the test's own sums of what it typed, and the document is as a
// recomputation of all its lines from scratch leaves it, though a settle works
// only on the lines an edit changed. The edits: quantities and unit prices typed,
// 行挿入 and 行削除 of the user's rows, a summary row deleted (its category out
// of 計) or priced (the user's from then on), in categories of up to 12 rows.
TEST_F(TotalViewTest, RandomEditsSettleAsARecomputationOfEveryLine) {
  struct Figures {
    char kind = 'O';  // 'O' the user's, 'S' a 小計 or 計, 'Y' a summary row
    long long qty = 0, price = 0;
    int of = 0;  // a summary row's category (index), -1 when it is gone
  };
  using Model = std::vector<std::vector<Figures>>;
  std::vector<std::string> estimate;
  for (int k = 0; k < 14; ++k)
    estimate.push_back(MakeRow({.item = 1, .row = k + 1, .name = "R" + std::to_string(k),
                                .qty = std::to_string(1 + k % 5), .price = std::to_string(100 + 37 * k),
                                .cls = 30 + 10 * (k % 3)}));
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Open(ConvertedLines(estimate, {}), true, 13);
    doc_->Settle();
    // The model from what the conversion made.
    Model m;
    for (int c = 1; c <= doc_->categoryCount; ++c) {
      treeHost_->Select(treeHost_->Children(treeHost_->Root())[static_cast<size_t>(c) - 1]);
      treeHost_->PressReturn();
      m.emplace_back();
      for (int r = 1; r <= doc_->rowsInCategory; ++r) {
        const std::string row = Row(r);
        const dov::TotalMark mark = dov::TotalMark::Of(row);
        Figures x{mark.IsSubtotal() ? 'S' : mark.IsSummary() ? 'Y' : 'O'};
        x.qty = static_cast<long long>(RowRecord::Number(row, 9));
        x.price = static_cast<long long>(RowRecord::Number(row, 13));
        for (int k = 2; x.kind == 'Y' && k <= doc_->categoryCount; ++k)
          if (doc_->CategoryIdentity(k) == mark.identity) x.of = k - 1;
        m.back().push_back(x);
      }
    }
    std::function<long long(size_t)> sum = [&](size_t c) {
      long long total = 0;
      for (const Figures& x : m[c])
        if (x.kind == 'O') total += x.qty * x.price;
        else if (x.kind == 'Y' && x.of > 0) total += x.qty * sum(static_cast<size_t>(x.of));
      return total;
    };
    auto show = [&](size_t c) {
      treeHost_->Select(treeHost_->Children(treeHost_->Root())[c]);
      treeHost_->PressReturn();
    };
    std::mt19937 rng(static_cast<uint32_t>(seed));
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::string trail;
    for (int step = 0; step < 40 && !HasFailure(); ++step) {
      const size_t c = pick(m.size());
      auto& rows = m[c];
      show(c);
      std::vector<size_t> own;  // the user's rows below the heading
      for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].kind == 'O') own.push_back(r);
      const size_t kind = pick(6);
      const size_t r = kind == 4 || own.empty() ? pick(rows.size()) : own[pick(own.size())];
      const int line = 2 * static_cast<int>(r + 1);
      if (kind == 0) {  // a quantity
        const long long qty = 1 + static_cast<long long>(pick(20));
        host_->Click(At(40, line));
        host_->Type(std::to_string(qty) + "\n");
        rows[r].qty = qty;
      } else if (kind == 1 || kind == 4) {  // a unit price, to any row
        const long long price = 1 + static_cast<long long>(pick(9000));
        host_->Click(At(56, line));
        host_->Type(std::to_string(price) + "\n");
        rows[r] = {'O', rows[r].qty, price};
      } else if (kind == 2 && rows.size() < 12 && r > 0) {  // 行挿入
        host_->Click(At(10, line));
        dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouInsert); });
        rows.insert(rows.begin() + static_cast<long>(r), Figures{});
      } else if (kind == 3 && !own.empty()) {  // 行削除 of the user's row
        host_->Click(At(10, line));
        dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouDelete); });
        rows.erase(rows.begin() + static_cast<long>(r));
      } else if (kind == 5 && c == 0 && rows[r].kind == 'Y' && rows[r].of > 0) {  // a summary row deleted
        prompter_.Expect(dov::Answer::kOk, "計に含まれなくなります");
        host_->Click(At(10, line));
        dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouDelete); });
        rows.erase(rows.begin() + static_cast<long>(r));
      } else {
        continue;
      }
      trail += " " + std::to_string(kind) + "@" + std::to_string(c + 1) + "/" + std::to_string(r + 1);
      host_->Click(At(10, 2));  // the row left
      for (size_t k = 0; k < m.size(); ++k) {
        show(k);
        std::vector<std::string> want;
        for (const Figures& x : m[k]) {
          const long long a = x.kind == 'O'   ? x.qty * x.price
                              : x.kind == 'S' ? sum(k)
                                              : (x.of > 0 ? x.qty * sum(static_cast<size_t>(x.of)) : 0);
          want.push_back(a ? std::to_string(a) : std::string());
        }
        EXPECT_EQ(Amounts(), want) << "category " << k + 1 << " after" << trail;
      }
      std::vector<std::string> lines;
      for (int i = 0; i < doc_->LineCount(); ++i) lines.push_back(doc_->Line(i));
      CTotalDoc fresh;
      fresh.ReplaceLines(lines);
      fresh.Settle(true);
      EXPECT_EQ(fresh.FileBytes(), doc_->FileBytes()) << "after" << trail;
    }
  }
}

// 行削除 of a summary row of category 1 takes its category out of 計: it asks
// first, キャンセル keeps the row, and 元に戻す right after puts it back where it
// stood; 行削除 of any other row asks nothing.
TEST_F(TotalViewTest, DeletingASummaryRowAsksAndUndoRightAfterPutsItBack) {
  Open(Converted());
  using V = std::vector<std::string>;
  const std::string before = doc_->FileBytes();
  auto deleteRow = [&](int screenRow) {
    host_->Click(At(10, 2 * screenRow));
    dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouDelete); });
  };
  prompter_.Expect(dov::Answer::kCancel, "分類3の集計行を削除します");
  deleteRow(3);
  EXPECT_EQ(doc_->FileBytes(), before);
  prompter_.Expect(dov::Answer::kOk, "分類3は計に含まれなくなります");
  deleteRow(3);
  EXPECT_EQ(Amounts(), (V{"", "1000", "500", "1500"}));
  dov::Dispatch([&] { view_->OnCommand(dov::ID_EDIT_UNDO); });
  EXPECT_EQ(doc_->FileBytes(), before);
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_EQ(Amounts(), (V{"", "1000", "100", "500", "1600"}));
  EXPECT_FALSE(doc_->CanUndoRemoval());
  deleteRow(1);  // the heading: no question
  EXPECT_EQ(Amounts(), (V{"1000", "100", "500", "1600"}));
}

// 行削除 of a summary row takes its category out of 計 until a summary row is
// typed for it: the user's own rows of its key, one with a price and one of a
// quantity only, are not taken at the next settle, nor as the file is read
// again; a row whose name the user types for it is.
TEST_F(TotalViewTest, ACategoryTakenOutOfTheTotalStaysOutUntilASummaryRowIsTyped) {
  std::vector<std::string> lines = Converted();
  for (const auto& [r, price] : {std::pair{6, "5000"}, std::pair{7, ""}}) {
    std::string own = MakeRow({.item = 1, .row = r, .name = "分類ＮＯなし", .qty = "1", .price = price});
    RowRecord::SetText(own, 11, J("式"));
    lines.push_back(own);
  }
  Open(lines, true);
  doc_->Settle();
  using V = std::vector<std::string>;
  ASSERT_EQ(Amounts(), (V{"", "1000", "100", "500", "6600", "5000", ""}));
  prompter_.Expect(dov::Answer::kOk, "分類4は計に含まれなくなります");
  host_->Click(At(10, 8));
  dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouDelete); });
  EXPECT_EQ(Amounts(), (V{"", "1000", "100", "6100", "5000", ""}));
  // A quantity typed in category 4: its rows follow, category 1 stays as it is.
  treeHost_->Select(treeHost_->Children(treeHost_->Root())[3]);
  treeHost_->PressReturn();
  host_->Click(At(40, 4));
  host_->Type("3");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(Amounts(), (V{"", "1500", "1500"}));
  treeHost_->Select(treeHost_->Children(treeHost_->Root())[0]);
  treeHost_->PressReturn();
  EXPECT_EQ(Amounts(), (V{"", "1000", "100", "6100", "5000", ""}));

  ExpectSavedSettled("out.TTL");

  // Its summary row typed (行挿入 at row 2, its name): taken once the row is left,
  // its quantity one.
  host_->Click(At(10, 4));
  dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouInsert); });
  host_->Type("分類ＮＯなし\n");
  EXPECT_EQ(Amounts(), (V{"", "", "1000", "100", "6100", "5000", ""}));
  host_->Click(At(10, 2));
  EXPECT_EQ(Amounts(), (V{"", "1500", "1000", "100", "7600", "5000", ""}));
}

// 行削除 of a category's 小計 or of 計 asks as for a summary row; キャンセル keeps
// the row, and 元に戻す right after puts it back where it stood.
TEST_F(TotalViewTest, DeletingASubtotalOrTheTotalAsksAndUndoRightAfterPutsItBack) {
  Open(Converted());
  const std::string before = doc_->FileBytes();
  const struct {
    size_t child;
    int screenRow;
    const char* question;
  } cases[] = {{1, 3, "分類2の小計行を削除します"}, {0, 5, "計の行を削除します"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    treeHost_->Select(treeHost_->Children(treeHost_->Root())[c.child]);
    treeHost_->PressReturn();
    host_->Click(At(10, 2 * c.screenRow));
    prompter_.Expect(dov::Answer::kCancel, c.question);
    dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouDelete); });
    EXPECT_EQ(doc_->FileBytes(), before);
    prompter_.Expect(dov::Answer::kOk, c.question);
    dov::Dispatch([&] { view_->OnCommand(dov::totalcmd::kGyouDelete); });
    EXPECT_EQ(doc_->rowsInCategory, c.screenRow - 1);
    EXPECT_NE(doc_->FileBytes(), before);
    dov::Dispatch([&] { view_->OnCommand(dov::ID_EDIT_UNDO); });
    EXPECT_EQ(doc_->FileBytes(), before);
    EXPECT_EQ(doc_->currentRow, c.screenRow);
  }
}

}  // namespace
}  // namespace dovtest
