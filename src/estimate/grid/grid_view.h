// The two-line character grid editor shared by the estimate, master and totals
// grids: field geometry from a field table, the caret, next/previous field, the
// row buffer and field helpers, numbers with thousands separators, cursor slots,
// drawing, scrolling and in-cell typing. A grid view derives from it and supplies
// its field table and its document access.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "estimate/field_table.h"
#include "estimate/grid/grid_access.h"
#include "platform/document.h"
#include "platform/message.h"

namespace dov {

// One saved cursor position of a grid view.
struct GridCursorSlot {
  int field = 0;
  int row = 0;
  int firstVisibleRow = 0;
  int screenRow = 0;
  int rowsPerPage = 0;
  int item = 0;
  bool saved = false;
};

// The current field's geometry, loaded from the field table.
struct FieldGeometry {
  int width = 0;
  int x = 0;
  int xEnd = 0;
  int textLine = 0;
  int offset = 0;
  bool text = false;
  bool visible = false;
  bool caretSkip = false;
  int separatorWidth = 0;
};

// A number laid out with a comma every three integer digits: the input's
// characters moved left into k = (width - 1) div 3 extra leading columns.
struct SeparatedNumber {
  std::string text;  // width + k characters
  int extra = 0;     // k
};
SeparatedNumber LayOutWithSeparators(std::string_view field);

// What a number field takes of character c after `typed`, the characters entered
// into it so far: a digit, a point when none was entered (a point first enters
// "0."), a minus before anything else. Empty when the field refuses c. Typing and
// pasting into a number field both go by it.
std::string_view NumberEntryOf(char c, std::string_view typed);

// 切り取り as 元に戻す takes it back (the document's last change): the text cut,
// the field it came from, and its row (item or category, row) as the cut left it.
struct FieldCut : UndoableChange {
  std::string text;
  int field = 0;
  int item = 0, row = 0;
  std::string rowText;
  // The cut's row as the settle after it wrote it (a totals row tied once the
  // caret left it) is still the row as the cut left it.
  void RowSettled(int group, int r, const std::function<std::string()>& settled) override;
};

// A row command's snapshot of the document's rows as 元に戻す takes it back (行挿入,
// 行削除, 行複写, the CSV paste, the row-range conversions): the rows themselves
// the document holds.
struct RowSnapshot : UndoableChange {
  // Taken by 行複写 or 単価ｺﾋﾟｰ, whose rows (prices) are still to be pasted: that
  // paste into the same document, with nothing changed there meanwhile, is part
  // of the same change.
  bool pasteToCome = false;
  // Taken by a paste of rows for itself (not going on with a copy's snapshot).
  bool byPaste = false;
  // Puts back the rows of the snapshot before this one (the document keeps both).
  std::function<void()> givenUp;
  // Heard when 元に戻す gives the snapshot's rows back.
  std::function<void()> takenBack;
  explicit RowSnapshot(bool paste = false) : pasteToCome(paste) {}
  bool AwaitsMore() const override { return pasteToCome; }
  void GivenUp() override {
    if (givenUp) givenUp();
  }
};

// How a grid is painted; the estimate grid's values by default (0x00BBGGRR).
struct GridStyle {
  Color clientPen = Rgb(200, 200, 200);   // frame of the client area
  Color background = Rgb(211, 211, 211);  // client area and title cells
  Color cellPen = Rgb(100, 100, 100);     // cell frames
  Color titleText = Rgb(0, 0, 205);
  Color rowFill = Rgb(255, 255, 255);     // fill of a row's cells
  Color textBack = Rgb(255, 255, 255);    // background of field text
  Color middleRule = Rgb(180, 200, 150);  // the rule between a row's two lines
  Color highlightPen = Rgb(0, 0, 0);
  Color highlightFill = Rgb(200, 200, 200);
  Color text = Rgb(0, 0, 0);
  int lastFramedField = 34;  // fields 1..this get frames and title cells
  bool operator==(const GridStyle&) const = default;
};

class GridView : public CView {
 public:
  static constexpr int kRowLength = 1350;
  static constexpr int kFieldBufferSize = 30;

  // table: the grid's field table; roles: its named fields; titles: the line its
  // column titles are cut from; slotCount: its cursor slots.
  GridView(const GridFieldTable& table, const FieldRoles& roles, ColumnTitleTemplate::Line titles, int slotCount);
  ~GridView() override = default;

  // The document the grid edits; set by the derived view once it knows it.
  void SetGridDoc(GridDocAccess* doc) { doc_ = doc; }
  GridDocAccess* GridDoc() const { return doc_; }
  const GridFieldTable& Table() const { return table_; }
  const FieldRoles& Roles() const { return roles_; }
  // The document's sideways scroll.
  HScroll Scroll() const;
  // Field f as the grid shows it under the document's sideways scroll.
  FieldEntry Entry(int field) const { return table_.Scrolled(field, Scroll()); }

  // --- metrics and caret
  FontSpec ScreenFont() const;
  // Takes the cell width and character height (and line pitch) from the font.
  void TakeFontMetrics(Dc& dc, bool withLinePitch = true);
  void SetFieldCaret();
  void CreateGridCaret();
  // 画面フォントサイズ指定: Yes picks a size in the font dialog, No the default;
  // the size goes to the profile entry and the grid takes it at once.
  void ChangeScreenFontSize(const char* section, const char* entry, int defaultSize);

  // --- window life shared by the grids
  // At creation: both scroll bars shown, the screen font's size from the profile
  // entry (defaultSize when none), and the metrics taken from it.
  void TakeProfileFont(const char* section, const char* entry, int defaultSize);
  // Shown: an edit not yet stored kept, then the whole cursor home (row 1 on screen
  // row 1, so the screen row never points at another row) when there is a
  // document.
  void ShowAtHome(bool hasDocument);
  // Focus: metrics and a caret of the grid's cell size on the current field.
  void OnSetFocus() override;
  // Focus lost: the caret's place kept, the caret destroyed.
  void OnKillFocus() override;
  // The current field's geometry loaded and the caret shown on it.
  void ShowFieldCaret();

  // --- field geometry and navigation
  void SetFieldGeometry();
  void SetHeaderGeometry();
  // currentField = field, its geometry loaded.
  void SelectField(int field);
  void NextField();
  void PrevField();
  void SkipComputedFields();
  void GetRowClass();

  // --- row buffer and field helpers
  // The buffer knows which document row (item or category, row) it holds and what
  // that row read when the buffer took it: loading takes the current row,
  // RenumberRow and HoldCurrentRow make it the current row's. The buffer holds the
  // current row only while the document's row still reads so; another window of
  // the document that moved, changed or replaced the row leaves it holding none.
  // Storing a buffer that holds another row (or none) changes nothing, so a buffer
  // left over from another row or time never lands on the current one.
  void LoadRowBuffer();
  void StoreRowBuffer();
  // Stores the row buffer only when it differs from the document's row.
  void StoreRowBufferIfChanged();
  bool HoldsCurrentRow() const;
  // The buffer's contents become the current row's (a row composed for it).
  void HoldCurrentRow();
  // The buffer holds no row: nothing is stored until a row is loaded or composed.
  void ReleaseRowBuffer() { held_ = {}; }
  // An edit in the buffer that the document does not have yet (Delete, Backspace
  // or Escape on a field, which store nothing themselves).
  bool HasPendingEdit() const;
  // Digits typed into a number of the row, in the document, not calculated yet.
  bool EditUnderWay() const override;
  // A number is being typed into the row the buffer holds: its digits may be in
  // the document already, its calculation comes with Enter or a move off it.
  bool TypingNumber() const { return NumberChangedOnRow(); }
  // Stores a pending edit: before a save, a close, a command, and before another
  // window takes the shared cursor or any input reaches another window. An edited
  // number is recalculated as Enter would (the view's RecalcAfterEdit), the cursor
  // kept.
  void CommitPendingEdit() override;
  // The pending edit stored as typed so far, uncalculated: a number keeps the mark
  // that has it calculated when it is committed or left; the typing state, the
  // caret and what the grid shows stay as they are.
  void StorePendingEditAsTyped();
  // After an input anywhere in the document: a pending edit marks the document
  // modified; another window's grid whose row changed or moved reloads it and is
  // drawn again.
  void AfterDocumentInput(CView* sender, bool changed) override;
  // The document's figures changed under the grid (its document settled them):
  // a buffer whose row now reads otherwise takes it, the field kept, and the grid
  // is drawn again.
  void RedrawSettledRows();
  // Loads the current row unless the buffer already holds it (an edit not yet
  // stored stays); true when it had to be loaded.
  bool SyncRowBuffer();
  // A blank row (only its key) written over the current row.
  void StoreBlankRow();
  void BlankField();
  // Blanks the buffer, which then holds no row.
  void BlankRow();
  // ｺﾋﾟｰ: the current field into the program's field clipboard, one for every
  // grid (AppGlobals.FieldClipboard), and its text onto the desktop's clipboard.
  void CopyField();
  // 切り取り: the current field copied and blanked, its row stored by
  // StoreFieldCommand (the empty line after the item is no row and stores
  // nothing). A field that held text becomes the document's last change
  // (FieldCut): 元に戻す finds the row again by its place and what it then reads,
  // as the row buffer finds its row.
  void CutCurrentField();
  // The current field's text (`text`, as the field clipboard holds it) about to be
  // blanked, noted as the document's last change (FieldCut); none for a blank
  // field or the empty line after the item.
  FieldCut* NoteFieldCut(const std::string& text);
  // The noted cut's row as the field's blanking left it, once it is stored.
  void NoteCutRow(FieldCut* noted);
  // The field clipboard into the current field, or the text another program put
  // on the desktop's clipboard after the program's last copy (one cell of it, its
  // line end dropped): a number field takes the copied characters without their
  // alignment blanks as typing them there would, a text field the copied text
  // from its start (a number from its first digit), cut at the field's width. On
  // the empty line after the item the paste makes it a row, as typing does. False
  // (after a message saying why) when nothing was copied, the desktop's text is
  // several cells or holds a character the program cannot hold, a character is
  // one typing refuses there, or the number does not fit.
  bool PasteField();
  // 元に戻す of a cut: the cut text back into the field and row it was cut from,
  // wherever the caret stands now, and that row stored by StoreFieldCommand; the
  // cursor, field and caret column stay. A row deleted, moved or edited since (or
  // in another item than the one shown) changes nothing: false after a message.
  bool RestoreCutField(const FieldCut& cut);
  // 元に戻す, one rule for every grid: the document's last change is taken back
  // while nothing has changed the document since it was complete (an edit held
  // in a grid goes in first, and is such a change): a row snapshot by
  // restoreRows (none: the grid takes no row snapshots), a cut field back into
  // its row; either only once. With nothing to take back here, a message names
  // the other document of this kind whose row snapshot is there to take back in
  // its own window, or says there is nothing to undo. True when something was
  // taken back.
  bool UndoLastChange(const std::function<void()>& restoreRows);
  // A paste of the rows (prices) a 行複写 or 単価ｺﾋﾟｰ of this document copied: when
  // that command's snapshot is still the document's last change, the paste goes
  // on with it (true); otherwise the paste is a change of its own, which the
  // grid takes a snapshot for.
  bool PasteContinuesSnapshot();
  // Rows a move took out put back at row `row` of item (category) `item`, each
  // clamped to what the document holds now; the grid goes on showing the item
  // and row it showed. Returns the rows put back.
  int PutRowsBack(int item, int row, const std::vector<std::string>& rows);
  // The program's field clipboard emptied.
  static void ClearCopyBuffer();
  void PutNumberWithCommas();
  // The calculator's display into the current number field (right-aligned);
  // false after a message when it is wider than the field.
  bool PutCalculatorResult(const std::string& display);
  // The current field's characters in the row buffer.
  std::string_view FieldText() const;

  // --- cursor slots (1-based) and document access
  void SaveCursor(int slot);
  void RestoreCursor(int slot);
  const GridCursorSlot& Slot(int slot) const;
  void SetSlot(int slot, const GridCursorSlot& value);
  // 元に戻す's cursor. A command taking the document's undo snapshot notes the
  // document's count of snapshots; 元に戻す restores cursor slot `slot` (where
  // that command stood) only in the window that took the current snapshot: in
  // another window the slot is of an older command, maybe of rows no longer
  // there, so the cursor goes to the first row of what this window shows.
  void NoteUndoSnapshot(int& snapshots) { undoTakenHere_ = ++snapshots; }
  void RestoreUndoCursor(int slot, int snapshots);
  bool AppendItemRow();
  // Cursor home: no horizontal scroll, row 1 on screen row 1, the home field.
  void CursorHome();

  // --- rows
  void RenumberRow();
  void InitRow();
  bool InsertRow();
  void DeleteRow();

  // --- item and category commands (項目移動, 項目挿入, 項目削除)
  // 項目移動 to number `n` of `count` items (categories): past the one after the
  // last, `tooLarge` is shown; the one after the last is made by `addNew`, another
  // is gone to by `goTo`; each says whether the grid now stands there.
  static bool MoveToNumber(int n, int count, const std::string& tooLarge, const std::function<bool()>& addNew,
                           const std::function<bool()>& goTo);
  // 項目移動's end: the cursor home (`home`) when it moved, else put back by
  // `restore`; the row and fields loaded, the scroll bars at their start, every
  // view updated.
  void FinishMove(bool moved, const std::function<void()>& home, const std::function<void()>& restore);
  // The question before 項目挿入 or 項目削除: true (the caret hidden) on OK.
  bool ConfirmStructureChange(const std::string& question);

  // --- drawing
  void OnDraw(Dc& dc) override;
  // Resized: the rows that fit are known before the next drawing, for the
  // vertical scroll bar's range.
  void OnSize(int width, int height) override;
  // The screen rows (two lines each) a client area of this height holds.
  int RowsFitting(int height) const;
  // Through the right edge of the last framed cell.
  int FullWidth() const override { return (table_[style.lastFramedField].xEnd + 1) * cellWidth + 5; }
  void DrawField();
  void DrawFieldFinal();
  void DrawRow();
  void RepaintRow();
  void HighlightRow();
  void DrawGridRules(Dc& dc);
  void DrawHeader(Dc& dc);
  void DrawRowRules(Dc& dc);
  // erase: each field's cell emptied first (a row drawn over what the window shows).
  void DrawRowFields(Dc& dc, bool erase = false);
  // Row redraws keep the header and rules: when the hidden column pairs changed
  // since the last whole drawing (a tree choice, cursor home), the whole grid is
  // drawn again.
  void FollowHScrollColumns();
  // Reloads and repaints every visible row (the screen rows of the item).
  void RedrawRows();

  // --- hit test
  // The field (from the home field to the last grid field, visible and not
  // caret-skip) under a click, on a row of the item or the empty line after it:
  // its row, field and screen row. False when no cell is hit; the cursor is kept.
  struct Hit {
    int row = 0, field = 0, screenRow = 0;
  };
  bool HitCell(Point p, Hit& hit);

  // --- scrolling
  // Rows one page step of the scroll bar moves.
  int pageScrollSteps = 3;
  void ScrollRowUp();
  void ScrollRowDown();
  bool OneRowDown();
  bool OneRowUp();
  void OnVScroll(int code, int pos) override;
  void OnHScroll(int code, int pos) override;
  void OnMouseWheel(int delta, int flags) override;
  void OnPan(int dx, int dy) override;

  // --- in-cell entry
  void InsertChar();
  void OpenGapAtCaret();
  void IsLeadByteAtCaret();
  void PutDigit();
  void LayOutNumberEntry();
  void DeleteChar();
  // Moves the caret back (forward) over one character of a text field.
  void StepBack();
  void StepForward();
  // Backspace on a text field: step back, delete, redraw.
  void BackspaceChar();
  // Left, Right, Up and Down: the caret moves within a text field, from field to
  // field and from row to row, scrolling at the window's edges; the row it leaves
  // goes through LeaveFieldSideways (Up and Down skip that when keepRow). False
  // for any other key. The caller loads the geometry and shows the caret.
  bool CaretKey(int vk, bool keepRow = false);

  // Before a user's key, click, scroll or command (of the kind `kind`, see
  // CView::BeforeDocumentInput): a buffer left on another row (another window of
  // the document moved the cursor) loads the current row, and the grid is redrawn.
  void SyncForInput(InputKind kind = InputKind::kPlacesCaret);
  bool OnCommand(int id) override;

  // --- keys and characters, the same in every grid (the views' OnKeyDown and
  // OnChar call these; what differs comes through the hooks below)
  // Home and the function keys go to the frame as commands (a command key held
  // with a modifier never reaches a pane), the caret keys move, Delete clears at
  // the caret; other keys are left alone.
  void GridKeyDown(int vk, int flags);
  // Backspace, Tab, Escape and Enter; typing into a text field; digits, point and
  // a leading minus into a number field; an operator opens the calculator.
  void GridChar(unsigned char c);
  // The calculator dialog, opened on the current field's number and op when
  // withOperator; its result into the current number field. False when cancelled
  // or too wide (after a message).
  bool RunCalculator(unsigned char op, bool withOperator);
  // A unit from the unit picker into the row buffer's 4-byte unit, cut at a
  // character boundary and padded, so no byte of a longer unit remains.
  static constexpr int kUnitField = 11;  // 単位: fields 11 and 12 hold its 4 bytes
  static constexpr int kUnitBytes = 4;
  void PutUnit(const std::string& unit);
  // The input method: open on the text fields after 記号, closed elsewhere.
  virtual void SetIme();
  // Enter on 単価 or 価格 of a row whose price is kept as a composite or summed
  // from several materials: the message, then the detail, where it is entered.
  void PriceOnlyInDetail();
  // Enter on a number field: the cursor's row from the screen; the empty line
  // after the item becomes a row of it (when it cannot, the last row is current).
  void EnterOnRow();
  // The view's recalculation, every row repainted, the cursor back from slot 1.
  void RecalcAndReturn();
  // A number the calculator put into the current field: stored, recalculated,
  // every row repainted, the cursor back on the field.
  void StoreAndRecalc();
  // The detail dialog on the current row (right click): stored before, then
  // recalculated and repainted, the caret on the next field.
  void DetailOnRow();
  // F6 alone is the grid's key (the trees' F6 is the next pane); its release,
  // after a press made here with no modifier held, is 項目削除.
  bool KeepsKey(int vk, int modifiers) const override;
  void OnKeyUp(int vk, int flags) override;
  // Storing the document first takes the edit in the row buffer.
  void Serialize(CArchive& ar);
  // A left click: the row being edited stored, the clicked cell made current (the
  // empty line after the item becomes a row of it; a number field recalculates),
  // the caret shown there. A click on no cell keeps the cursor.
  void GridClick(Point p);

  // Members the editing code works with (named as the grid views name them).
  int cellWidth = 8;
  int charHeight = 14;
  int linePitch = 18;
  int hScrollShift = 0;
  Point savedCaretPos;
  FieldGeometry fieldGeometry;
  int classField = 33;
  int rowClass = 0;
  std::string rowBuffer;        // always kRowLength characters
  std::string masterRowBuffer;  // always kRowLength characters
  std::array<char, 21> numberScratch{};
  int currentField = 3;
  int caretColumn = 0;
  unsigned char typedChar = 0;
  int leadByteAtCaret = 0;
  int digitCount = 0;
  std::array<char, 31> entryChars{};
  // The characters of the number being typed (digitCount of entryChars).
  std::string_view NumberTyped() const {
    return {entryChars.data(), static_cast<size_t>(std::clamp<int>(digitCount, 0, entryChars.size()))};
  }
  int suppressFieldDraw = 0;
  int rowsPerPage = 0;
  int drawnHScrollColumns = 0;  // the column pairs hidden when the grid was last drawn whole
  int fontHeight = 14;
  // Characters each accepted number keystroke entered (read by the input handlers).
  int priceTypedCount = 0;
  GridStyle style;

 protected:
  // Hooks for the derived views.
  virtual void OnFullDrawStatus() {}
  // Before the caret leaves a field or row by a caret key: LeaveRow, then the
  // row repainted.
  virtual void LeaveFieldSideways();
  // The row being left stored and recalculated (with its item, as Enter does,
  // when a number of it changed), the cursor put back on it.
  void LeaveRow();
  // The view's recalculation of the row in the row buffer.
  virtual void RecalcRow() {}
  // The command a function key stands for; 0 for none. By default Home, the
  // address book, and F1-F5: 項目移動, 行複写, 行挿入, 行削除, 項目挿入.
  virtual int CommandOfKey(int vk) const;
  // Left, Right, Up or Down: by default CaretKey.
  virtual void MoveByCaretKey(int vk) { CaretKey(vk); }
  // After Delete cleared at the caret, Backspace deleted a character, Escape
  // blanked a number field, or a keystroke was typed into a field and stored.
  virtual void AfterDeleteKey() {}
  // Whether Delete on a number field is a change 元に戻す takes back, as a cut
  // (a field the grid's figures follow from).
  virtual bool DeleteIsTakenBack() const { return false; }
  virtual void AfterBackspace() {}
  virtual void AfterEscape() {}
  virtual void FieldTyped() {}
  // 元に戻す put a cut field's text back into the row buffer (its row loaded, the
  // field current), to be stored next.
  virtual void CutFieldPutBack() {}
  // A digit (point, minus) has gone into the number being entered.
  virtual void DigitTyped() {}
  virtual void TabKey() {}
  virtual void Enter() {}
  // The caret's row, when it is the row after the last, made a row of the item
  // (RowAppended, numbered, stored), the field and caret column kept; false (after
  // a message) when it cannot be, and the keystroke is dropped.
  virtual bool EnsureRowExists();
  virtual void RowAppended() {}
  // Whether a row-range command waits for this grid's rows; its step for a click
  // or Enter (true when it was taken).
  virtual bool RangeSelecting() const { return false; }
  virtual bool RangeStepIfSelecting() { return false; }
  // Enter while a range is being chosen takes the range step instead: true then.
  bool EnterTakesRangeStep();
  // The click's steps: storing the row left, what the clicked cell does, a new
  // row's set-up after it was appended (InitRow done).
  virtual void StoreBeforeClick() { CommitPendingEdit(); }
  virtual void CellClicked(const Hit& hit);
  virtual void NewRowClicked() {}
  // The view's recalculation after a number changed: the item (estimate), the
  // row (master) or the category (totals).
  virtual void RecalcAfterEdit() {}
  // A field command's edit (切り取り, 元に戻す) in the row buffer stored with the
  // calculation Enter gives it: by default stored, a number recalculated.
  virtual void StoreFieldCommand();
  // The detail dialog on the current row; a new row's set-up after Enter appended
  // it (InitRow done, drawn after).
  virtual void EditCurrentDetail() {}
  virtual void NewRowEntered() {}
  // An operator typed on a number field: the calculator, then the number stored
  // and recalculated, the caret on the next field.
  virtual void CalculatorFromKey(unsigned char op);
  // Whether the caret is hidden while a key press is handled.
  bool hideCaretOnKeys_ = false;
  // Whether typing into a text field keeps the cursor in slot 1 around storing.
  bool keepCursorWhileTyping_ = true;
  // Rows that fit the window for the scrolling steps (at least 2, so a tiny
  // window never addresses screen row 0).
  int ScrollRows() const { return rowsPerPage < 2 ? 2 : rowsPerPage; }
  // Repaints screen row `screenRow` with document row `row` (blank past the item).
  void PaintScreenRow(int screenRow, int row);
  // After the rows moved up one: the two bottom rows and the part row below them
  // painted with the rows now under them.
  void PaintBottomRows();
  // The part row below the last counted one, where the window shows it.
  void PaintPartRow();
  void SetVScroll(int range);
  Rect CellRect(const FieldGeometry& g) const;
  void DrawFieldText(Dc& dc, bool displayForm);
  void EraseFieldCell(Dc& dc);
  void ShowCaret();
  void HideCaret();

  // What each screen row of the window shows, so that a redraw of the rows paints
  // only those that changed: the row text last painted there in the row colours,
  // under the layout it was painted with. A screen row that anything else drew on
  // (a field, a highlight, a scroll of pixels) shows nothing known.
  struct DrawnLayout {
    const WindowHost* host = nullptr;
    int cellWidth = 0, linePitch = 0, charHeight = 0, fontHeight = 0;
    int hScrollFirstField = 0, hScrollColumns = 0;
    GridStyle style;
    bool operator==(const DrawnLayout&) const = default;
  };
  DrawnLayout CurrentLayout() const;
  // Screen row screenRow now shows text in the row colours (nullptr: not known).
  void NoteRowDrawn(int screenRow, const std::string* text);
  bool ShowsRow(int screenRow, const std::string& text) const;
  void ForgetDrawnRows() { drawnRows_.clear(); }
  DrawnLayout drawnLayout_;
  std::vector<std::string> drawnRows_;  // by screen row; empty: not known

  const GridFieldTable& table_;
  const FieldRoles& roles_;
  ColumnTitleTemplate::Line titles_;
  GridDocAccess* doc_ = nullptr;
  std::vector<GridCursorSlot> slots_;
  int undoTakenHere_ = 0;  // the document's snapshot count when this window took one
  // The document row the row buffer holds (item 0: none) and what it read then.
  struct HeldRow {
    int item = 0, row = 0;
    std::string loaded;
  };
  HeldRow held_;
  // What 元に戻す of a cut says when the grid shows another item (category).
  virtual const Message& CutInOtherItemMessage() const;
  // The grid's pending edit stored and item (category) `item` the working one
  // (clamped to those there are); returns it.
  virtual int WorkOnItem(int item) { return item; }
  // The working item's rows changed by a command: stored and calculated.
  virtual void StoreWorkingItem() {}
  // Whether the pending edit changed a number field (not only text).
  bool PendingNumberEdit() const;
  // Whether a number of the row the buffer holds changed since it was last
  // calculated: held in the buffer, or typed into the document.
  bool NumberChangedOnRow() const;
  // Typed digits went into the document's row without its recalculation: a
  // commit before Enter recalculates it. Enter and the other recalculations
  // after an edit clear it.
  void NumberTypedUnsettled();
  HeldRow typedNumberRow_;
  // The stored number's recalculation, the cursor, field and caret column kept.
  void SettleStoredNumber();
  // The current row (row n) as the document has it now, kRowLength characters.
  std::string DocumentRow() const;
  std::string DocumentRow(int n) const;
  bool HoldsCurrentPosition() const;
  friend class RowBufferKeeper;
  // The first byte of a double-byte character being typed, with where it was typed.
  unsigned char pendingLead_ = 0;
  int pendingField_ = 0;
  int pendingCaret_ = 0;
};

// Keeps the row buffer, and the row it holds, while rows are loaded to be drawn
// or read: both are put back when the keeper goes.
class RowBufferKeeper {
 public:
  explicit RowBufferKeeper(GridView& view) : view_(view), buffer_(view.rowBuffer), held_(view.held_) {}
  ~RowBufferKeeper() {
    view_.rowBuffer = std::move(buffer_);
    view_.held_ = held_;
  }
  RowBufferKeeper(const RowBufferKeeper&) = delete;
  RowBufferKeeper& operator=(const RowBufferKeeper&) = delete;

 private:
  GridView& view_;
  std::string buffer_;
  GridView::HeldRow held_;
};

// Keeps an outer operation's cursor slot while an inner operation that uses the
// same slot runs: the slot is put back as it was when the keeper goes.
class CursorSlotKeeper {
 public:
  CursorSlotKeeper(GridView& view, int slot) : view_(view), slot_(slot), kept_(view.Slot(slot)) {}
  ~CursorSlotKeeper() { view_.SetSlot(slot_, kept_); }
  CursorSlotKeeper(const CursorSlotKeeper&) = delete;
  CursorSlotKeeper& operator=(const CursorSlotKeeper&) = delete;

 private:
  GridView& view_;
  int slot_;
  GridCursorSlot kept_;
};

}  // namespace dov
