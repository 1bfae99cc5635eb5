// The grids' key and character handling: the flow every grid shares, with the
// views' own steps in the hooks.
#include <algorithm>

#include "estimate/grid/grid_view.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

int GridView::CommandOfKey(int vk) const {
  switch (vk) {
    case VK_HOME: return 32779;  // 相手先登録、印刷
    case VK_F1: return 32793;
    case VK_F2: return 32794;
    case VK_F3: return 32786;
    case VK_F4: return 32787;
    case VK_F5: return 32788;
    default: return 0;
  }
}

// F6 alone is the grid's own key, not the next pane: 項目削除 when it is let go
// (only a press made here with no modifier held reaches OnKeyUp).
bool GridView::KeepsKey(int vk, int modifiers) const { return vk == VK_F6 && modifiers == 0; }

void GridView::OnKeyUp(int vk, int /*flags*/) {
  if (vk == VK_F6 && Host()) Host()->SendCommandToParent(32789);
}

void GridView::Serialize(CArchive& ar) {
  if (ar.IsStoring()) CommitPendingEdit();
}

void GridView::SetIme() {
  if (Host()) Host()->SetImeOpen(fieldGeometry.text && currentField > 4);
}

void GridView::SyncForInput(InputKind kind) {
  if (CDocument* d = GetDocument()) d->ViewInputStarts(this, kind);
  if (!SyncRowBuffer()) return;
  // Another window of the document moved the cursor: this one follows it.
  SetFieldGeometry();
  if (Host()) Host()->Invalidate();
}

bool GridView::OnCommand(int id) {
  SyncForInput(InputKind::kCommand);
  // Every command (save, print, export, paste, undo, ...) starts from the
  // document with the edit in it.
  CommitPendingEdit();
  return CView::OnCommand(id);
}

void GridView::GridKeyDown(int vk, int /*flags*/) {
  // A command key held with a modifier never comes here (PaneHearsKey). The caret
  // keys place the caret; the other keys type (a command key's command is input
  // of its own).
  const bool movesCaret = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
  SyncForInput(movesCaret ? InputKind::kPlacesCaret : InputKind::kTyping);
  IsLeadByteAtCaret();
  if (const int command = CommandOfKey(vk)) {
    if (Host()) Host()->SendCommandToParent(command);
    return;
  }
  if (hideCaretOnKeys_) HideCaret();
  bool caretKey = true;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      MoveByCaretKey(vk);
      break;
    case VK_DELETE: {
      FieldCut* noted = nullptr;
      if (fieldGeometry.text) {
        DeleteChar();
      } else {
        if (DeleteIsTakenBack()) {
          std::string text(kFieldBufferSize, ' ');
          const std::string_view f = FieldText().substr(0, kFieldBufferSize);
          text.replace(0, f.size(), f);
          noted = NoteFieldCut(text);
        }
        BlankField();
        digitCount = 0;
      }
      suppressFieldDraw = 0;
      DrawField();
      AfterDeleteKey();
      NoteCutRow(noted);
      caretKey = false;
      break;
    }
    default:
      if (hideCaretOnKeys_) ShowCaret();
      return;
  }
  if (caretKey) {
    const int column = caretColumn;
    SetFieldGeometry();
    if (fieldGeometry.text && (vk == VK_LEFT || vk == VK_RIGHT)) caretColumn = std::min(column, fieldGeometry.width);
  }
  SetFieldCaret();
  ShowCaret();
}

void GridView::GridChar(unsigned char c) {
  SyncForInput(InputKind::kTyping);
  HideCaret();
  if (c == 8) {
    if (fieldGeometry.text && caretColumn > 0) {
      BackspaceChar();
      AfterBackspace();
    }
  } else if (c == 9) {
    TabKey();
  } else if (c == 27) {
    if (!fieldGeometry.text) {
      BlankField();
      digitCount = 0;
      suppressFieldDraw = 0;
      DrawField();
      AfterEscape();
    }
  } else if (c == 13) {
    Enter();
  } else if (!EnsureRowExists()) {
    // The keystroke is dropped; the message has been shown.
  } else if (fieldGeometry.text) {
    typedChar = c;
    if (keepCursorWhileTyping_) SaveCursor(1);
    InsertChar();
    const int column = caretColumn;
    DrawField();
    StoreRowBuffer();
    FieldTyped();
    if (keepCursorWhileTyping_) RestoreCursor(1);
    SetFieldGeometry();
    caretColumn = column;
  } else {
    const std::string_view field = FieldText();
    const bool lastBlank = field.empty() || field.back() == ' ';
    // A minus on a number not being typed subtracts from it (the calculator).
    if (!NumberEntryOf(static_cast<char>(c), NumberTyped()).empty() && (c != '-' || lastBlank)) {
      typedChar = c;
      PutDigit();
      DigitTyped();
      DrawField();
      // Typed digits reach the document at once, so a repaint never loses them.
      StoreRowBuffer();
      NumberTypedUnsettled();
      FieldTyped();
    } else if (c == '+' || c == '*' || c == '/' || c == '-') {
      CalculatorFromKey(c);
    }
  }
  SetFieldCaret();
  ShowCaret();
}

bool GridView::EnsureRowExists() {
  if (!doc_ || doc_->CurrentRow() <= doc_->RowsInItem()) return true;
  doc_->CurrentRow() = doc_->RowsInItem() + 1;
  if (!AppendItemRow()) return false;
  const int field = currentField, column = caretColumn;
  RowAppended();
  RenumberRow();
  StoreRowBuffer();
  currentField = field;
  SetFieldGeometry();
  caretColumn = column;
  return true;
}

bool GridView::EnterTakesRangeStep() {
  if (!RangeSelecting()) return false;
  SaveCursor(1);
  RangeStepIfSelecting();
  return true;
}

void GridView::LeaveRow() {
  const bool number = NumberChangedOnRow();
  StoreRowBuffer();
  SaveCursor(1);
  if (number) {
    // The figures of other rows (the item's totals) follow: drawn again whole.
    RecalcAfterEdit();
    if (Host()) Host()->Invalidate();
  } else {
    RecalcRow();
  }
  typedNumberRow_ = {};
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
}

void GridView::LeaveFieldSideways() {
  LeaveRow();
  RepaintRow();
}

void GridView::PriceOnlyInDetail() {
  if (currentField != 13 && currentField != 14) return;
  if (RowRecord::Get(rowBuffer, roles_.alwaysCompositeFlag) == "1") {
    MessageBox(msg::kEnterInDetailComposite, Buttons::kOk);
    EditCurrentDetail();
  }
  if (RowRecord::Get(rowBuffer, roles_.sumMaterialsFlag) == "1") {
    MessageBox(msg::kEnterInDetailMaterials, Buttons::kOk);
    EditCurrentDetail();
  }
}

void GridView::EnterOnRow() {
  doc_->CurrentRow() = doc_->FirstVisibleRow() + doc_->CurrentScreenRow();
  if (doc_->CurrentRow() <= doc_->RowsInItem()) return;
  if (AppendItemRow()) {
    InitRow();
    NewRowEntered();
    DrawRow();
  } else {
    doc_->CurrentRow() = doc_->RowsInItem();
  }
}

void GridView::CalculatorFromKey(unsigned char op) {
  if (!RunCalculator(op, true)) return;
  StoreRowBuffer();
  FieldTyped();
  RecalcAfterEdit();
  HideCaret();
  RedrawRows();
  NextField();
  SetIme();
}

void GridView::RecalcAndReturn() {
  RecalcAfterEdit();
  typedNumberRow_ = {};
  RedrawRows();
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
}

void GridView::StoreAndRecalc() {
  StoreRowBuffer();
  FieldTyped();
  SaveCursor(1);
  RecalcAfterEdit();
  typedNumberRow_ = {};
  RedrawRows();
  SetVScroll(rowsPerPage);
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
}

void GridView::DetailOnRow() {
  HideCaret();
  SaveCursor(1);
  StoreRowBuffer();
  EditCurrentDetail();
  RecalcAndReturn();
  NextField();
  SetVScroll(rowsPerPage);
  SetFieldCaret();
  ShowCaret();
}

void GridView::GridClick(Point p) {
  SyncForInput();
  SaveCursor(1);
  StoreBeforeClick();
  HideCaret();
  Hit hit;
  if (doc_ && HitCell(p, hit)) {
    doc_->CurrentRow() = hit.row;
    doc_->CurrentScreenRow() = hit.screenRow;
    currentField = hit.field;
    CellClicked(hit);
    SaveCursor(1);
  }
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  SetVScroll(rowsPerPage);
  SetFieldCaret();
  ShowCaret();
  SetIme();
  if (RangeSelecting()) {
    HideCaret();
    RangeStepIfSelecting();
    SetFieldCaret();
    ShowCaret();
  }
}

void GridView::CellClicked(const Hit& hit) {
  if (hit.row > doc_->RowsInItem()) {
    // The empty line after the item (the only row past it a click can hit).
    if (AppendItemRow()) {
      InitRow();
      NewRowClicked();
    } else {
      RestoreCursor(1);
    }
  } else if (!Entry(hit.field).text) {
    LoadRowBuffer();
    SetFieldGeometry();
    RecalcAfterEdit();
    RedrawRows();
  }
}

bool GridView::RunCalculator(unsigned char op, bool withOperator) {
  CCalcDialog dlg;
  if (withOperator) {
    std::string text(FieldText());
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    dlg.display = text;
    dlg.accumulator = ReadNumber(text);
    dlg.pendingOp = static_cast<char>(op);
  }
  return dlg.DoModal() == IDOK && PutCalculatorResult(dlg.display);
}

void GridView::PutUnit(const std::string& unit) {
  std::string bytes(CutAtBoundary(unit, kUnitBytes));
  bytes.resize(kUnitBytes, ' ');
  rowBuffer.replace(static_cast<size_t>(RowRecord::Slice(kUnitField).offset), kUnitBytes, bytes);
}

}  // namespace dov
