// CTotalView, the totals grid: the shared grid editor over the totals field table
// and its CTotalDoc, with the totals window's typing, keys, mouse, field clipboard,
// row and category commands, the detail dialog, the conversion and text output
// commands, printing, and its registration as CurrentTotalView.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "calc/detail_transfer.h"
#include "estimate/grid/grid_view.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"

namespace dov {

class CTotalView;
class CTotalTree;

// The program-wide state of the totals grids and trees.
struct TotalViewGlobals {
  // The most recently created totals grid (tree) still open; none when all are closed.
  CTotalView* CurrentTotalView = nullptr;
  CTotalTree* CurrentTotalTree = nullptr;
  std::vector<CTotalView*> openViews;
  std::vector<CTotalTree*> openTrees;

  static void Reset();
};
extern TotalViewGlobals totalViewGlobals;

// Command ids of the totals window.
namespace totalcmd {
inline constexpr int kGyouInsert = 32786, kGyouDelete = 32787, kKoumokuInsert = 32788, kKoumokuDelete = 32789,
                     kKoumokuMove = 32793, kGyouCopy = 32794, kTextFileOut = 32808, kShousai = 32813,
                     kSekisanHenkan = 32815, kPrintFont = 32775, kScreenFontSize = 32868, kBunNameRegister = 32873,
                     kAddress = 32779, kExcelOut = 32893;
}

class CTotalView : public GridView, public TotalGridLink {
 public:
  static constexpr int kRowsPerPage = 25;  // printed rows per page
  static constexpr int kDefaultFontSize = 14;

  CTotalView();
  ~CTotalView() override;
  CTotalView(const CTotalView&) = delete;
  CTotalView& operator=(const CTotalView&) = delete;

  CTotalDoc* GetDocument() const;

  // Framework overrides and handlers.
  void OnCreate() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender) override;
  void OnShowWindow(bool show) override;
  void OnSetFocus() override;
  void OnDestroy() override;
  void OnChar(unsigned char c) override;
  void OnKeyDown(int vk, int flags) override;
  // No address book here: nothing on the totals window's route answers Home.
  int CommandOfKey(int vk) const override;
  void OnLButtonDown(Point p, int flags) override;
  void OnLButtonDblClk(Point p, int flags) override;
  void OnRButtonDown(Point p, int flags) override;

  // Printing: every category recomputed, each on pages of 25 rows.
  bool OnPreparePrinting(CPrintInfo& info) override;
  void OnPrint(Dc& dc, CPrintInfo& info) override;
  void OnEndPrinting(Dc& dc, CPrintInfo& info) override;
  // The pages a print takes: per category its rows in groups of 25.
  int CountPages();
  void PrintPage(Dc& dc, int page);
  void PrintPageNumber(Dc& dc, int page);

  // Commands.
  void OnSekisanHenkan();
  void OnBunNameRegister();
  void OnTextFileOut();
  // 32893 EXCEL出力 (src/output/excel/total_view_excel.cpp).
  void OnExcelOut();
  void OnScreenFontSize();
  void OnShousai();
  void OnGyouInsert();
  void OnGyouDelete();
  void OnKoumokuMove();
  void OnKoumokuInsert();
  void OnKoumokuDelete();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditUndo();

  // Amounts (the row buffer and the current category).
  void RecalcRow() override;
  void RecalcCategory();
  void RebuildCategoryNames();

  // Row buffer, working list, keys and cursor slots.
  void LoadRowBuffer() override { GridView::LoadRowBuffer(); }
  void ShowSettledFigures() override { RedrawSettledRows(); }
  bool TypingNumber() const override { return GridView::TypingNumber(); }
  int TypingRow() const override;
  // An input to another view of the document ends the typing of a row here, and
  // so does a command but the field's own (ｺﾋﾟｰ, 切り取り, 貼り付け).
  void BeforeDocumentInput(CView* target, InputKind kind) override;
  bool OnCommand(int id) override;
  // After any input to the document: a settle put off while typing is made once
  // the typing ended.
  void AfterDocumentInput(CView* sender, bool changed) override;
  void LoadCategoryRows();
  void StoreCategoryRows();
  void ClearCategoryRows();
  bool AppendCategoryRow() { return AppendItemRow(); }
  void StampRowKey() { RenumberRow(); }
  void StampBlankRow() { InitRow(); }
  void SaveCursor1() { SaveCursor(1); }
  void RestoreCursor1() { RestoreCursor(1); }

  // The detail dialog on the current row; true on OK.
  bool EditDetail();
  MaterialValues DetailLineClipboard{};
  std::array<int, 3> RowLabourNos{};

 private:
  const Message& CutInOtherItemMessage() const override;
  void Enter() override;
  // A row made on the row after the last starts blank; the totals need a recalculation.
  void RowAppended() override;
  void CalculatorFromKey(unsigned char op) override;
  // Backspace, Escape and Delete store what they changed at once.
  void AfterBackspace() override;
  void AfterEscape() override;
  void AfterDeleteKey() override;
  // A price blanked by Delete can give a row its role back (and the figures of
  // its category follow): 元に戻す takes it back as a cut.
  bool DeleteIsTakenBack() const override { return true; }
  void FieldTyped() override;
  // The user typed into the current row (a character or digit, Backspace, Delete,
  // Escape, a cut, a paste, the calculator, the unit or detail dialog): its typing
  // is under way until the caret leaves it. A unit price given to a summary row,
  // 小計 or 計 makes it the user's row.
  // upperTyped, lowerTyped: the user changed that line's unit price (typing on
  // its 単価 by default).
  void NoteTyping();
  void NoteTyping(bool upperTyped, bool lowerTyped);
  // The row buffer made the user's when a line the user changed holds a price
  // (TotalMark::GiveToUser); true when it had a role.
  bool GivePricesToUser(bool upperTyped, bool lowerTyped);
  // A unit price 元に戻す puts back is the user's, as when it was typed: a row
  // tied as a summary row after the cut is theirs again.
  void CutFieldPutBack() override;
  // The detail dialog on the current row, noted as typing when it changed the row.
  void EditDetailTyped();
  void StoreBeforeClick() override;
  void NewRowClicked() override;
  void RecalcAfterEdit() override;
  // Goes to the top of the current category: row 1, field 5.
  void GoHome();
  void ChangeCategories(const std::string& question, bool insert);
  void Unregister();

  // The row typed into here last (row 0: none).
  struct TypedRow {
    int category = 0, row = 0;
  };
  TypedRow typedRow_;
};

}  // namespace dov
