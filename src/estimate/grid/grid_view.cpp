#include "estimate/grid/grid_view.h"

#include "commands/row_paste.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <typeinfo>

#include "app/globals.h"
#include "commands/row_paste.h"
#include "estimate/messages.h"
#include "platform/common_dialogs.h"
#include "platform/cp932.h"
#include "platform/desktop_clipboard.h"
#include "platform/profile.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {
constexpr std::string_view kSupplyDefault = "  1.0";

bool AllBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}
}  // namespace

SeparatedNumber LayOutWithSeparators(std::string_view field) {
  const int w = static_cast<int>(field.size());
  int k = 0;
  for (int n = w; n > 3; n -= 3) ++k;
  SeparatedNumber out;
  out.extra = k;
  out.text.assign(static_cast<size_t>(k), ' ');
  out.text.append(field);
  int intDigits = 0, fracDigits = 0;
  bool point = false;
  for (char c : field) {
    if (c == '.') {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? fracDigits : intDigits)++;
    }
  }
  if (k == 0 || intDigits <= 3) return out;
  const int width = w + k;
  int a = point ? fracDigits + 1 : 0;
  int commas = 0;
  while (intDigits > 3 && commas < k) {
    intDigits -= 3;
    a += 3;
    // Shift everything left of the group one column left and put the comma.
    for (int i = 1; i <= width - a - 1; ++i) out.text[i - 1] = out.text[i];
    out.text[width - a - 1] = ',';
    ++a;
    ++commas;
  }
  return out;
}

GridView::GridView(const GridFieldTable& table, const FieldRoles& roles, ColumnTitleTemplate::Line titles,
                   int slotCount)
    : rowBuffer(kRowLength, ' '), masterRowBuffer(kRowLength, ' '),
      table_(table), roles_(roles), titles_(titles), slots_(static_cast<size_t>(slotCount) + 1) {
  classField = roles.classField;
  currentField = roles.homeField;
}

HScroll GridView::Scroll() const {
  if (!doc_) return {roles_.hScrollFirstField, 0};
  return {doc_->HScrollFirstField(), doc_->HScrollColumns()};
}

// ---------------------------------------------------------------- metrics, caret

FontSpec GridView::ScreenFont() const {
  static const std::string face = Cp("ＭＳ ゴシック");
  FontSpec f;
  f.face = face;
  f.height = fontHeight;
  f.weight = 400;
  return f;
}

void GridView::TakeFontMetrics(Dc& dc, bool withLinePitch) {
  dc.SelectFont(ScreenFont());
  TextMetrics tm = dc.GetTextMetrics();
  cellWidth = tm.aveCharWidth > 0 ? tm.aveCharWidth : 1;
  charHeight = tm.height > 0 ? tm.height : 1;
  if (withLinePitch) linePitch = charHeight + 4;
}

void GridView::SetFieldCaret() {
  if (!Host()) return;
  Host()->SetCaretPos({(fieldGeometry.x + caretColumn) * cellWidth, fieldGeometry.textLine * linePitch});
  Host()->MarkCell(fieldGeometry.visible ? CellRect(fieldGeometry) : Rect{});
}

void GridView::CreateGridCaret() {
  if (!Host()) return;
  Host()->CreateCaret(2, charHeight);
}

void GridView::TakeProfileFont(const char* section, const char* entry, int defaultSize) {
  fontHeight = AppProfile().GetInt(section, entry, defaultSize);
  if (Host()) {
    TakeFontMetrics(Host()->GetDc());
    Host()->ShowScrollBars();
  }
}

void GridView::ShowAtHome(bool hasDocument) {
  if (hasDocument) {
    // A new window takes the shared cursor home: the others' edits go in first.
    if (CDocument* d = GetDocument()) d->ViewInputStarts(this);
    StoreRowBufferIfChanged();
    CursorHome();
    LoadRowBuffer();
  }
  ShowFieldCaret();
}

void GridView::OnSetFocus() {
  if (Host()) {
    TakeFontMetrics(Host()->GetDc(), false);
    CreateGridCaret();
  }
  ShowFieldCaret();
}

void GridView::OnKillFocus() {
  if (!Host()) return;
  Host()->HideCaret();
  savedCaretPos = Host()->GetCaretPos();
  Host()->DestroyCaret();
}

void GridView::ShowFieldCaret() {
  SetFieldGeometry();
  SetFieldCaret();
  ShowCaret();
}

void GridView::ChangeScreenFontSize(const char* section, const char* entry, int defaultSize) {
  const Answer answer = MessageBox(msg::kScreenFontQuestion, Buttons::kYesNoCancel, Icon::kQuestion);
  int size = 0;
  if (answer == Answer::kYes) {
    // The dialog starts from the grid's own face at the size it has now.
    FontSpec font = ScreenFont();
    font.height = -(fontHeight * 4 / 3);
    if (AskFont(font)) {
      MessageBox(msg::kScreenFontLater, Buttons::kOk);
      size = std::abs(font.height) * 3 / 4;
    }
  } else if (answer == Answer::kNo) {
    size = defaultSize;
  }
  if (size > 0) {
    AppProfile().WriteInt(section, entry, size);
    fontHeight = size;
  }
  if (Host()) {
    Host()->RedrawNow();
    Host()->DestroyCaret();
    TakeFontMetrics(Host()->GetDc());
    CreateGridCaret();
  }
  SetFieldGeometry();
  SetFieldCaret();
  ShowCaret();
}

void GridView::ShowCaret() {
  if (Host()) Host()->ShowCaret();
}
void GridView::HideCaret() {
  if (Host()) Host()->HideCaret();
}

// ---------------------------------------------------------------- geometry

void GridView::SetFieldGeometry() {
  digitCount = 0;
  const HScroll scroll = Scroll();
  hScrollShift = table_.HScrollShift(scroll);
  const FieldEntry e = table_.Scrolled(currentField, scroll);
  const int screenRow = doc_ ? doc_->CurrentScreenRow() : 1;
  fieldGeometry = {e.width, e.x, e.xEnd, RowLineTable(screenRow) + e.gridLine, e.offset, e.text, e.visible,
                   e.caretSkip, e.separatorWidth};
  caretColumn = 0;
  if (!fieldGeometry.text) caretColumn = fieldGeometry.width;
}

void GridView::SetHeaderGeometry() {
  SetFieldGeometry();
  fieldGeometry.textLine = table_[currentField].gridLine;
  fieldGeometry.text = true;
  caretColumn = 0;
}

void GridView::SelectField(int field) {
  currentField = field;
  SetFieldGeometry();
}

void GridView::SkipComputedFields() {
  while (fieldGeometry.caretSkip) SelectField(currentField + 1);
}

void GridView::NextField() {
  suppressFieldDraw = 0;
  if (fieldGeometry.separatorWidth > 0) DrawFieldFinal();
  SelectField(currentField + 1);
  SkipComputedFields();
  while (currentField <= roles_.lastGridField && !fieldGeometry.visible) SelectField(currentField + 1);
  if (currentField > roles_.lastGridField && doc_) {
    StoreRowBuffer();
    DrawRow();
    const bool lastRow = doc_->CurrentRow() >= doc_->RowsInItem();
    // Claim the new row first, so a refusal leaves row, screen and buffer as they are.
    if (lastRow && !AppendItemRow()) {
      SelectField(roles_.homeField);
      return;
    }
    if (doc_->CurrentScreenRow() >= rowsPerPage) {
      doc_->FirstVisibleRow() += 1;
      if (rowsPerPage >= 2) {
        ScrollRowUp();
        PaintBottomRows();
      }
      if (doc_->CurrentScreenRow() < 1) doc_->CurrentScreenRow() = 1;
    } else {
      doc_->CurrentScreenRow() += 1;
    }
    doc_->CurrentRow() += 1;
    if (lastRow) {
      InitRow();
    } else {
      LoadRowBuffer();
    }
    currentField = roles_.homeField;
    SetFieldGeometry();
    RepaintRow();
    return;
  }
  SetFieldGeometry();
}

void GridView::PrevField() {
  const int home = roles_.homeField;
  if (currentField > home) SelectField(currentField - 1);
  while (!fieldGeometry.visible && currentField > home) SelectField(currentField - 1);
}

void GridView::GetRowClass() {
  rowClass = 0;
  SelectField(classField);
  rowClass = ReadInt(FieldText());
}

bool GridView::HitCell(Point p, Hit& hit) {
  if (!doc_) return false;
  hit = {};
  const int savedField = currentField;
  const int savedScreen = doc_->CurrentScreenRow();
  // The last cell hit wins: a click on the border between two rows takes the lower.
  for (int s = 1; s <= std::max(rowsPerPage, 1); ++s) {
    const int row = doc_->FirstVisibleRow() + s;
    if (row > doc_->RowsInItem() + 1) break;
    doc_->CurrentScreenRow() = s;
    for (int f = roles_.homeField; f <= roles_.lastGridField; ++f) {
      SelectField(f);
      const FieldGeometry& g = fieldGeometry;
      if (!g.visible || g.caretSkip) continue;
      if (p.x >= (g.x - 1) * cellWidth && p.x <= (g.xEnd + 1) * cellWidth && p.y >= g.textLine * linePitch &&
          p.y <= (g.textLine + 1) * linePitch) {
        hit = {row, f, s};
        break;
      }
    }
  }
  doc_->CurrentScreenRow() = savedScreen;
  currentField = savedField;
  SetFieldGeometry();
  return hit.row > 0;
}

// ---------------------------------------------------------------- row buffer

void GridView::LoadRowBuffer() {
  if (!doc_) return;
  rowBuffer = DocumentRow();
  held_ = {std::max(doc_->CurrentItem(), 1), doc_->CurrentRow(), rowBuffer};
}

std::string GridView::DocumentRow() const { return DocumentRow(doc_->CurrentRow()); }

std::string GridView::DocumentRow(int n) const {
  std::string row = doc_->Row(n);
  row.resize(kRowLength, ' ');
  return row;
}

bool GridView::HoldsCurrentPosition() const {
  return doc_ && held_.item != 0 && held_.item == std::max(doc_->CurrentItem(), 1) && held_.row == doc_->CurrentRow();
}

bool GridView::HoldsCurrentRow() const { return HoldsCurrentPosition() && DocumentRow() == held_.loaded; }

void GridView::HoldCurrentRow() {
  if (doc_) held_ = {std::max(doc_->CurrentItem(), 1), doc_->CurrentRow(), DocumentRow()};
}

bool GridView::SyncRowBuffer() {
  if (!doc_ || HoldsCurrentRow()) return false;
  LoadRowBuffer();
  return true;
}

void GridView::StoreRowBuffer() {
  if (!doc_) return;
  // A buffer of another row is never written over this one.
  assert(HoldsCurrentPosition() && "the row buffer holds another row");
  // Nor one the document changed since it was loaded (another window's edit,
  // deletion or insertion): the document's row stays.
  if (!HoldsCurrentRow()) return;
  rowBuffer.resize(kRowLength, ' ');
  doc_->PutRow(doc_->CurrentRow(), rowBuffer);
  held_.loaded = rowBuffer;
}

bool GridView::EditUnderWay() const {
  return typedNumberRow_.item != 0 && typedNumberRow_.item == held_.item && typedNumberRow_.row == held_.row &&
         HoldsCurrentRow();
}

bool GridView::HasPendingEdit() const {
  return doc_ && GetDocument() && rowBuffer != held_.loaded && HoldsCurrentRow();
}

bool GridView::PendingNumberEdit() const {
  for (int f = 1; f < GridFieldTable::kEntries; ++f) {
    const FieldEntry& e = table_[f];
    if (e.text || e.width <= 0 || e.offset < 0 || e.offset + e.width > kRowLength) continue;
    const auto at = static_cast<size_t>(e.offset), width = static_cast<size_t>(e.width);
    if (rowBuffer.compare(at, width, held_.loaded, at, width) != 0) return true;
  }
  return false;
}

bool GridView::NumberChangedOnRow() const {
  if (HasPendingEdit() && PendingNumberEdit()) return true;
  // Typed digits reach the document at once but are calculated on Enter.
  return typedNumberRow_.item != 0 && HoldsCurrentRow() && typedNumberRow_.item == held_.item &&
         typedNumberRow_.row == held_.row;
}

void GridView::CommitPendingEdit() {
  const bool number = NumberChangedOnRow();
  if (HasPendingEdit()) StoreRowBuffer();
  // A number goes in with the recalculation Enter gives it, so the row's figures
  // and the totals never disagree with its fields.
  if (number) SettleStoredNumber();
}

void GridView::StorePendingEditAsTyped() {
  if (!HasPendingEdit()) return;
  const bool number = PendingNumberEdit();
  StoreRowBuffer();
  if (number) NumberTypedUnsettled();
}

void GridView::NumberTypedUnsettled() { typedNumberRow_ = {held_.item, held_.row, {}}; }

void GridView::SettleStoredNumber() {
  // Each view's recalculation keeps the cursor on its row.
  const int field = currentField, column = caretColumn;
  RecalcAfterEdit();
  typedNumberRow_ = {};
  currentField = field;
  SetFieldGeometry();
  caretColumn = column;
  LoadRowBuffer();
  if (Host()) Host()->Invalidate();
}

void GridView::AfterDocumentInput(CView* sender, bool changed) {
  if (!doc_ || !GetDocument()) return;
  if (HasPendingEdit() && !GetDocument()->IsModified()) GetDocument()->SetModifiedFlag(true);
  const bool moved = !HoldsCurrentRow();
  // The view the input went to draws what it did itself; but another view may
  // have stored an edit on its row meanwhile (as it lost the focus), and a buffer
  // without an edit of its own takes the row as it is now.
  if (sender == this && (!moved || HasPendingEdit())) return;
  if (moved) {
    LoadRowBuffer();
    SetFieldGeometry();
    SetFieldCaret();
  }
  if ((moved || changed) && Host()) Host()->Invalidate();
}

void GridView::RedrawSettledRows() {
  if (!doc_) return;
  if (!HoldsCurrentRow()) {
    // The typing goes on where it stood: its field, caret column and digits.
    const int field = currentField, column = caretColumn, digits = digitCount;
    LoadRowBuffer();
    currentField = field;
    SetFieldGeometry();
    caretColumn = column;
    digitCount = digits;
    SetFieldCaret();
  }
  if (Host()) Host()->Invalidate();
}

void GridView::StoreBlankRow() {
  BlankRow();
  HoldCurrentRow();
  StoreRowBuffer();
}

void GridView::StoreRowBufferIfChanged() {
  if (!doc_ || !HoldsCurrentRow()) return;
  std::string current = doc_->Row(doc_->CurrentRow());
  current.resize(kRowLength, ' ');
  if (current != rowBuffer) StoreRowBuffer();
}

std::string_view GridView::FieldText() const {
  const size_t off = static_cast<size_t>(std::clamp(fieldGeometry.offset, 0, kRowLength));
  const size_t w = std::min<size_t>(static_cast<size_t>(std::max(fieldGeometry.width, 0)), kRowLength - off);
  return std::string_view(rowBuffer).substr(off, w);
}

void GridView::BlankField() {
  const std::string_view f = FieldText();
  const size_t off = static_cast<size_t>(f.data() - rowBuffer.data());
  rowBuffer.replace(off, f.size(), f.size(), ' ');
}

void GridView::BlankRow() {
  rowBuffer.assign(kRowLength, ' ');
  ReleaseRowBuffer();  // a blank buffer is no row until it is numbered
}

void GridView::CopyField() {
  DovAppGlobals::CopiedField& clip = AppGlobals.FieldClipboard;
  clip.text.assign(kFieldBufferSize, ' ');
  const std::string_view f = FieldText().substr(0, kFieldBufferSize);
  clip.text.replace(0, f.size(), f);
  clip.number = !fieldGeometry.text;
  // Other programs take it as a cell's text: a number without its alignment
  // blanks, a text without the blanks after it (a blank field as nothing).
  const size_t end = f.find_last_not_of(' ');
  const size_t start = clip.number ? f.find_first_not_of(' ') : 0;
  PutOnDesktopClipboard(end == std::string_view::npos ? std::string_view() : f.substr(start, end - start + 1));
}

void GridView::ClearCopyBuffer() { AppGlobals.FieldClipboard = {}; }

void GridView::StoreFieldCommand() {
  StoreRowBuffer();
  if (!fieldGeometry.text) SettleStoredNumber();
}

FieldCut* GridView::NoteFieldCut(const std::string& text) {
  CDocument* d = GetDocument();
  if (!doc_ || !d || doc_->CurrentRow() > doc_->RowsInItem() || AllBlank(text)) return nullptr;
  // What was typed into the field goes in first: the cut takes it out of the
  // row, a change 元に戻す puts back. Noted before the cut is stored, so that a
  // cut the calculation writes back as it was replaces no earlier change.
  if (HasPendingEdit()) CommitPendingEdit();
  auto cut = std::make_unique<FieldCut>();
  FieldCut* noted = cut.get();
  cut->text = text;
  cut->field = currentField;
  cut->item = std::max(doc_->CurrentItem(), 1);
  cut->row = doc_->CurrentRow();
  d->NoteUndoableChange(std::move(cut));
  return noted;
}

void GridView::NoteCutRow(FieldCut* noted) {
  if (noted) noted->rowText = DocumentRow();
}

void GridView::CutCurrentField() {
  CopyField();
  FieldCut* noted = NoteFieldCut(AppGlobals.FieldClipboard.text);
  BlankField();
  // Nothing cut from a blank field: no change to take back.
  if (!doc_ || doc_->CurrentRow() > doc_->RowsInItem()) return;
  StoreFieldCommand();
  NoteCutRow(noted);
}

void FieldCut::RowSettled(int group, int r, const std::function<std::string()>& settled) {
  if (group != item || r != row) return;
  rowText = settled();
  rowText.resize(GridView::kRowLength, ' ');
}

bool GridView::PasteField() {
  // What the desktop's clipboard holds when another program changed it after the
  // grid's last copy is what the user copied last; else the grid's own copy.
  DovAppGlobals::CopiedField clip = AppGlobals.FieldClipboard;
  OutsideText outside = OutsideClipboardText();
  switch (outside.kind) {
    case OutsideText::Kind::kNone:
      break;
    case OutsideText::Kind::kText:
      clip = {std::move(outside.text), false};
      break;
    case OutsideText::Kind::kNoText:
      MessageBox(msg::kNothingToPaste, Buttons::kOk, Icon::kWarning);
      return false;
    case OutsideText::Kind::kNoAnswer:
      MessageBox(msg::kPasteNoAnswer, Buttons::kOk, Icon::kWarning);
      return false;
    case OutsideText::Kind::kSeveralCells:
      MessageBox(msg::kPasteSeveralCells, Buttons::kOk, Icon::kWarning);
      return false;
    case OutsideText::Kind::kForeignCharacters:
      MessageBox(msg::kPasteForeignCharacters, Buttons::kOk, Icon::kWarning);
      return false;
  }
  const int w = std::max(fieldGeometry.width, 0);
  std::string_view chars = clip.text;
  const size_t b = chars.find_first_not_of(' ');
  if (b == std::string_view::npos) {
    MessageBox(msg::kNothingToPaste, Buttons::kOk, Icon::kWarning);
    return false;
  }
  std::string content;
  if (fieldGeometry.text) {
    // A text from its start, a number from its first character (no alignment
    // blanks), as far as the field holds.
    const std::string_view from = clip.number ? chars.substr(b) : chars;
    content = CutAtBoundary(from, static_cast<size_t>(w));
    if (AllBlank(content)) {
      MessageBox(msg::kPasteOnlyBlanks, Buttons::kOk, Icon::kWarning);
      return false;
    }
  } else {
    // The characters as typing enters them, one by one; any it refuses refuses all.
    // Thousands separators are dropped, as typing passes over a comma.
    const std::string plain = WithoutThousandsSeparators(chars.substr(b, chars.find_last_not_of(' ') - b + 1));
    for (char c : plain) {
      const std::string_view entered = NumberEntryOf(c, content);
      if (entered.empty()) {
        MessageBox(msg::kPasteNotNumber, Buttons::kOk, Icon::kWarning);
        return false;
      }
      content += entered;
    }
    if (content.size() > static_cast<size_t>(w)) {
      MessageBox(msg::kPasteTooWide, Buttons::kOk, Icon::kWarning);
      return false;
    }
  }
  // On the empty line after the item the paste makes it a row, as typing does.
  if (!EnsureRowExists()) return false;
  BlankField();
  const size_t off = static_cast<size_t>(fieldGeometry.offset);
  const size_t start = fieldGeometry.text ? off : off + static_cast<size_t>(w) - content.size();
  rowBuffer.replace(start, content.size(), content);
  return true;
}

bool GridView::PasteContinuesSnapshot() {
  CDocument* d = GetDocument();
  auto* snapshot = d ? dynamic_cast<RowSnapshot*>(d->LastUndoableChange()) : nullptr;
  if (!snapshot || !snapshot->pasteToCome) return false;
  snapshot->pasteToCome = false;
  return d->ContinueUndoableChange();
}

int GridView::PutRowsBack(int item, int row, const std::vector<std::string>& rows) {
  if (!doc_) return 0;
  // This grid may not be the one the user worked in: its buffer takes the row first.
  CommitPendingEdit();
  LoadRowBuffer();
  const int shown = doc_->CurrentItem(), shownRow = doc_->CurrentRow();
  const int first = doc_->FirstVisibleRow();
  const int at = WorkOnItem(item);
  doc_->CurrentRow() = std::clamp(row, 1, doc_->RowsInItem() + 1);
  const int start = doc_->CurrentRow();
  const int count = InsertRowsAtCursor(*this, rows, static_cast<int>(rows.size()), nullptr);
  LoadRowBuffer();
  StoreWorkingItem();
  WorkOnItem(shown);
  // The caret stays on the row it was on, moved down past the rows put back above it.
  const int moved = at == shown && start <= shownRow ? count : 0;
  doc_->CurrentRow() = std::clamp(shownRow + moved, 1, doc_->RowsInItem() + 1);
  doc_->FirstVisibleRow() = std::clamp(first + moved, 0, doc_->CurrentRow() - 1);
  doc_->CurrentScreenRow() = doc_->CurrentRow() - doc_->FirstVisibleRow();
  LoadRowBuffer();
  RedrawRows();
  return count;
}

const Message& GridView::CutInOtherItemMessage() const { return msg::kCutRowInOtherItem; }

bool GridView::RestoreCutField(const FieldCut& cut) {
  if (!doc_ || cut.item == 0) return false;
  if (cut.item != std::max(doc_->CurrentItem(), 1)) {
    MessageBox(CutInOtherItemMessage(), Buttons::kOk, Icon::kWarning);
    return false;
  }
  const FieldEntry e = table_[cut.field];
  const auto at = static_cast<size_t>(e.offset);
  const size_t width = std::min<size_t>(static_cast<size_t>(e.width), kFieldBufferSize);
  // Only the row as the cut left it takes the text back. One that reads so but
  // for its number moved (a row put in or taken out above it).
  const int r = cut.row;
  if (r < 1 || r > doc_->RowsInItem() || DocumentRow(r) != cut.rowText) {
    constexpr size_t kKey = 8;  // item (category) and row number
    const std::string_view left = std::string_view(cut.rowText).substr(kKey);
    int reading = 0;
    for (int n = 1; n <= doc_->RowsInItem(); ++n) reading += std::string_view(DocumentRow(n)).substr(kKey) == left;
    MessageBox(reading == 1 ? msg::kCutRowMoved : msg::kCutRowGone, Buttons::kOk, Icon::kWarning);
    return false;
  }
  const int row = doc_->CurrentRow(), field = currentField, column = caretColumn;
  doc_->CurrentRow() = r;
  LoadRowBuffer();
  SelectField(cut.field);
  rowBuffer.replace(at, width, cut.text, 0, width);
  CutFieldPutBack();
  StoreFieldCommand();
  doc_->CurrentRow() = std::clamp(row, 1, doc_->RowsInItem() + 1);
  currentField = field;
  SetFieldGeometry();
  caretColumn = column;
  LoadRowBuffer();
  return true;
}

bool GridView::UndoLastChange(const std::function<void()>& restoreRows) {
  CDocument* d = GetDocument();
  if (!d) return false;
  // An edit not yet stored is a change made after the last one.
  CommitPendingEdit();
  UndoableChange* last = d->ChangeToTakeBack();
  if (auto* snapshot = dynamic_cast<RowSnapshot*>(last); snapshot && restoreRows) {
    const std::function<void()> heard = snapshot->takenBack;
    d->EndUndoableChange();
    restoreRows();
    if (heard) heard();
    return true;
  }
  if (auto* cut = dynamic_cast<FieldCut*>(last)) {
    // Shown another item, the user is told to show the cut's: the cut waits for that.
    if (!doc_ || cut->item != std::max(doc_->CurrentItem(), 1)) {
      MessageBox(CutInOtherItemMessage(), Buttons::kOk, Icon::kWarning);
      return false;
    }
    // Taken back once, or refused (its row no longer as the cut left it) for good.
    const FieldCut kept = *cut;
    d->EndUndoableChange();
    return RestoreCutField(kept);
  }
  // A row snapshot of another document of this kind (not that of a paste there),
  // still there to take back there.
  const bool elsewhere = restoreRows && std::ranges::any_of(CDocument::OpenDocuments(), [d](CDocument* o) {
    if (o == d || typeid(*o) != typeid(*d)) return false;
    const auto* snapshot = dynamic_cast<RowSnapshot*>(o->LastUndoableChange());
    return snapshot && !snapshot->byPaste;
  });
  MessageBox(elsewhere ? msg::kUndoOtherFile : msg::kNothingToUndo, Buttons::kOk,
             elsewhere ? Icon::kWarning : Icon::kInformation);
  return false;
}

void GridView::PutNumberWithCommas() {
  numberScratch.fill(' ');
  numberScratch[20] = '\0';
  const std::string_view f = FieldText().substr(0, 15);
  SeparatedNumber n = LayOutWithSeparators(f);
  const int start = 5 - n.extra;
  std::copy(n.text.begin(), n.text.end(), numberScratch.begin() + start);
  fieldGeometry.offset = start;
  fieldGeometry.width = static_cast<int>(n.text.size());
  fieldGeometry.x -= n.extra;
}

bool GridView::PutCalculatorResult(const std::string& display) {
  // The result right-aligned; one with more characters than the field is refused
  // rather than cut.
  std::string result = display;
  const size_t b = result.find_first_not_of(' ');
  result = b == std::string::npos ? std::string() : result.substr(b);
  const size_t e = result.find_last_not_of(' ');
  if (e != std::string::npos) result.resize(e + 1);
  if (result.size() > static_cast<size_t>(fieldGeometry.width)) {
    MessageBox(msg::kCalcTooWide, Buttons::kOk, Icon::kWarning);
    return false;
  }
  BlankField();
  rowBuffer.replace(static_cast<size_t>(fieldGeometry.offset + fieldGeometry.width) - result.size(), result.size(), result);
  return true;
}

// ---------------------------------------------------------------- cursor slots

const GridCursorSlot& GridView::Slot(int slot) const {
  static const GridCursorSlot none;
  if (slot < 1 || slot >= static_cast<int>(slots_.size())) return none;
  return slots_[static_cast<size_t>(slot)];
}

void GridView::SetSlot(int slot, const GridCursorSlot& value) {
  if (slot < 1 || slot >= static_cast<int>(slots_.size())) return;
  slots_[static_cast<size_t>(slot)] = value;
}

void GridView::SaveCursor(int slot) {
  if (slot < 1 || slot >= static_cast<int>(slots_.size()) || !doc_) return;
  GridCursorSlot& s = slots_[static_cast<size_t>(slot)];
  s.field = currentField;
  s.row = doc_->CurrentRow();
  s.firstVisibleRow = doc_->FirstVisibleRow();
  s.screenRow = doc_->CurrentScreenRow();
  s.rowsPerPage = rowsPerPage;
  s.item = doc_->CurrentItem();
  s.saved = true;
}

void GridView::RestoreCursor(int slot) {
  if (slot < 1 || slot >= static_cast<int>(slots_.size()) || !doc_) return;
  const GridCursorSlot& s = slots_[static_cast<size_t>(slot)];
  if (!s.saved) {
    // Never saved: cursor home rather than an undefined position.
    currentField = roles_.homeField;
    doc_->CurrentRow() = 1;
    doc_->FirstVisibleRow() = 0;
    doc_->CurrentScreenRow() = 1;
    return;
  }
  currentField = s.field;
  doc_->CurrentRow() = s.row;
  doc_->FirstVisibleRow() = s.firstVisibleRow;
  doc_->CurrentScreenRow() = s.screenRow;
  rowsPerPage = s.rowsPerPage;
  doc_->CurrentItem() = s.item;
}

void GridView::RestoreUndoCursor(int slot, int snapshots) {
  if (undoTakenHere_ != snapshots) SetSlot(slot, GridCursorSlot{});
  RestoreCursor(slot);
}

bool GridView::AppendItemRow() {
  if (!doc_) return false;
  if (doc_->RowsInItem() < roles_.rowsPerItem) {
    if (!doc_->AllocRowSlot()) return false;
    doc_->RowsInItem() += 1;
    return true;
  }
  MessageBox(msg::kItemRowsFull, Buttons::kOk, Icon::kWarning);
  return false;
}

void GridView::CursorHome() {
  if (!doc_) return;
  doc_->HScrollColumns() = 0;
  doc_->HScrollFirstField() = roles_.hScrollFirstField;
  doc_->CurrentRow() = 1;
  doc_->FirstVisibleRow() = 0;
  doc_->CurrentScreenRow() = 1;
  currentField = roles_.homeField;
  if (Host()) {
    Host()->SetScrollPos(ScrollBar::kVertical, 0);
    Host()->SetScrollPos(ScrollBar::kHorizontal, 0);
  }
}

// ---------------------------------------------------------------- rows

void GridView::RenumberRow() {
  if (!doc_) return;
  HoldCurrentRow();
  SelectField(1);
  rowBuffer.replace(static_cast<size_t>(fieldGeometry.offset), 4, Format("%04d", std::clamp(doc_->CurrentItem(), 0, 9999)));
  SelectField(2);
  rowBuffer.replace(static_cast<size_t>(fieldGeometry.offset), 4, Format("%04d", std::clamp(doc_->CurrentRow(), 0, 9999)));
  if (roles_.supplyField == 0) return;
  SelectField(roles_.supplyField);
  if (AllBlank(FieldText())) {
    rowBuffer.replace(static_cast<size_t>(fieldGeometry.offset), kSupplyDefault.size(), kSupplyDefault);
  }
}

void GridView::InitRow() {
  BlankRow();
  RenumberRow();
  StoreRowBuffer();
}

bool GridView::InsertRow() {
  if (!doc_) return false;
  HideCaret();
  if (!AppendItemRow()) {
    ShowCaret();
    return false;
  }
  SaveCursor(2);
  const int r = doc_->CurrentRow();
  for (int p = doc_->RowsInItem(); p >= r + 1; --p) {
    doc_->CurrentRow() = p - 1;
    LoadRowBuffer();
    doc_->CurrentRow() = p;
    RenumberRow();
    StoreRowBuffer();
  }
  RestoreCursor(2);
  InitRow();
  RestoreCursor(2);
  SetFieldGeometry();
  SetFieldCaret();
  ShowCaret();
  return true;
}

void GridView::DeleteRow() {
  if (!doc_) return;
  HideCaret();
  SaveCursor(2);
  const int r = doc_->CurrentRow();
  const int n = doc_->RowsInItem();
  if (r <= n) {
    if (n <= 1) {
      BlankRow();
      InitRow();
      RestoreCursor(2);
    } else {
      for (int p = r; p <= n - 1; ++p) {
        doc_->CurrentRow() = p + 1;
        LoadRowBuffer();
        doc_->CurrentRow() = p;
        RenumberRow();
        StoreRowBuffer();
      }
      doc_->CurrentRow() = n;
      StoreBlankRow();
      doc_->RowsInItem() = n - 1;
      RestoreCursor(2);
      if (r > n - 1 && r > 1) {
        doc_->CurrentRow() -= 1;
        doc_->CurrentScreenRow() -= 1;
        if (doc_->CurrentScreenRow() < 1) {
          // The row stood on the first screen row of a scrolled grid: scroll back.
          doc_->CurrentScreenRow() = 1;
          doc_->FirstVisibleRow() = std::max(0, doc_->FirstVisibleRow() - 1);
          if (Host()) Host()->Invalidate();
        }
      }
    }
  }
  LoadRowBuffer();
  SetFieldGeometry();
  SetFieldCaret();
  ShowCaret();
}

}  // namespace dov
