// CMstView, the master grid: the shared grid editor over MstFieldTable and the
// master document's working list of the current category, with the master's
// window life, input, row recalculation, detail and transfer into the estimate.
#pragma once

#include <array>
#include <string>

#include <memory>

#include "calc/detail_transfer.h"
#include "calc/recalculator.h"
#include "commands/csv_import.h"
#include "estimate/grid/grid_view.h"
#include "master/mst_calc_document.h"
#include "master/mst_doc.h"

namespace dov {

class CMstView : public GridView, public MstGridLink {
 public:
  static constexpr int kDefaultFontSize = 14;
  static constexpr int kRowsPerPrintPage = 28;

  CMstView();
  ~CMstView() override;
  CMstView(const CMstView&) = delete;
  CMstView& operator=(const CMstView&) = delete;

  MstDoc* GetDocument() const;

  // Framework overrides and handlers.
  void OnCreate() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender) override;
  void OnShowWindow(bool show) override;
  void OnDestroy() override;
  void OnChar(unsigned char c) override;
  void OnKeyDown(int vk, int flags) override;
  void OnLButtonDown(Point p, int flags) override;
  void OnLButtonDblClk(Point p, int flags) override;
  void OnRButtonDown(Point p, int flags) override;

  // Row and category forwarders.
  void LoadRowBuffer() override { GridView::LoadRowBuffer(); }
  void StoreRowBuffer() override { GridView::StoreRowBuffer(); }
  void ShowSettledFigures() override { RedrawSettledRows(); }
  bool AppendCategoryRow() { return AppendItemRow(); }
  // Stores the edit buffer when it holds the document's current row, so a buffer
  // not yet loaded never overwrites a row.
  void StoreCurrentEdit();
  void LoadCategoryRows();
  void StoreCategoryRows();
  void CollectFirstRows();
  void SaveUndo();
  void RestoreUndo();
  void ClearCategoryRows();
  // The screen rows again: with their frames, or their texts only.
  void RedrawRowTexts();
  void GoNextField() { NextField(); }
  void GoPrevField() { PrevField(); }

  // The label lists of the tree and of the category-range dialog.
  void BuildTreeLabels();
  void BuildCategoryList();

  // The calculation engine over this view's document.
  Recalculator* Calc();
  // Composite unit price of the edit buffer's row on the calculation's engine
  // (cursor slot 4); the row is stored.
  void RecalcComposite();
  // RecalcComposite, then the quantity fields blanked and the row stored (slot 3).
  void RecalcRow() override;
  // Every row of every category, as after a change of the labour-rate list.
  void RecalcAllRows();
  // The current row through the detail dialog; on OK recomputed and stored.
  void EditDetail();
  // 32813 詳細表示.
  void OnShousai();
  // 32800 転送 and 32878 部分転送.
  void OnTransfer();
  void OnTransferPartial();
  // 32868 画面フォントサイズ指定 and 32775 印刷フォント指定 (the master's printout
  // keeps its own font).
  void OnScreenFontSize();
  void OnPrintFont();
  // Printing one master row at the row slot MstDoc::ScreenRow, the title line,
  // and their cell frames.
  void PrintRow(Dc& dc);
  void PrintHeader(Dc& dc);
  void PrintRules(Dc& dc);
  void PrintRules2(Dc& dc);
  // The printed 備考１ of a row: its trades and labour prices (RowLabourNos).
  std::string LabourRemark() const;

  // ---- The master's commands (mst_view_edit.cpp, mst_view_bulk.cpp,
  // mst_view_pages.cpp, mst_view_find.cpp), put into the command table at once.
  void RegisterMasterCommands();
  // Rows and categories.
  void OnGyouInsert();
  void OnGyouDelete();
  void OnKoumokuInsert();
  void OnKoumokuDelete();
  void OnKoumokuMove();
  void OnGyouCopy();
  void OnNewBun();
  void OnBunNameEntry();
  // Edit menu and the row undo of 行複写.
  void OnEditCopy();
  void OnEditCut();
  void OnEditUndo();
  void OnEditPaste();
  void PrepareRowCopy();
  // The undo snapshot of the master's rows, the document's last change from now
  // on; pasteToCome: 行複写's, whose paste goes on with it.
  RowSnapshot* TakeRowSnapshot(bool pasteToCome);
  // Rows put back by a command (GridView::PutRowsBack).
  int WorkOnItem(int item) override;
  void StoreWorkingItem() override;
  // MstRowClipboard holds what `command` (行複写 or 単価ｺﾋﾟｰ; -1: the CSV import)
  // put there, its paste confirmed: no other paste of it stays armed.
  void ClipboardTakenBy(int command);
  // Row-range and remark commands, CSV import.
  void OnTankaCopy();
  void OnGyouTankaHenkan();
  void OnBikou2Delete();
  void OnBikou2DeleteAll();
  void OnCsvRead();
  bool ReadCsvFile();
  // Category-range conversions.
  void OnTankaHenkan();
  void OnSonotaHenkan();
  // Labour factors, the master file switch and the address book.
  void OnBanRoumu() { RunLabourFactor(1); }
  void OnSeigyoRoumu() { RunLabourFactor(2); }
  void OnHaisenRoumu() { RunLabourFactor(3); }
  void OnSyoumeiRoumu() { RunLabourFactor(4); }
  void RunLabourFactor(int mode);
  void OnMasterChange();
  void OnAdress();
  // Printing: the index pages, then each category's rows, 28 a page.
  bool OnPreparePrinting(CPrintInfo& info) override;
  void OnPrint(Dc& dc, CPrintInfo& info) override;
  void OnEndPrinting(Dc& dc, CPrintInfo& info) override;
  void PrintPage(Dc& dc, int page);
  void PrintPageNumber(Dc& dc, int page);
  // Find: the right-click that opens the find window, and Find Next.
  void StartFind();
  void FindByName();
  // The cursor on the top of the category (no sideways scroll, row 1, 品名).
  void CursorToCategoryTop();

  double ConversionFactor = 1.0;
  std::string SonotaRate1, SonotaRate2;
  std::string FindText;
  CsvImportSettings csvImport;
  int printPageWanted = 0, printIndexPage = 0, printPageCounter = 0;
  // The document's modified flag when printing began: the pages compute each
  // row's composite price for the page only, which changes nothing kept.
  bool modifiedBeforePrint = false;
  std::string pageNumberText;

  int FontSize = kDefaultFontSize;
  int FindHitCount = 0, FindCategory = 1, FindRow = 1;
  int CsvPastePending = 0;
  int CsvPasteRows = 0;  // the rows the armed CSV paste inserts, whatever range is chosen since
  std::array<int, 3> RowLabourNos{};
  MaterialValues DetailLineClipboard;

 protected:
  void OnFullDrawStatus() override;
  const Message& CutInOtherItemMessage() const override;

 private:
  class DocAccess : public ViewDocAccess<CMstView, MstDoc> {
   public:
    explicit DocAccess(CMstView& view)
        : ViewDocAccess(view,
                        {&MstDoc::CurRow, &MstDoc::CategoryRowCount, &MstDoc::ScrollOffset, &MstDoc::ScreenRow,
                         &MstDoc::CurCategory, &MstDoc::HScrollPos, &MstDoc::FirstScrollField},
                        {1, 1, 0, 1, 1, 0, 19}) {}
    std::string Row(int n) override;
    void PutRow(int n, const std::string& text) override;
    bool AllocRowSlot() override;
  };

  struct DetailContext MakeDetailContext(int slot);
  void Enter() override;
  // The master's own input steps: Tab transfers the row, Backspace, Escape and
  // Delete store the row at once, the caret keys recalculate the row left.
  void AfterBackspace() override;
  void TabKey() override;
  void AfterEscape() override;
  void MoveByCaretKey(int vk) override;
  void AfterDeleteKey() override;
  void CellClicked(const Hit& hit) override;
  void NewRowClicked() override;
  void RecalcAfterEdit() override;
  // A field cut or brought back goes in calculated, as Enter stores it.
  void StoreFieldCommand() override { RecalcRow(); }
  void EditCurrentDetail() override;
  // Whether a transfer may go to an estimate; the message when not.
  bool EstimateOpen();
  void PrintFrames(Dc& dc, bool title);
  // A click or Enter while a row-range command waits for its rows.
  bool RangeStepIfSelecting() override;
  bool RangeSelecting() const override;

  // The print font selected on dc with the grid's metrics taken from it.
  void SelectPrintFont(Dc& dc);
  void PrintPart(Dc& dc, int part);
  void FinishCommand();
  void ChangeCategories(const std::string& question, bool insert);

  DocAccess access_;
  MstDoc* calcFor_ = nullptr;
  std::unique_ptr<MstCalcDocument> calcDoc_;
  std::unique_ptr<Recalculator> calc_;
};

}  // namespace dov
