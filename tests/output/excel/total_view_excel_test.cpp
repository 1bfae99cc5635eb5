// The totals grid's EXCEL出力 command: the real view and document behind the
// export, and the item in the totals windows' menus.
#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "estimate/grid/grid_fakes.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/xlsx_reader.h"
#include "platform/window.h"
#include "res/resource.h"
#include "res/tables.h"
#include "support/fake_tree_host.h"
#include "support/fake_window_host.h"
#include "totals/total_doc.h"
#include "totals/total_tree.h"
#include "totals/total_view.h"
#include "support/totals_view_fixture.h"
#include "totals/totals_fixture.h"

namespace dovtest {
namespace {

using namespace dov;

using TotalViewExcelTest = TotalsViewTest;

// Prefixes a cell reference with the sheet name used by ReadWorkbook facts.
std::string At(const std::string& cell) { return "内訳書!" + cell; }

// The quantity 5 is typed into row 1 and left in the edit buffer, and the export must read that
// buffer. That gives F3 = 5 × 100 = 500, and F5, the 計 row, also 500. Item 2 starts at row 77, one
// 74-row block after row 3, and its subtotal is 3 × 10 = 30. Afterwards the recalculation flag is
// cleared, the cursor and field are back, the caret is shown and the wait cursor is balanced.
TEST_F(TotalViewExcelTest, TheCommandExportsTheEditedDocumentAndPutsTheViewBack) {
  Open({MakeRow({.item = 1, .row = 1, .name = "一", .qty = "2", .price = "100"}),
        MakeRow({.item = 1, .row = 2, .name = "計", .cls = 10}),
        MakeRow({.item = 2, .row = 1, .name = "二", .qty = "3", .price = "10"}),
        MakeRow({.item = 2, .row = 2, .name = "計", .cls = 10})});
  host_->Click({40 * 8 + 2, 2 * 18 + 4});  // 積算数量 of row 1
  ASSERT_EQ(view_->currentField, 9);
  host_->Type("5");
  host_->Press(VK_RETURN);
  ASSERT_EQ(view_->currentField, 10);
  // Marks the document as needing recalculation, so the export has to recompute before writing.
  doc_->needsRecalc = 1;

  dialogs_.Expect(211).SetText(excel_ids::kPath, TempPath("v.XLSX")).Ok();
  Dispatch([&] { view_->OnCommand(totalcmd::kExcelOut); });

  const WorkbookFacts f = ReadWorkbook(TempPath("v.XLSX"));
  EXPECT_EQ(Fact(f, At("B3")), "s:一" + std::string(28, ' '));
  EXPECT_EQ(Fact(f, At("F3")), "n:500.0");  // the typed quantity, not the stored one
  EXPECT_EQ(Fact(f, At("F5")), "n:500.0");
  EXPECT_EQ(Fact(f, At("B77")), "s:二" + std::string(28, ' '));
  EXPECT_EQ(Fact(f, At("F79")), "n:30.0");
  EXPECT_EQ(doc_->needsRecalc, 0);
  EXPECT_EQ(doc_->currentCategory, 1);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(view_->currentField, 10);
  EXPECT_TRUE(host_->caret().shown);
  EXPECT_EQ(host_->waitCursorDepth(), 0);
}

// A cancelled path dialog must leave no file behind and still show the caret again.
TEST_F(TotalViewExcelTest, CancelWritesNothing) {
  Open({MakeRow({.item = 1, .row = 1, .name = "一", .qty = "2", .price = "100"})});
  dialogs_.Expect(211).SetText(excel_ids::kPath, TempPath("v.XLSX")).Cancel();
  Dispatch([&] { view_->OnCommand(totalcmd::kExcelOut); });
  EXPECT_FALSE(std::filesystem::exists(TempPath("v.XLSX")));
  EXPECT_TRUE(host_->caret().shown);
}

// In each totals menu, the test finds the item with id 32808 in the first submenu. The two grid
// windows must have ID_EXCEL_OUTPUT right after it and exactly once. The tree window must not have
// it at all.
TEST(TotalsMenus, TheGridWindowsOfferExcelOutputAfterTheTextOutput) {
  for (int id : {IDR_TOTALGRID, IDR_TOTALSPLIT, IDR_TOTALTREE}) {
    const Menu* menu = FindMenu(id);
    ASSERT_NE(menu, nullptr);
    const std::vector<MenuItem>& file = menu->items[0].items;
    std::vector<int> ids;
    for (const MenuItem& m : file) ids.push_back(m.id);
    const auto text = std::find(ids.begin(), ids.end(), 32808);
    ASSERT_NE(text, ids.end());
    const bool hasGrid = id != IDR_TOTALTREE;
    EXPECT_EQ(text + 1 != ids.end() && *(text + 1) == ID_EXCEL_OUTPUT, hasGrid) << id;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ID_EXCEL_OUTPUT), hasGrid ? 1 : 0) << id;
  }
}

}  // namespace
}  // namespace dovtest
