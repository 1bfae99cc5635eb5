// CDovView, the estimate grid: the shared grid editor over the estimate's field
// table and its CDovDoc, with the estimate's life cycle (font, caret, backup
// timer, activation, update, show, focus, destroy), its registration as
// CurrentDovView and the estimate-only helpers.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calc/dov_calc_document.h"
#include "calc/recalculator.h"
#include "commands/conversions.h"
#include "commands/csv_import.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_tree.h"
#include "estimate/grid/grid_view.h"
#include "output/print/print_selection.h"

namespace dov {

class CDovView;
class CTextDialog;
class CDaikaTextDialog;

class CDovView : public GridView, public DovGridLink, public DovTreeGridLink {
 public:
  static constexpr int kBackupTimer = 1;
  static constexpr int kBackupInterval = 600000;  // ten minutes

  CDovView();
  ~CDovView() override;
  CDovView(const CDovView&) = delete;
  CDovView& operator=(const CDovView&) = delete;

  CDovDoc* GetDocument() const;

  // Framework overrides and handlers.
  void OnCreate() override;
  void OnInitialUpdate() override;
  // The window activated becomes the one rows from the master are sent to
  // (MakeSendTarget); either way the chain of transfers ends.
  void OnActivateView(bool activate) override;
  // The user placing the caret in any window of the estimate ends the chain of
  // transfers (EndTransferChain); typing into the row the last transfer took and
  // a command or a scroll keep it.
  void BeforeDocumentInput(CView* target, InputKind kind) override;
  // An input that left the caret off the chain's row, or changed that row, ended
  // the chain.
  void AfterDocumentInput(CView* sender, bool changed) override;
  void OnUpdate(CView* sender) override;
  void OnShowWindow(bool show) override;
  void OnTimer(int id) override;
  void OnDestroy() override;
  // Input: typing into the current field, Enter, Esc, Backspace, the caret keys
  // and Delete, and a click into a field.
  void OnChar(unsigned char c) override;
  void OnKeyDown(int vk, int flags) override;
  void OnLButtonDown(Point p, int flags) override;
  // F6 released: 項目削除.
  // The calculator on the current number field.
  void OnLButtonDblClk(Point p, int flags) override;
  // The unit picker on 単位, else the row detail.
  void OnRButtonDown(Point p, int flags) override;
  // Commands of the grid and of the item tree (dov_view_commands.cpp).
  void OnScreenFontSize();
  void OnAddNewItem() override;
  void OnRegisterItemName() override;
  void RegisterItemNameAfterFill(bool overOldNodes) override;
  void RedrawRowTexts() override;
  void MapInputCommands();
  // The address book (32779) and the envelope-layout file choice (32856).
  void OnAdress();
  void OnAdressPrintFile();
  void MapAddressCommands();
  // Runs a command of the table; a row-range command chosen here takes the
  // selection over from another grid, and a selection it arms belongs to this grid.
  bool OnCommand(int id) override;
  // A unit price made by the row-range conversion is cleared once the user edits it.
  void WarnConvertedPrice();
  void WarnConvertedPriceOnDelete();
  int fieldLeft = 0;  // the field a converted-price check started on

  // Cursor slots 1..10.
  void SaveCursor1() { SaveCursor(1); }
  void SaveCursor2() { SaveCursor(2); }
  void SaveCursor3() { SaveCursor(3); }
  void SaveCursor4() { SaveCursor(4); }
  void SaveCursor5() { SaveCursor(5); }
  void SaveCursor6() { SaveCursor(6); }
  void SaveCursor7() { SaveCursor(7); }
  void SaveCursor8() { SaveCursor(8); }
  void SaveCursor9() { SaveCursor(9); }
  void SaveCursor10() { SaveCursor(10); }
  void RestoreCursor1() { RestoreCursor(1); }
  void RestoreCursor2() { RestoreCursor(2); }
  void RestoreCursor3() { RestoreCursor(3); }
  void RestoreCursor4() { RestoreCursor(4); }
  void RestoreCursor5() { RestoreCursor(5); }
  void RestoreCursor6() { RestoreCursor(6); }
  void RestoreCursor7() { RestoreCursor(7); }
  void RestoreCursor8() { RestoreCursor(8); }
  void RestoreCursor9() { RestoreCursor(9); }
  void RestoreCursor10() { RestoreCursor(10); }

  // Document access forwarders.
  void LoadRowBuffer() override { GridView::LoadRowBuffer(); }
  void LoadItemRows();
  void StoreItemRows();
  void SaveUndoRows();
  void RestoreUndoRows();
  void ClearItemRows();

  // The current field's print geometry for the row slot being printed, and for the
  // printed title line.
  void SetPrintGeometry();
  void SetPrintHeaderGeometry();
  void SetPrintFieldGeometry(int textLine, bool text, PrintSet set);

  // The grand total with thousands separators into CDovDoc::grandTotalText.
  void FormatTotalWithCommas();
  // The same layout for the print code's number buffers.
  void PutPrintNumberWithCommas();
  void PutPrintNumberWithCommas2();
  void BlankMasterRow() { masterRowBuffer.assign(kRowLength, ' '); }
  // Match keys of the row buffer and the master row buffer (unit-price replacement).
  void BuildMatchKeys();

  // The calculation engine over this view's document, and the named
  // recalculations: each stores an edit of the current row first and reloads the row afterwards.
  Recalculator* Calc();
  void RecalcComposite();
  void RecalcRow() override;
  void RecalcItem();
  // The current item recalculated quietly (Recalculator::ItemFiguresOverQuietly):
  // how many figures of its calculation rows do not fit.
  int ItemFiguresOverQuietly();
  // The same for the current item and every earlier item whose headings carry it
  // (Recalculator::FiguresOverReachedQuietly), by item number.
  std::map<int, int> FiguresOverReachedQuietly();
  // RecalcItem after an edit, and the earlier items whose headings carry this
  // item's totals with it.
  void RecalcItemAndHeadings();
  void RecalcAll();

  // Edit menu: Copy, Cut, Undo and Paste of the current field, of copied rows,
  // copied unit prices and CSV rows; the one-level undo snapshot of the rows.
  void OnEditCopy();
  void OnEditCut();
  void OnEditUndo();
  void OnEditPaste();
  void RecalcStoredItem();
  // A field cut, pasted or brought back goes into the row, calculated as by Enter.
  void StoreFieldEdit();
  void RecalcWrittenRow() override;
  void ShowSettledFigures() override { RedrawSettledRows(); }
  void StoreHeldEditAsTyped() override { StorePendingEditAsTyped(); }
  // The undo snapshot, the document's last change from now on; pasteToCome: 行複写
  // or 単価ｺﾋﾟｰ, whose paste goes on with it (RowSnapshot).
  RowSnapshot* SaveUndo(bool pasteToCome = false);
  // Rows put back by a command (GridView::PutRowsBack).
  int WorkOnItem(int item) override;
  void StoreWorkingItem() override;
  // DovRowClipboard holds what `command` (行複写 or 単価ｺﾋﾟｰ; -1: the CSV
  // import) put there, its paste confirmed: no other paste of it stays armed.
  void ClipboardTakenBy(int command);
  // Row and item commands (F1-F6) and the summary item (F11).
  void OnKoumokuMove();
  void OnGyouCopy();
  void OnGyouInsert();
  void OnGyouDelete();
  void OnKoumokuInsert();
  void OnKoumokuDelete();
  void OnKoumokuSakusei();
  // A converted unit price on the current row (field 35 not zero): the caution,
  // and ConvertedPriceCaution = 1.
  void CautionConvertedPrice();
  // The document's item lines rebuilt (recalculating first when marked for it).
  void BuildItemTotals() override;
  void RefreshItemName() override;
  // RangeItemNames rebuilt from rows read elsewhere (the master file's, whose
  // items are its categories), grouped by their item number in the order given;
  // returns the item count, the highest item number (at most 1000 are listed).
  int BuildItemList(const std::vector<std::string>& rows);
  void WarnMissingClassRows();

  // What the document calls on its grid.
  bool InsertRowAndRecalc() override;
  bool ApplyTransferredDetail() override;
  void ShowSentRow() override;
  void RecalcAllAfterLoad() override;

  // Row detail (dov_view_detail.cpp): the current row through the detail dialog
  // and back; the same round trip unseen; command 32813 詳細表示.
  void EditDetail();
  // EditDetail on working row n, for the calculation's missing-labour-price check.
  void EditDetailOfRow(int row);
  void SyncDetailFields();
  void OnShousai();
  // 32801 複合労務単価設定: the labour-rate list editor, its result unused.
  void OnRoumu();
  // 32813 詳細表示 and 32801 複合労務単価設定 into the command table.
  void MapDetailCommands();
  // Excel output (src/output/excel/dov_view_excel.cpp): 32893 EXCEL出力 (the
  // breakdown) and 32894 単価表EXCEL出力 (the unit-price tables).
  void OnExcelOut();
  void OnDaikaExcelOut();
  void MapExcelCommands();
  // The end of an output that walked the items (an export, a print or preview):
  // the cursor back from slot 10, kept within the item, the item reloaded, rows
  // redrawn, scroll bar and caret set (after the wait cursor).
  void PutBackAfterOutput(bool waiting);
  // The table key of every row the last unit-price export visited, in order.
  std::vector<std::string> CompositeTableKeys;

  // Settings, labour factors and cover sheet (dov_view_settings.cpp).
  void MapSettingsCommands();
  void OnEnzan();
  void OnMarume();
  void OnFukukirisute();
  void OnFukugou();
  void OnRoumuMode();
  void OnFukugouMode();
  void OnBanRoumu();
  void OnSeigyoRoumu();
  void OnHaisenRoumu();
  void OnSyoumeiRoumu();
  void OnSonotaRoumuDelete();
  void OnHyousi();
  void OnHyousiForm();
  void OnHedder();
  void OnHyousiFile();
  void OnHeadderFile();
  void OnSetteiFile();
  void OnRoumuFile();
  void OnAdressFile();
  void OnBanFile();
  void OnSeigyoFile();
  void OnHaisenFile();
  void OnSyoumeiFile();
  void OnMasterChange();
  void OnHyousiChange();
  // The labour NOs of the row last passed through the detail or recomputed.
  std::array<int, 3> RowLabourNos{};
  // One material line copied with 行複写, kept between detail dialogs.
  std::array<std::string, 7> DetailLineClipboard;


  // ---- Printing and the text exports (src/output/print) ----
  bool OnPreparePrinting(CPrintInfo& info) override;
  void OnBeginPrinting(Dc& dc, CPrintInfo& info) override;
  void OnPrint(Dc& dc, CPrintInfo& info) override;
  void OnEndPrinting(Dc& dc, CPrintInfo& info) override;
  void OnInsatuFont();    // 32775 印刷フォント指定
  void OnTextFileOut();   // 32808 テキストファイル出力
  void OnDaikaTextOut();  // 32848 単価表テキストファイル出力
  // The text exports' files written as their dialogs say (the grid put back
  // after); false after the message when the file could not be written.
  bool WriteBreakdownText(const CTextDialog& dlg);
  bool WritePriceTableText(const CDaikaTextDialog& dlg);
  // The print commands, the print font and the text exports into the command table.
  void MapPrintCommands();
  // Page routines: each prints its part of page n, if any.
  void PrintBreakdownPages(Dc& dc, int n);
  void PrintBreakdownPagesA4(Dc& dc, int n);
  void PrintSummaryPages(Dc& dc, int n);
  void PrintCompositeTablePages(Dc& dc, int n);
  void PrintPriceTableTitle(Dc& dc, int n);
  void PrintHeaderFooter(Dc& dc, int n);
  void PrintHeaderFooterA4(Dc& dc, int n);
  void PrintCoverSheet(Dc& dc, int n);
  void PrintCoverSheetA4(Dc& dc, int n);
  void PrintPageNumber(Dc& dc, int n);
  void PrintPageNumberText(Dc& dc);
  // Parts of a page.
  void PrintBreakdownRow(Dc& dc);
  void PrintBreakdownHeader(Dc& dc);
  void PrintBreakdownRules(Dc& dc);
  void PrintBreakdownHeaderRules(Dc& dc);
  void PrintBreakdownFrame(Dc& dc);
  void PrintSummaryHeader(Dc& dc);
  void PrintSummaryRules(Dc& dc);
  void PrintSummaryHeaderRules(Dc& dc);
  void PrintSummaryRow(Dc& dc);
  void PrintCompositeSheet(Dc& dc);
  void PrintSealBox(Dc& dc);
  // Form texts at (printTextX, printTextY) in cells of their own font.
  void PrintTextAt(Dc& dc);
  void PrintUnderlinedTextAt(Dc& dc);
  void PrintTextAtA4(Dc& dc);
  void PrintUnderlinedTextAtA4(Dc& dc);
  // 単価 and 複合単価 of the row buffer blanked when 拾出数量 and 積算数量 both read 1.0.
  void BlankUnitPricesOfOne();
  // The rows that get a composite unit-price sheet: the key of the row buffer, and
  // whether the row (already recomputed) gets the next sheet; labourAsZero takes its
  // 歩掛 as 0 (the text export in labour-cost mode).
  std::string CompositeKey();
  bool SelectForSheet(bool labourAsZero);
  // Pages of the chosen report (the estimate as it stands).
  int CountPrintPages();
  // 印刷設定: the report and options into printSelection; false when cancelled.
  bool AskPrintSelection();

  PrintSelection printSelection;
  std::string PrintFontFace;
  int printPageCounter = 0;  // the page a page routine is walking through
  int printPageCount = 0;    // pages counted for the job
  int printPageNumber = 0;   // the page being printed
  std::vector<std::string> CompositeKeyList;
  int sheetLine = 1;         // the composite sheet's line counter
  // The form text the text helpers print.
  std::string printTextValue;
  int printTextX = 0, printTextY = 0, printTextSize = 1;
  // Cell width and line (or character) pitch of the page being drawn.
  int printCellWidth = 1, printLinePitch = 1;
  // The bulk commands and the CSV import (src/commands/dov_view_*.cpp).
  void MapConversionCommands();
  void OnTankaCopy();           // 32811 単価ｺﾋﾟｰ
  void OnGyouTankaHenkan();     // 32889 行を選択して単価変換
  void OnSuuHenkan();           // 32821 数量変換
  void OnBukakeBikou2Delete();  // 32881 歩掛け～備考2削除
  void OnTekkyoBukake();        // 32865 撤去歩掛等に変換
  void OnKaisyuuRoumu();        // 32902 改修労務費に変換
  void OnBikou2Delete();        // 32850 備考２削除
  void OnFukuHyouji();          // 32851 常時複合単価表示
  void OnTankaHenkan();         // 32812 単価変換削除
  void OnCsvRead();             // 32877 CSVﾌｧｲﾙ読込
  bool ReadCsvFile();
  void OnTankaIrekae();         // 32880 単価入替
  void OnGoukeiInput();         // 32866 合計入力
  void OnTankaNoWrite();        // 32855 内訳書に単価表NO記入
  CsvImportSettings csvImport;

  int viewIndex = -1;
  // The estimate grid rows from the master go to, with the keyboard: the one in
  // the estimate window the user activated last (CurrentDovView); none while no
  // estimate grid is open.
  static CDovView* SendTarget();
  // This grid becomes the send target: CurrentDovView, and its document CurrentDovDoc.
  void MakeSendTarget() override;
  // Rows sent from the master one after another go each one row below the last
  // (InsertRowAndRecalc) while the caret stands on the row the last one took (or
  // moved from it only with the rows, by a scroll) and the user has not placed it
  // since; else a row sent lands at the caret.
  int TransferChained = 0;
  void EndTransferChain();
  // The next transferred row goes below the last one, not at the caret.
  bool TransferChainsOn() const;
  int CsvPastePending = 0;
  int CsvPasteRows = 0;  // the rows the armed CSV paste inserts, whatever range is chosen since
  int ConvertedPriceCaution = 0;
  int tankaCopyRemarks = 0;  // 備考2もコピー of the last 単価ｺﾋﾟｰ (1 = paste remarks too)
  std::string rowMatchKey, masterMatchKey;
  int matchKeysDiffer = 0;
  // Print state the print code sets: the row slot being printed (1-based), the
  // A4 portrait layout, the first page that prints the cover block above the
  // breakdown, and the option 備考2を印刷.
  int printRowSlot = 1;
  bool printA4Portrait = false;
  bool printCoverPage = false;
  bool printRemark2 = false;
  std::string numberText;  // one number written by the calculations and conversions
  std::string printText;   // one number of the printed and exported tables

 protected:
  void OnFullDrawStatus() override;

 private:
  // The document seen through the grid editor's access interface.
  class DocAccess : public ViewDocAccess<CDovView, CDovDoc> {
   public:
    // Cursor values of a view without a document (before it is attached).
    explicit DocAccess(CDovView& view)
        : ViewDocAccess(view,
                        {&CDovDoc::currentRow, &CDovDoc::rowsInItem, &CDovDoc::firstVisibleRow,
                         &CDovDoc::currentScreenRow, &CDovDoc::currentItem, &CDovDoc::hScrollColumns,
                         &CDovDoc::hScrollFirstField},
                        {1, 1, 0, 1, 1, 0, 7}) {}
    std::string Row(int n) override;
    void PutRow(int n, const std::string& text) override;
    bool AllocRowSlot() override;
  };
  void Enter() override;
  // The range step of a click or Enter when a selection is under way in this grid.
  bool RangeStepIfSelecting() override;
  bool RangeSelecting() const override;
  // The converted-price check: clears the conversion when the field being left is
  // 単価 and (ifTyped) the user typed into it, or (!ifTyped) did not.
  void ClearConvertedPrice(bool ifTyped);
  // Where the last digit was typed (row, field), so that passing through a price
  // field after typing elsewhere clears nothing.
  int typedRow_ = 0, typedField_ = 0;
  // The item and row the last transferred row took, where the chain goes on; the
  // first row the window showed then, and the row's 分類 and ＮＯ as sent.
  int chainItem_ = 0, chainRow_ = 0, chainFirst_ = 0;
  std::string chainKey_;
  // When this grid last became the send target (0: never), to choose the next
  // one when it closes.
  unsigned long targetStamp_ = 0;
  // The edit and row commands in the command table.
  void RegisterEditCommands();
  // Stores the row being edited and the item's rows into the document's slots.
  void StoreEdits();
  // Puts the cursor back within the item's rows (or on the empty line after them).
  void KeepCursorInItem();
  // Caret back on the current field after a command.
  void PlaceCaret();
  void ChangeItems(const std::string& question, bool insert);
  // treeJustFilled: a tree was just filled from nothing by the item lines as they
  // stand, which then need no second build.
  void RegisterItemName(bool recalc, bool treeJustFilled = false);
  void ChangeRows(bool insert);
  void RecalcKeepingField(void (Recalculator::*step)());
  // An item recalculation (`recalc`) with the row buffer stored first, the field
  // and row kept and the row reloaded.
  void RecalcItemBy(const std::function<void(Recalculator&)>& recalc);
  // The settings commands' steps: every item recalculated from the last to the
  // first; the cursor put back after it; the mode switch; a labour factor.
  void RecalcItemsForSettings();
  void RestoreCursorAfterSettings();
  // written: the estimate whose settings file the dialog wrote, read before from pathBefore.
  void AfterSettingsDialog(bool changed, CDovDoc* written, const std::string& pathBefore);
  // Every item recalculated under the document's settings (decoded first when
  // decode), the cursor put back, the rows redrawn.
  void RecalcForSettings(bool decode);
  // RecalcForSettings through a grid of doc (this one when it is doc's), the
  // caret put back.
  void RecalcDocumentForSettings(CDovDoc& doc);
 public:
  // After from's settings file `file`, read from pathBefore, was written (or,
  // everyEstimate, another was chosen): every other open estimate that read the
  // same file (every open estimate) takes what from holds now, and each whose
  // figures change is recalculated at once.
  void ShareSettingsFile(CDovDoc& from, CDovDoc::SettingsFile file, const std::string& pathBefore, bool everyEstimate);
 private:
  enum class ModeSwitch { kDialogCancelled, kNotConfirmed, kSwitched };
  ModeSwitch SwitchCalcMode();
  void CalcLabourFactor(int mode);
  // A row made on the empty line after the item needs the item recalculated.
  void RowAppended() override;
  // The grid's input steps of its own: F7 and F10-F12 as commands, Up and Down
  // leaving a range's start row alone, the converted-price check after Delete,
  // the recalculation flag after typing.
  int CommandOfKey(int vk) const override;
  void MoveByCaretKey(int vk) override;
  void AfterDeleteKey() override;
  void FieldTyped() override;
  void DigitTyped() override;
  void StoreBeforeClick() override;
  void NewRowClicked() override;
  void RecalcAfterEdit() override;
  void StoreFieldCommand() override { StoreFieldEdit(); }
  void EditCurrentDetail() override;
  void NewRowEntered() override;
  // Leaves the current field sideways: store, recalculate the row, redraw it.
  void LeaveFieldSideways() override;
  // Lays out text (its first `width` characters) with separators into numberScratch
  // and widens the current field geometry.
  void PutTextWithCommas(const std::string& text);

  // The row-range conversions' shared steps: a dialog's rows checked against the
  // item; rows first..last of the current item (those `applies` takes, all when
  // empty), each changed by `change` whole or not at all (ConvertRowIfItFits: a
  // row whose change or own figures would not fit keeps every field and is named
  // in `refused`); then the item as a whole: when its calculation rows, or those of
  // an earlier item whose headings carry it, would leave more figures blank than
  // before (a 小計 past twelve digits), every row of the item goes back as it was
  // and the item whose figures would not fit is named; the rows changed are then
  // recalculated aloud when `recalcRow`. ConvertRangeRows does so over the range
  // selected and names what it left; the end of the command (item recalculated
  // when asked, selection idle, cursor back on the end row).
  bool RangeWithinItem(int start, int end);
  void ConvertItemRows(int first, int last, const std::function<bool(const std::string& row)>& applies,
                       const RowChange& change, bool recalcRow, RefusedRows& refused);
  void ConvertRangeRows(const RowChange& change, bool recalcRow);
  void EndRangeCommand(int flag, bool recalcItem, bool resetScroll, int field = 0);
  DocAccess access_;
  CDovDoc* calcFor_ = nullptr;
  std::unique_ptr<DovCalcDocument> calcDoc_;
  std::unique_ptr<Recalculator> calc_;
};

}  // namespace dov
