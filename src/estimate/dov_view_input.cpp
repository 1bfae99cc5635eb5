// The estimate grid's keyboard and mouse input as far as typing into fields goes.
#include <algorithm>

#include "commands/range_select.h"
#include "estimate/dov_view.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {
constexpr int kAddressCommand = 32779;
// F1-F7 and F10-F12: the commands the keys stand for.
int CommandOfKey(int vk) {
  switch (vk) {
    case VK_F1: return 32793;
    case VK_F2: return 32794;
    case VK_F3: return 32786;
    case VK_F4: return 32787;
    case VK_F5: return 32788;
    case VK_F7: return 32774;
    case VK_F10: return 32813;
    case VK_F11: return 32847;
    case VK_F12: return 32837;
    default: return 0;
  }
}
}  // namespace

void CDovView::SetIme() {
  if (Host()) Host()->SetImeOpen(fieldGeometry.text && currentField > EstimateFieldRoles.homeField + 1);
}

void CDovView::OnChar(unsigned char c) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  if (c == 8) {
    if (fieldGeometry.text && caretColumn > 0) BackspaceChar();
  } else if (c == 9) {
    // Tab is not a field key.
  } else if (c == 27) {
    if (!fieldGeometry.text) {
      BlankField();
      digitCount = 0;
      suppressFieldDraw = 0;
      DrawField();
    }
  } else if (c == 13) {
    Enter();
  } else if (!EnsureRowExists()) {
    // The keystroke is dropped; the message has been shown.
  } else if (fieldGeometry.text) {
    typedChar = c;
    SaveCursor(1);
    InsertChar();
    const int column = caretColumn;
    DrawField();
    StoreRowBuffer();
    doc->recalcNeeded = 1;
    RestoreCursor(1);
    SetFieldGeometry();
    caretColumn = column;
  } else {
    const std::string_view field = FieldText();
    const bool lastBlank = field.empty() || field.back() == ' ';
    if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && digitCount == 0 && lastBlank)) {
      typedChar = c;
      PutDigit();
      typedRow_ = doc->currentRow;
      typedField_ = currentField;
      DrawField();
      StoreRowBuffer();
      doc->recalcNeeded = 1;
    } else if (c == '+' || c == '*' || c == '/' || c == '-') {
      CalculatorFromKey(c);
    }
  }
  SetFieldCaret();
  ShowCaret();
}

bool CDovView::EnsureRowExists() {
  CDovDoc* doc = GetDocument();
  if (doc->currentRow <= doc->rowsInItem) return true;
  doc->currentRow = doc->rowsInItem + 1;
  if (!AppendItemRow()) return false;
  const int field = currentField, column = caretColumn;
  RenumberRow();
  StoreRowBuffer();
  doc->recalcNeeded = 1;
  currentField = field;
  SetFieldGeometry();
  caretColumn = column;
  return true;
}

bool CDovView::RangeStepIfSelecting() {
  RangeSelection& sel = RangeSelect;
  if (!sel.SelectingIn(*this)) return false;
  RangeStep(*this, sel, 4, RangeSelection::kCommandIds);
  return true;
}

void CDovView::Enter() {
  CDovDoc* doc = GetDocument();
  WarnConvertedPrice();
  StoreRowBuffer();
  if (RangeSelect.SelectingIn(*this)) {
    SaveCursor(1);
    RangeStepIfSelecting();
    return;
  }
  if (!fieldGeometry.text) {
    SaveCursor(1);
    if (currentField == 13 || currentField == 14) {
      // A price kept as a composite or summed from several materials is entered in
      // the detail.
      if (RowRecord::Get(rowBuffer, EstimateFieldRoles.alwaysCompositeFlag) == "1") {
        MessageBox(msg::kEnterInDetailComposite, Buttons::kOk);
        EditDetail();
      }
      if (RowRecord::Get(rowBuffer, EstimateFieldRoles.sumMaterialsFlag) == "1") {
        MessageBox(msg::kEnterInDetailMaterials, Buttons::kOk);
        EditDetail();
      }
    }
    doc->currentRow = doc->firstVisibleRow + doc->currentScreenRow;
    bool appended = true;
    if (doc->currentRow > doc->rowsInItem) {
      appended = AppendItemRow();
      if (appended) {
        InitRow();
        doc->recalcNeeded = 1;
        DrawRow();
      } else {
        doc->currentRow = doc->rowsInItem;
      }
    }
    RecalcItem();
    RedrawRows();
    RestoreCursor(1);
    SetFieldGeometry();
    LoadRowBuffer();
    SetVScroll(rowsPerPage);
  }
  NextField();
  SetIme();
}

void CDovView::CalculatorFromKey(unsigned char op) {
  CDovDoc* doc = GetDocument();
  std::string text(FieldText());
  const size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first);
  CCalcDialog dlg;
  dlg.display = text;
  dlg.accumulator = ReadNumber(text);
  dlg.pendingOp = static_cast<char>(op);
  if (dlg.DoModal() != IDOK || !PutCalculatorResult(dlg.display)) return;
  StoreRowBuffer();
  doc->recalcNeeded = 1;
  RecalcItem();
  HideCaret();
  RedrawRows();
  NextField();
  SetIme();
}

void CDovView::LeaveFieldSideways() {
  WarnConvertedPrice();
  StoreRowBuffer();
  SaveCursor(1);
  RecalcRow();
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  RepaintRow();
}

void CDovView::OnKeyDown(int vk, int /*flags*/) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  IsLeadByteAtCaret();
  if (vk == VK_HOME) {
    if (Host()) Host()->SendCommandToParent(kAddressCommand);
    return;
  }
  if (const int command = CommandOfKey(vk)) {
    if (Host()) Host()->SendCommandToParent(command);
    return;
  }
  bool caretKey = true;
  // While the start row of a range is taken, Up and Down leave its highlight alone.
  const bool keepRow = RangeSelect.RangeState == 2 && RangeSelect.owner == this;
  switch (vk) {
    case VK_LEFT:
      if (fieldGeometry.text && caretColumn > 0) {
        StepBack();
      } else {
        LeaveFieldSideways();
        PrevField();
        SetIme();
      }
      break;
    case VK_RIGHT:
      if (fieldGeometry.text && fieldGeometry.x + caretColumn <= fieldGeometry.xEnd) {
        StepForward();
      } else {
        LeaveFieldSideways();
        NextField();
        SetIme();
      }
      break;
    case VK_UP:
      if (doc->currentScreenRow > 1) {
        if (!keepRow) LeaveFieldSideways();
        doc->currentScreenRow -= 1;
        doc->currentRow -= 1;
      } else if (doc->firstVisibleRow > 0) {
        if (!keepRow) LeaveFieldSideways();
        SaveCursor(1);
        OneRowUp();
      } else {
        break;
      }
      SaveCursor(1);
      LoadRowBuffer();
      SetVScroll(rowsPerPage);
      break;
    case VK_DOWN:
      if (doc->currentScreenRow < rowsPerPage && doc->currentRow < doc->rowsInItem) {
        if (!keepRow) LeaveFieldSideways();
        doc->currentScreenRow += 1;
        doc->currentRow += 1;
      } else if (doc->currentScreenRow >= rowsPerPage && doc->currentRow <= doc->rowsInItem) {
        if (!keepRow) LeaveFieldSideways();
        SaveCursor(1);
        if (!OneRowDown()) break;
      } else {
        break;
      }
      SaveCursor(1);
      LoadRowBuffer();
      SetVScroll(rowsPerPage);
      break;
    case VK_DELETE:
      if (fieldGeometry.text) {
        DeleteChar();
      } else {
        BlankField();
        digitCount = 0;
      }
      suppressFieldDraw = 0;
      DrawField();
      if (!fieldGeometry.text) {
        WarnConvertedPriceOnDelete();
        SetFieldGeometry();
      }
      caretKey = false;
      break;
    default:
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

void CDovView::OnLButtonDown(Point p, int /*flags*/) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  SaveCursor(1);
  WarnConvertedPrice();
  StoreRowBuffer();
  HideCaret();
  Hit hit;
  HitCell(p, hit);
  const int hitRow = hit.row, hitField = hit.field, hitScreen = hit.screenRow;
  if (hitRow > 0) {
    doc->currentRow = hitRow;
    doc->currentScreenRow = hitScreen;
    currentField = hitField;
    if (hitRow > doc->rowsInItem) {
      if (AppendItemRow()) {
        InitRow();
        doc->recalcNeeded = 1;
        DrawRow();
        currentField = EstimateFieldRoles.homeField;
      } else {
        RestoreCursor(1);
      }
    } else if (!Entry(hitField).text) {
      LoadRowBuffer();
      SetFieldGeometry();
      RecalcItem();
      RedrawRows();
    }
    SaveCursor(1);
  }
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  SetVScroll(rowsPerPage);
  SetFieldCaret();
  ShowCaret();
  SetIme();
  if (RangeSelect.SelectingIn(*this)) {
    HideCaret();
    RangeStepIfSelecting();
    SetFieldCaret();
    ShowCaret();
  }
}

}  // namespace dov
