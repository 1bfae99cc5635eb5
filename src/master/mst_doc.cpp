#include "master/mst_doc.h"

#include <algorithm>

#include "calc/calc_messages.h"
#include "calc/detail_transfer.h"
#include "calc/recalculator.h"
#include "commands/moved_rows.h"
#include "commands/range_select.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/key_only_rows.h"
#include "estimate/row_record.h"
#include "estimate/settings_files.h"
#include "estimate/settings_records.h"
#include "master/mst_calc_document.h"
#include "master/mst_edit.h"
#include "master/mst_file.h"
#include "master/mst_messages.h"
#include "platform/archive.h"
#include "platform/framework_messages.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/record_file.h"
#include "platform/reset.h"
#include "platform/tree_view.h"

namespace dov {

MasterGlobals masterGlobals;

void MasterGlobals::Reset() { masterGlobals = MasterGlobals{}; }

namespace {
const ResetRegistration kResetMaster(&MasterGlobals::Reset);

constexpr std::string_view kSupplyDefault = "  1.0";

// Characters 0-3 of a row as a category number (blanks: 0).
int CategoryOf(std::string_view row) { return RowRecord::ItemNo(row); }

// The labour-rate list of a master for the detail dialog.
LabourListRef LabourListOfMaster(const MstDoc& doc) {
  const MstDoc* d = &doc;
  return {[d](int n) { return d->LabourLines[static_cast<size_t>(n - 1)]; }, d->LabourCount};
}
}  // namespace

// ---------------------------------------------------------------- construction

MstDoc::MstDoc() {
  OpenTree(this, masterGlobals.CurrentMstDoc, masterGlobals.openDocs);
  // The detail dialog's trade picker falls back to the open master's list.
  CurrentDetailLabourSource().masterList = [] {
    const MstDoc* doc = masterGlobals.CurrentMstDoc;
    return doc ? LabourListOfMaster(*doc) : LabourListRef{};
  };
  ClearRows();
  RowCount = 1;
  CurCategory = 1;
  CurRow = 1;
  CategoryRowCount = 1;
  LabourCount = 0;
  RebuildRowIndex();
  LoadCategoryRows();
  ReadLabourAndSettings();
}

MstDoc::~MstDoc() { CloseTree(this, masterGlobals.CurrentMstDoc, masterGlobals.openDocs); }

void MstDoc::ReadLabourAndSettings() {
  // A file that could not be read leaves the other to be read all the same, and
  // one message names each with what it means for the master's rows.
  std::vector<afxmsg::UnreadFile> unread;
  LabourPath = AppProfile().GetString("Roumu_Section", "Roumu_File", "");
  if (LabourPath.empty()) LabourPath = ProgramFolder() + Cp("労務単価.rab");
  std::string data;
  labourUnread = !ReadWholeFile(LabourPath, data, labour_line::kMaxFileBytes);
  if (labourUnread) {
    unread.push_back({&mstmsg::kNoLabourList, LabourPath, LastFileError(), &calcmsg::kLabourRowsKept,
                      &msg::kLabourListTooLarge});
  } else {
    std::fill(LabourLines.begin(), LabourLines.end(), std::string());
    // 45-byte records back to back; a short last record is taken as it stands.
    for (size_t at = 0; at < data.size() && LabourCount < kMaxLabourLines; at += kLabourRecordLength) {
      LabourLines[static_cast<size_t>(LabourCount++)] =
          LabourLineFromRecord(std::string_view(data).substr(at, kLabourRecordLength));
    }
  }
  SettingsPath = AppProfile().GetString("Settei_Section", "Settei_File", "");
  if (SettingsPath.empty()) SettingsPath = ProgramFolder() + Cp("設定.stt");
  // A file longer than the record is refused, as the estimate and the editor refuse it.
  settingsUnread = !ReadRecordFile(SettingsPath, data, kSettingsLength, settings_record::kTextLength);
  if (settingsUnread) {
    unread.push_back({&mstmsg::kNoSettings, SettingsPath, LastFileError(), &calcmsg::kRowsKept});
    SettingsPath.clear();
  } else {
    SettingsImage.assign(kSettingsLength, ' ');
    SettingsImage.replace(0, std::min<size_t>(data.size(), kSettingsLength), data, 0,
                          std::min<size_t>(data.size(), kSettingsLength));
    DecodeSettings();
  }
  if (!unread.empty()) MessageBox(afxmsg::FilesUnread(unread), Buttons::kOk, Icon::kWarning);
}

void MstDoc::DecodeSettings() {
  SettingsImage.resize(kSettingsLength, ' ');
  for (int k = 0; k < 25; ++k) enzanCodes[static_cast<size_t>(k)] = ReadInt(std::string_view(SettingsImage).substr(static_cast<size_t>(4 * k), 4));
  auto digit = [&](size_t at) { return ReadInt(std::string_view(SettingsImage).substr(at, 1)); };
  MarumeDigits = digit(120);
  CalcMode = digit(121);
  CompositeRounding = digit(122);
}

bool MstDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

bool MstDoc::SaveModified() {
  CommitPendingEdits();
  if (PutBackMovedRowsOf(MstRangeSelect.moved, this)) {
    MstRangeSelect.PendingCommand[MstRangeSelection::kGyouCopy] = 0;
    masterEdit.copiedRowsReady = false;
  }
  return CDocument::SaveModified();
}

void MstDoc::OnCloseDocument() {
  ForgetMovedRowsOf(MstRangeSelect.moved, this);
  CloseTree(this, masterGlobals.CurrentMstDoc, masterGlobals.openDocs);
  CDocument::OnCloseDocument();
}

MstGridLink* MstDoc::Grid() const {
  for (CView* v : Views())
    if (auto* g = dynamic_cast<MstGridLink*>(v)) return g;
  return nullptr;
}

void MstDoc::MakeCurrent() { masterGlobals.CurrentMstDoc = this; }

// ---------------------------------------------------------------- tree labels

std::string MstDoc::TreeLabelOf(std::string_view row1) {
  const std::string row = RowRecord::Fitted(row1);
  std::string label;
  for (int f : {1, 3, 5, 6}) label += RowRecord::Get(row, f);
  return label;
}

std::optional<std::string> MstDoc::TreeHeadingOf(std::string_view row1) {
  const std::string row = RowRecord::Fitted(row1);
  const std::string_view remark = RowRecord::Get(row, 19);
  if (remark.find_last_not_of(" \t") == std::string_view::npos) return std::nullopt;
  return std::string(remark);
}

void MstDoc::RefreshTreeLabel(int category, std::string_view row1) {
  // The category's label: its place among the labels, headings passed over.
  const size_t count = static_cast<size_t>(std::clamp(MaxCategory + HeadingCount, 0, kLabelEntries));
  constexpr size_t headingLength = kTreeHeadingLength;
  size_t at = count;
  for (size_t i = 0, seen = 0; i < count; ++i)
    if (TreeLabels[i].size() != headingLength && static_cast<int>(++seen) == category) {
      at = i;
      break;
    }
  if (at == count) return;
  TreeLabels[at] = TreeLabelOf(row1);
  const bool hadHeading = at > 0 && TreeLabels[at - 1].size() == headingLength;
  const std::optional<std::string> heading = TreeHeadingOf(row1);
  if (heading && hadHeading) {
    TreeLabels[at - 1] = *heading;
  } else if (heading) {
    // The list keeps its 1,000 entries: the last one gives way.
    if (TreeLabels.back().size() == headingLength) --HeadingCount;
    TreeLabels.pop_back();
    TreeLabels.insert(TreeLabels.begin() + static_cast<std::ptrdiff_t>(at), *heading);
    ++HeadingCount;
  } else if (hadHeading) {
    TreeLabels.erase(TreeLabels.begin() + static_cast<std::ptrdiff_t>(at) - 1);
    TreeLabels.emplace_back(" ");
    --HeadingCount;
  }
}

// ---------------------------------------------------------------- rows

std::string MstDoc::BlankRowText() const {
  std::string row(kRowLength, ' ');
  row.replace(0, 4, Format("%04d", std::clamp(CurCategory, 0, 9999)));
  row.replace(4, 4, Format("%04d", std::clamp(CurRow, 0, 9999)));
  row.replace(kSupplyOffset, kSupplyDefault.size(), kSupplyDefault);
  return row;
}

bool MstDoc::PutRowText(std::string& row, const std::string& text) {
  if (row.size() > static_cast<size_t>(kRowLength) && text.size() == static_cast<size_t>(kRowLength)) {
    if (row.compare(0, kRowLength, text) == 0) return false;
    row.replace(0, kRowLength, text);
    return true;
  }
  if (row == text) return false;
  row = text;
  return true;
}

void MstDoc::InitEmptyMaster() {
  RowBuffer = BlankRowText();
  Rows[0] = RowBuffer;
}

void MstDoc::MakeBlankRow() {
  RowBuffer = BlankRowText();
  CategoryRows[0] = RowBuffer;
}

void MstDoc::StampRowKey() {
  RowBuffer.resize(kRowLength, ' ');
  RowBuffer.replace(0, 4, Format("%04d", std::clamp(CurCategory, 0, 9999)));
  RowBuffer.replace(4, 4, Format("%04d", std::clamp(CurRow, 0, 9999)));
}

void MstDoc::BlankRowBuffer() {
  RowBuffer.resize(kRowLength, ' ');
  std::fill(RowBuffer.begin(), RowBuffer.begin() + kRowLength - 1, ' ');
}

void MstDoc::ClearCategoryRows() { CategoryRows.Clear(); }
void MstDoc::ClearRows() {
  Rows.Clear();
  heldRows.Clear();
}
void MstDoc::ClearUndo() { UndoRows.Clear(); }

void MstDoc::SwapPriorUndo() {
  std::swap(UndoRows, PriorUndoRows);
  RowCategoryUndo.swap(PriorRowCategoryUndo);
  std::swap(RowCountUndo, PriorRowCountUndo);
  std::swap(CategoryRowCountUndo, PriorCategoryRowCountUndo);
}

void MstDoc::RebuildRowIndex() {
  int n = RowCount;
  RowCount = 0;
  if (n > kMaxRows) {
    n = kMaxRows;
    MessageBox(mstmsg::kRowsTruncated, Buttons::kOk, Icon::kWarning);
  }
  // The slot claimed to show the current category while it is empty, unwritten.
  int shownEmpty = -1;
  for (int i = 0; i < n && CurCategory > 0; ++i)
    if (Rows[static_cast<size_t>(i)].size() <= 1 && RowCategory[static_cast<size_t>(i)] == CurCategory) {
      shownEmpty = i;
      break;
    }
  MaxCategory = 0;
  std::fill(RowCategory.begin(), RowCategory.end(), 0);
  for (int i = 0; i < n; ++i) {
    const int c = i == shownEmpty ? CurCategory : CategoryOf(Rows[static_cast<size_t>(i)]);
    RowCategory[static_cast<size_t>(i)] = c;
    ++RowCount;
    MaxCategory = std::max(MaxCategory, c);
  }
  if (RowCategory[0] == 0 && MaxCategory == 0) {
    MaxCategory = 1;
    RowCategory[0] = 1;
    CurRow = 1;
    InitEmptyMaster();
    RowCount = std::max(RowCount, 1);
  }
}

void MstDoc::LoadCategoryRows(bool claimSlot) {
  CategoryRowCount = 0;
  CurRow = 1;
  ClearCategoryRows();
  // A category of more than 10,000 rows is loaded in part; the rest stay in their
  // slots untouched by the next store.
  for (int i = 0; i < RowCount && CategoryRowCount < kMaxCategoryRows; ++i) {
    if (RowCategory[static_cast<size_t>(i)] != CurCategory) continue;
    const std::string& row = Rows[static_cast<size_t>(i)];
    std::string& entry = CategoryRows[static_cast<size_t>(CategoryRowCount++)];
    if (row.size() == 1) {
      // A slot claimed for an empty category and not yet written: its blank row.
      const int keep = CurRow;
      CurRow = CategoryRowCount;
      entry = BlankRowText();
      CurRow = keep;
    } else {
      entry = row;
    }
  }
  if (CategoryRowCount == 0) {
    CategoryRowCount = 1;
    CurRow = 1;
    MakeBlankRow();
    if (!claimSlot) return;
    if (ClaimRowSlot()) {
      loadFullReported_ = false;
    } else if (!loadFullReported_) {
      loadFullReported_ = true;
      MessageBox(mstmsg::kRowsFull, Buttons::kOk, Icon::kWarning);
    }
  }
}

namespace {
// The blank row an empty category is shown with, whatever its key: blanks but
// for the 補給 of a new row.
bool IsShownBlank(const std::string& row) {
  static const std::string blank = [] {
    std::string r(MstDoc::kRowLength, ' ');
    r.replace(MstDoc::kSupplyOffset, kSupplyDefault.size(), kSupplyDefault);
    return r;
  }();
  return row.size() == blank.size() && CategoryOf(row) != 0 && row.compare(8, std::string::npos, blank, 8) == 0;
}

// A row that holds nothing but its key: blanks, or the blank row a new row or an
// empty category is shown with.
bool HoldsNothing(const std::string& row) {
  return IsShownBlank(row) || row.find_first_not_of(' ', 8) == std::string::npos;
}
}  // namespace

std::optional<uint64_t> MstDoc::StoredFingerprint() const {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  // Each slot as StoreCategoryRows would leave it, then as the file keeps it.
  const bool shownEmpty = CategoryRowCount == 1 && IsShownBlank(CategoryRows[0]);
  const size_t count = static_cast<size_t>(std::clamp(RowCount, 0, kMaxRows));
  std::vector<const std::string*> rows(count);
  size_t k = 0;
  int lastCategory = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string* row = &Rows[i];
    if (RowCategory[i] == CurCategory && k < static_cast<size_t>(kMaxCategoryRows)) {
      const std::string& working = CategoryRows[k++];
      if (!shownEmpty || row->size() > 1) row = &working;
    }
    rows[i] = row;
    lastCategory = std::max(lastCategory, RowCategory[i]);
  }
  // The rows at a category's end, past its first, that hold nothing but their
  // key store nothing: looked at from the end, the first row kept.
  std::vector<bool> keyOnly(count, false), trailing(static_cast<size_t>(lastCategory) + 1, true);
  std::vector<size_t> first(static_cast<size_t>(lastCategory) + 1, count);
  for (size_t i = count; i-- > 0;) {
    const size_t c = static_cast<size_t>(std::max(RowCategory[i], 0));
    if (c == 0 || RowRecord::ItemNo(*rows[i]) == 0) continue;
    first[c] = i;
    if (!trailing[c]) continue;
    trailing[c] = HoldsOnlyKey(*rows[i]);
    keyOnly[i] = trailing[c];
  }
  for (size_t c = 1; c < first.size(); ++c)
    if (first[c] < count) keyOnly[first[c]] = false;
  for (size_t i = 0; i < count; ++i) {
    const std::string& row = *rows[i];
    if (RowRecord::ItemNo(row) == 0 || keyOnly[i]) continue;
    mix(static_cast<uint64_t>(i));
    mix(std::hash<std::string_view>{}(row));
  }
  return h;
}

void MstDoc::StoreCategoryRows(bool keepEmpty) {
  const bool shownEmpty = !keepEmpty && CategoryRowCount == 1 && IsShownBlank(CategoryRows[0]);
  int k = 0;
  for (int i = 0; i < RowCount && k < kMaxCategoryRows; ++i) {
    if (RowCategory[static_cast<size_t>(i)] != CurCategory) continue;
    std::string& slot = Rows[static_cast<size_t>(i)];
    const std::string& row = CategoryRows[static_cast<size_t>(k++)];
    if (shownEmpty && slot.size() <= 1) continue;
    slot = row;
    if (CategoryOf(slot) == 0) RowCategory[static_cast<size_t>(i)] = 0;
  }
}

void MstDoc::CollectFirstRows() {
  CategoryRowCount = 0;
  CurRow = 1;
  ClearCategoryRows();
  const int last = std::min(MaxCategory, kMaxCategoryRows);
  for (int c = 1; c <= last; ++c) {
    for (int i = 0; i < RowCount; ++i) {
      if (RowCategory[static_cast<size_t>(i)] == c && RowRecord::RowNo(Rows[static_cast<size_t>(i)]) == 1)
        CategoryRows[static_cast<size_t>(c - 1)] = Rows[static_cast<size_t>(i)];
    }
    ++CategoryRowCount;
  }
}

bool MstDoc::AllocRowSlot() {
  if (ClaimRowSlot()) return true;
  MessageBox(mstmsg::kRowsFull, Buttons::kOk, Icon::kWarning);
  return false;
}

bool MstDoc::ClaimRowSlot() {
  for (int i = 0; i < kMaxRows; ++i) {
    if (RowCategory[static_cast<size_t>(i)] != 0) continue;
    RowCategory[static_cast<size_t>(i)] = CurCategory;
    RowCount = std::max(RowCount, i + 1);
    return true;
  }
  return false;
}

std::string MstDoc::GetCurrentRow() const {
  if (CurRow < 1 || CurRow > kMaxCategoryRows) return std::string(" ");
  return CategoryRows[static_cast<size_t>(CurRow - 1)];
}

void MstDoc::PutCurrentRow(const std::string& text) {
  if (CurRow < 1 || CurRow > kMaxCategoryRows) return;
  // Storing the row as it stands (printing, a recalculation that changes
  // nothing) leaves the document unmodified.
  if (PutRowText(CategoryRows[static_cast<size_t>(CurRow - 1)], text)) SetModifiedFlag(true);
}

// A category moved by 項目挿入 or 項目削除 takes its new number and every row
// keeps its own: the rows stay in the order of their numbers, whatever order the
// file holds them in.
void MstDoc::MoveToCategory(std::string& row, int category) {
  if (row.size() < 4) row.resize(4, ' ');
  row.replace(0, 4, Format("%04d", std::clamp(category, 0, 9999)));
}

void MstDoc::InsertCategory() {
  const int s = CurCategory;
  for (int c = MaxCategory; c >= s; --c) {
    CurCategory = c;
    LoadCategoryRows();
    for (int n = 1; n <= CategoryRowCount; ++n) MoveToCategory(CategoryRows[static_cast<size_t>(n - 1)], c + 1);
    StoreCategoryRows();
  }
  RebuildRowIndex();
  CurCategory = s;
  LoadCategoryRows();
  StoreCategoryRows(true);
}

void MstDoc::DeleteCategory() {
  const int s = CurCategory;
  LoadCategoryRows();
  for (int n = 0; n < CategoryRowCount; ++n) {
    std::string& row = CategoryRows[static_cast<size_t>(n)];
    row.assign(row.size(), ' ');
  }
  StoreCategoryRows();
  RebuildRowIndex();
  if (MaxCategory > 1) {
    for (int c = s + 1; c <= MaxCategory; ++c) {
      CurCategory = c;
      LoadCategoryRows();
      for (int n = 1; n <= CategoryRowCount; ++n) MoveToCategory(CategoryRows[static_cast<size_t>(n - 1)], c - 1);
      StoreCategoryRows();
    }
  }
  CurCategory = s;
  RebuildRowIndex();
  if (MaxCategory < s) CurCategory = std::max(s - 1, 1);
  LoadCategoryRows();
}

void MstDoc::SaveUndo() {
  ClearUndo();
  UndoRows = Rows;
}

void MstDoc::RestoreUndo() { Rows = UndoRows; }

// ---------------------------------------------------------------- file

void MstDoc::ShiftOldFields() {
  for (int i = 0; i < RowCount; ++i) RowRecord::ConvertOlderAlignment(Rows[static_cast<size_t>(i)]);
}

void MstDoc::PadRowsToWidth() {
  for (int i = 0; i < RowCount; ++i) Rows[static_cast<size_t>(i)].resize(kRowLength, ' ');
}

namespace {

// Every kept row of the master as the rows of one list, each read and written in
// its own slot: settling computes them where they stand.
class MasterSlots : public MstCalcDocument {
 public:
  MasterSlots(MstDoc& doc, std::vector<size_t> slots) : MstCalcDocument(doc), doc_(doc), slots_(std::move(slots)) {}
  int ItemCount() const override { return 1; }
  int CurrentItem() const override { return 1; }
  void LoadItem(int /*item*/) override {}
  void StoreItemRows() override {}
  int RowsInItem() const override { return static_cast<int>(slots_.size()); }
  const std::string& Row(int n) const override { return doc_.Rows[slots_[static_cast<size_t>(n - 1)]]; }
  void SetRow(int n, const std::string& row) override {
    std::string& slot = doc_.Rows[slots_[static_cast<size_t>(n - 1)]];
    if (slot == row) return;
    slot = row;
    doc_.SetModifiedFlag(true);
  }
  int CurrentRow() const override { return current_; }
  void SetCurrentRow(int n) override { current_ = n; }

 private:
  MstDoc& doc_;
  std::vector<size_t> slots_;
  int current_ = 1;
};

}  // namespace

void MstDoc::Settle() {
  StoreCategoryRows();
  // The file holds every short row (an older or damaged file's) padded to the full
  // width; padded before the calculation, it is settled as the file will hold it,
  // not only on the next save. A slot claimed for an empty category and not
  // written yet holds no row (its text reads no category); a longer row is
  // written as it stands.
  std::vector<size_t> slots;
  bool padded = false;
  for (int i = 0; i < RowCount; ++i) {
    std::string& row = Rows[static_cast<size_t>(i)];
    if (RowCategory[static_cast<size_t>(i)] == 0 || CategoryOf(row) == 0 || row.size() > kRowLength) continue;
    if (row.size() < kRowLength) {
      row.resize(kRowLength, ' ');
      padded = true;
    }
    slots.push_back(static_cast<size_t>(i));
  }
  // The next open moves rows of the older alignment into the current one when the
  // file's first row is of the full width: they are written moved already (a
  // conversion declined at the open leaves them as read), so that the file reads
  // back as it was written.
  bool moved = false;
  for (int i = 0; i < RowCount; ++i) {
    if (CategoryOf(Rows[static_cast<size_t>(i)]) == 0) continue;
    if (Rows[static_cast<size_t>(i)].size() <= kRowLength)
      for (int k = i; k < RowCount; ++k) {
        std::string& row = Rows[static_cast<size_t>(k)];
        if (CategoryOf(row) != 0) moved |= RowRecord::ConvertOlderAlignment(row);
      }
    break;
  }
  MasterSlots rows(*this, std::move(slots));
  Recalculator calc(rows);
  calc.quiet = true;
  const unsigned long stamp = EditStamp();
  calc.RecalcCompositeRows();
  if (EditStamp() == stamp && !padded && !moved) return;
  const int row = CurRow;
  LoadCategoryRows(false);
  CurRow = row;
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<MstGridLink*>(v)) grid->ShowSettledFigures();
}

void MstDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    Settle();
    StoreCategoryRows();
    // Short rows are written padded; a slot that holds no row (unwritten, or
    // freed) is not written at all.
    for (int i = 0; i < RowCount; ++i) {
      std::string& row = Rows[static_cast<size_t>(i)];
      if (row.size() < static_cast<size_t>(kRowLength) && CategoryOf(row) != 0) row.resize(kRowLength, ' ');
    }
    RebuildRowIndex();
    WriteMstRecords(ar.Writer(), Rows, RowCount);
    return;
  }
  // The whole file is read before anything of the document changes, so a damaged
  // file leaves the document as it was.
  std::vector<std::string> read;
  bool truncated = false;
  if (!ReadMstRecords(ar.Reader(), read, truncated)) return;
  ClearRows();
  RowCount = 0;
  for (std::string& row : read) Rows[static_cast<size_t>(RowCount++)] = std::move(row);
  if (truncated) {
    // Cut at its open: the file read holds rows the master does not.
    DisownPath();
    MessageBox(mstmsg::kRowsTruncated, Buttons::kOk, Icon::kWarning);
  }
  // An older file is converted completely on this open (lengths, then alignment),
  // so the file saved from it reads back unchanged. Declined, the rows stay as read.
  bool convert = Rows[0].size() == static_cast<size_t>(kRowLength);
  if (!convert) {
    // Asked to save under another name, whatever the answer: the file read stays
    // as it is.
    DisownPath();
    if (MessageBox(mstmsg::kOldLayout, Buttons::kOkCancel, Icon::kWarning) == Answer::kOk &&
        MessageBox(mstmsg::kNoUndoConversion, Buttons::kOkCancel, Icon::kWarning) == Answer::kOk) {
      PadRowsToWidth();
      convert = true;
    }
  }
  if (convert) ShiftOldFields();
  // While a file of the chain is unread, the rows that need it keep their figures.
  if (labourUnread || settingsUnread)
    for (int i = 0; i < RowCount; ++i) heldRows.Add(Rows[static_cast<size_t>(i)]);
  RebuildRowIndex();
  CurCategory = 1;
  LoadCategoryRows();
  ScrollOffset = 0;
  ScreenRow = 1;
  if (MstGridLink* grid = Grid()) {
    grid->LoadRowBuffer();
    grid->RecalcRow();
  }
  UpdateAllViews(nullptr);
}

// ---------------------------------------------------------------- transfer

std::string MstDoc::TransferText() const {
  if (CurRow < 1 || CurRow > CategoryRowCount) return {};
  std::string row = CategoryRows[static_cast<size_t>(CurRow - 1)];
  // A row that holds nothing (an empty category's) sends nothing: sent, it would
  // blank the estimate's rates and make its 分類 the category's.
  if (CategoryOf(row) == 0 || HoldsNothing(row)) return {};
  row.resize(kRowLength, ' ');
  return row;
}

bool MstDoc::TransferRow() {
  // The estimate window the user activated last takes the row, at its caret, and
  // the keyboard; its grid and its document go together.
  CDovView* view = CDovView::SendTarget();
  if (!view) return false;
  if (view->Host()) view->Host()->SetFocus();
  std::string row = TransferText();
  if (row.empty()) return true;  // the blank line after the category's rows: nothing to hand over
  CDovDoc* doc = view->GetDocument();
  doc->MasterRowText = std::move(row);
  doc->InsertMasterRow(view);
  return true;
}

bool MstDoc::TransferRowPartial() {
  CDovView* view = CDovView::SendTarget();
  if (!view) return false;
  std::string row = TransferText();
  if (row.empty()) return true;
  CDovDoc* doc = view->GetDocument();
  doc->MasterRowText = std::move(row);
  doc->MergeMasterRow(view);
  return true;
}

}  // namespace dov
