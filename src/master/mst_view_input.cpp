// The master grid's keyboard and mouse input.
#include <algorithm>

#include "commands/range_select.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "master/mst_messages.h"
#include "master/mst_view.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {
constexpr int kAddressCommand = 32779;
constexpr int kUnitField = 11;
constexpr size_t kUnitBytes = 4;
// F1-F5: 項目移動, 行複写, 行挿入, 行削除, 項目挿入 (F6, 項目削除, on its release).
int CommandOfKey(int vk) {
  switch (vk) {
    case VK_F1: return 32793;
    case VK_F2: return 32794;
    case VK_F3: return 32786;
    case VK_F4: return 32787;
    case VK_F5: return 32788;
    default: return 0;
  }
}
// The commands whose row-range selection the master grid's clicks complete.
constexpr std::array<int, 3> kMstRangeCommands{32794, 32889, 32811};
}  // namespace

void CMstView::SetIme() {
  if (Host()) Host()->SetImeOpen(fieldGeometry.text && currentField > 4);
}

bool CMstView::RangeStepIfSelecting() {
  if (!MstRangeSelect.SelectingIn(*this)) return false;
  RangeStep(*this, MstRangeSelect, 5, kMstRangeCommands);
  return true;
}

void CMstView::LeaveRow() {
  StoreRowBuffer();
  SaveCursor(1);
  RecalcRow();
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
}

// ---------------------------------------------------------------- characters

void CMstView::OnChar(unsigned char c) {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  if (c == 8) {
    if (fieldGeometry.text && caretColumn > 0) {
      BackspaceChar();
      StoreRowBuffer();
    }
  } else if (c == 9) {
    StoreCurrentEdit();
    if (EstimateOpen()) doc->TransferRow();
  } else if (c == 27) {
    if (!fieldGeometry.text) {
      BlankField();
      digitCount = 0;
      suppressFieldDraw = 0;
      DrawField();
      StoreRowBuffer();
    }
  } else if (c == 13) {
    Enter();
  } else if (doc->CurRow > doc->CategoryRowCount) {
    // Typing on the empty line after the category makes it a row first.
    if (AppendCategoryRow()) {
      const int field = currentField, column = caretColumn;
      RenumberRow();
      StoreRowBuffer();
      currentField = field;
      SetFieldGeometry();
      caretColumn = column;
      OnChar(c);
      return;
    }
  } else if (fieldGeometry.text) {
    typedChar = c;
    InsertChar();
    const int column = caretColumn;
    SaveCursor(1);
    DrawField();
    StoreRowBuffer();
    RestoreCursor(1);
    SetFieldGeometry();
    caretColumn = column;
  } else {
    const std::string_view field = FieldText();
    const bool lastBlank = field.empty() || field.back() == ' ';
    if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && digitCount == 0 && lastBlank)) {
      typedChar = c;
      PutDigit();
      DrawField();
      StoreRowBuffer();
    } else if (c == '+' || c == '*' || c == '/' || c == '-') {
      if (RunCalculator(c, true)) {
        StoreRowBuffer();
        RecalcRow();
        HideCaret();
        RedrawRows();
        NextField();
        SetIme();
      }
    }
  }
  SetFieldCaret();
  ShowCaret();
}

bool CMstView::RunCalculator(unsigned char op, bool withOperator) {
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

void CMstView::Enter() {
  MstDoc* doc = GetDocument();
  StoreRowBuffer();
  if (MstRangeSelect.SelectingIn(*this)) {
    SaveCursor(1);
    RangeStepIfSelecting();
    return;
  }
  if (!fieldGeometry.text) {
    // The cursor comes back here after the recalculation, on every number field:
    // a slot left from an earlier field would send Enter back there for ever.
    SaveCursor(1);
    if (currentField == 13 || currentField == 14) {
      // A price kept as a composite or summed from several materials is entered in
      // the detail.
      if (RowRecord::Get(rowBuffer, MasterFieldRoles.alwaysCompositeFlag) == "1") {
        MessageBox(mstmsg::kEnterInDetailComposite, Buttons::kOk);
        EditDetail();
      }
      if (RowRecord::Get(rowBuffer, MasterFieldRoles.sumMaterialsFlag) == "1") {
        MessageBox(mstmsg::kEnterInDetailMaterials, Buttons::kOk);
        EditDetail();
      }
    }
    doc->CurRow = doc->ScreenRow + doc->ScrollOffset;
    if (doc->CurRow > doc->CategoryRowCount) {
      if (AppendCategoryRow()) {
        InitRow();
        DrawRow();
      } else {
        doc->CurRow = doc->CategoryRowCount;
      }
    }
    LoadRowBuffer();
    RecalcRow();
    RedrawRows();
    RestoreCursor(1);
    SetFieldGeometry();
    LoadRowBuffer();
  }
  SaveCursor(1);
  RepaintRow();
  RestoreCursor(1);
  SetFieldGeometry();
  NextField();
  SetIme();
}

// ---------------------------------------------------------------- keys

void CMstView::OnKeyDown(int vk, int /*flags*/) {
  MstDoc* doc = GetDocument();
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
  // While the start row of a range is taken, Up and Down leave its highlight alone.
  const bool keepRow = MstRangeSelect.RangeState == 2 && MstRangeSelect.owner == this;
  bool caretKey = true;
  switch (vk) {
    case VK_LEFT:
      if (fieldGeometry.text && caretColumn > 0) {
        StepBack();
      } else {
        LeaveRow();
        DrawRow();
        GoPrevField();
        SetIme();
      }
      break;
    case VK_RIGHT:
      if (fieldGeometry.text && fieldGeometry.x + caretColumn <= fieldGeometry.xEnd) {
        StepForward();
      } else {
        LeaveRow();
        DrawRow();
        GoNextField();
        SetIme();
      }
      break;
    case VK_UP:
      if (doc->ScreenRow > 1) {
        if (!keepRow) {
          LeaveRow();
          RepaintRow();
        }
        doc->ScreenRow -= 1;
        doc->CurRow -= 1;
      } else if (doc->ScrollOffset >= 1) {
        if (!keepRow) {
          LeaveRow();
          RepaintRow();
        }
        OneRowUp();
      } else {
        break;
      }
      SaveCursor(1);
      LoadRowBuffer();
      SetVScroll(rowsPerPage);
      break;
    case VK_DOWN:
      if (doc->ScreenRow < rowsPerPage && doc->CurRow < doc->CategoryRowCount) {
        if (!keepRow) {
          LeaveRow();
          RepaintRow();
        }
        doc->ScreenRow += 1;
        doc->CurRow += 1;
      } else if (doc->ScreenRow >= rowsPerPage && doc->CurRow <= doc->CategoryRowCount) {
        if (!keepRow) {
          LeaveRow();
          DrawRow();
        }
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
      if (doc->CurRow <= doc->CategoryRowCount) StoreRowBuffer();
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

void CMstView::OnKeyUp(int vk, int /*flags*/) {
  // The press of F6 is the accelerator's pane switch; its release deletes the category.
  if (vk == VK_F6 && Host()) Host()->SendCommandToParent(32789);
}

// ---------------------------------------------------------------- mouse

void CMstView::OnLButtonDown(Point p, int /*flags*/) {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  SaveCursor(1);
  StoreRowBuffer();
  HideCaret();
  Hit hit;
  if (HitCell(p, hit)) {
    doc->CurRow = hit.row;
    doc->ScreenRow = hit.screenRow;
    currentField = hit.field;
    SetFieldGeometry();
    if (hit.row > doc->CategoryRowCount) {
      if (AppendCategoryRow()) {
        InitRow();
        DrawRow();
        currentField = MasterFieldRoles.homeField;
        SetFieldGeometry();
      } else {
        RestoreCursor(1);
      }
    } else if (!fieldGeometry.text) {
      LoadRowBuffer();
      RecalcRow();
      RedrawRows();
    }
    LoadRowBuffer();
    SaveCursor(1);
  }
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  SetVScroll(rowsPerPage);
  SetFieldCaret();
  ShowCaret();
  SetIme();
  if (MstRangeSelect.SelectingIn(*this)) {
    HideCaret();
    RangeStepIfSelecting();
    SetFieldCaret();
    ShowCaret();
  }
}

void CMstView::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  MstDoc* doc = GetDocument();
  if (!doc || MstRangeSelect.SelectingIn(*this)) return;
  if (fieldGeometry.text) {
    StoreCurrentEdit();
    if (EstimateOpen()) doc->TransferRow();
    return;
  }
  if (doc->CurRow > doc->CategoryRowCount) return;
  if (!RunCalculator(0, false)) return;
  StoreRowBuffer();
  SaveCursor(1);
  RecalcRow();
  RedrawRows();
  SetVScroll(rowsPerPage);
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  SetFieldCaret();
  ShowCaret();
}

void CMstView::OnRButtonDown(Point /*p*/, int /*flags*/) {
  MstDoc* doc = GetDocument();
  if (!doc || doc->CurRow > doc->CategoryRowCount) return;
  if (currentField == kUnitField) {
    CTanniDialog dlg;
    if (dlg.DoModal() != IDOK) return;
    // The whole 4-byte unit is replaced, so no byte of a longer unit remains.
    const size_t at = static_cast<size_t>(RowRecord::Slice(kUnitField).offset);
    rowBuffer.replace(at, kUnitBytes, kUnitBytes, ' ');
    const std::string unit(CutAtBoundary(dlg.unit, kUnitBytes));
    rowBuffer.replace(at, unit.size(), unit);
    StoreRowBuffer();
    HideCaret();
    DrawRow();
    NextField();
    SetIme();
    SetFieldCaret();
    ShowCaret();
    return;
  }
  const bool pending = MstRangeSelect.PendingCommand[MstRangeSelection::kGyouCopy] ||
                       MstRangeSelect.PendingCommand[MstRangeSelection::kTankaCopy] ||
                       MstRangeSelect.PendingCommand[MstRangeSelection::kGyouTankaHenkan];
  // A text field with nothing pending opens the master find.
  if (fieldGeometry.text && !pending) {
    StartFind();
    return;
  }
  HideCaret();
  SaveCursor(1);
  StoreRowBuffer();
  EditDetail();
  RecalcRow();
  RedrawRows();
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  NextField();
  SetVScroll(rowsPerPage);
  SetFieldCaret();
  ShowCaret();
}

}  // namespace dov
