#include "totals/total_doc.h"

#include <algorithm>

#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/framework_messages.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "totals/messages.h"

namespace dov {

TotalDocGlobals totalDocGlobals;

void TotalDocGlobals::Reset() { totalDocGlobals = TotalDocGlobals(); }

namespace {
const ResetRegistration kReset(&TotalDocGlobals::Reset);

const std::string& FreeLine() {
  static const std::string kFree = " ";
  return kFree;
}

// The category number of a line: characters 0-3 read as a number; 0 when none.
int LineCategory(std::string_view line) {
  int n = ReadInt(line.substr(0, std::min<size_t>(4, line.size())));
  return n > 0 ? n : 0;
}

std::string KeyedBlankRow(int category, int row) {
  std::string r = RowRecord::Blank();
  RowRecord::SetItemNo(r, category);
  RowRecord::SetRowNo(r, row);
  return r;
}
}  // namespace

CTotalDoc::CTotalDoc()
    : CategoryIndex(kLineSlots, 0), CategoryNameList(kNameEntries), FieldBuffer(30, ' ') {
  totalDocGlobals.CurrentTotalDoc = this;
  ClearLines();
  lineCount = 1;
  currentCategory = 1;
  currentRow = 1;
  rowsInCategory = 1;
  IndexCategories();
  LoadCategoryRows();
  LoadSettingsFiles();
}

CTotalDoc::~CTotalDoc() {
  if (totalDocGlobals.CurrentTotalDoc == this) totalDocGlobals.CurrentTotalDoc = nullptr;
}

// ---------------------------------------------------------------- settings

void CTotalDoc::LoadSettingsFiles() {
  LabourLines.clear();
  LabourCount = 0;
  labourListPath = AppProfile().GetString("Roumu_Section", "Roumu_File", labourListPath);
  if (labourListPath.empty()) labourListPath = ProgramFolder() + Cp("労務単価.rab");
  std::string data;
  if (!ReadWholeFile(labourListPath, data, kSettingsFileMaxBytes)) {
    MessageBox(afxmsg::ReadFailure(msg::kNoLabourList, labourListPath, LastFileError()), Buttons::kOk, Icon::kWarning);
    return;
  }
  // At most the 100 records the list holds.
  for (size_t at = 0; at < data.size() && LabourCount < labour_line::kMaxLines; at += labour_line::kRecordLength) {
    LabourLines.push_back(LabourLineFromRecord(std::string_view(data).substr(at, labour_line::kRecordLength)));
    ++LabourCount;
  }
  settingsPath = AppProfile().GetString("Settei_Section", "Settei_File", settingsPath);
  if (settingsPath.empty()) settingsPath = ProgramFolder() + Cp("設定.stt");
  if (!ReadWholeFile(settingsPath, data, kSettingsFileMaxBytes)) {
    MessageBox(afxmsg::ReadFailure(msg::kNoSettings, settingsPath, LastFileError()), Buttons::kOk, Icon::kWarning);
    return;
  }
  SettingsImage.assign(settings_record::kLength, ' ');
  SettingsImage.replace(0, std::min(data.size(), SettingsImage.size()), data, 0,
                        std::min(data.size(), SettingsImage.size()));
  DecodeSettings();
}

void CTotalDoc::DecodeSettings() {
  DecodedSettings d = DecodeSettingsRecord(SettingsImage);
  EnzanCodeSet = d.codes;
  MarumeDigits = d.marumeDigits;
  CalcMode = d.calcMode;
  CompositeRounding = d.compositeRounding;
}

bool CTotalDoc::IsDroppedClass(int c) const {
  for (EnzanClass k : {MajorHeading, MiddleHeading, MinorHeading, SaimokuHeading, ItemInnerTotal, SaimokuTotal,
                       Subtotal, MiddleTotal, HyousiTotal})
    if (EnzanCodeSet.Is(k, c)) return true;
  return false;
}

bool CTotalDoc::IsAmountMergedClass(int c) const {
  for (EnzanClass k : {Expense1, Expense2, ManualExpense, MiscMaterial, AccessoryCalc1, AccessoryCalc2,
                       AccessoryCalc3, AccessoryCalc4, ConsumptionTax})
    if (EnzanCodeSet.Is(k, c)) return true;
  return false;
}

bool CTotalDoc::IsTotalClass(int c) const {
  for (EnzanClass k : {HyousiTotal, MiddleTotal, Subtotal, SaimokuTotal, ItemInnerTotal})
    if (EnzanCodeSet.Is(k, c)) return true;
  return false;
}

// ---------------------------------------------------------------- lines

const std::string& CTotalDoc::Line(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= lines_.size()) return FreeLine();
  return lines_[static_cast<size_t>(i)];
}

void CTotalDoc::SetLine(int i, std::string text) {
  if (i < 0 || i >= kLineSlots) return;
  if (static_cast<size_t>(i) >= lines_.size()) lines_.resize(static_cast<size_t>(i) + 1, FreeLine());
  std::string& line = lines_[static_cast<size_t>(i)];
  MarkChanged(CategoryIndex[static_cast<size_t>(i)]);
  MarkChanged(LineCategory(line));
  MarkChanged(LineCategory(text));
  line = std::move(text);
}

void CTotalDoc::MarkChanged(int category) {
  if (category > 0) changed_.insert(category);
}

void CTotalDoc::ClearLines() {
  lines_.clear();
  allChanged_ = true;
}

void CTotalDoc::AfterContentsChanged() {
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<TotalGridLink*>(v); grid && grid->TypingNumber()) return;
  Settle();
}

std::vector<std::vector<int>> CTotalDoc::CategorySlots() const {
  const int n = std::min(lineCount, kLineSlots);
  std::vector<std::vector<int>> slots(static_cast<size_t>(std::max(categoryCount, 1)) + 1);
  for (int i = 0; i < n; ++i) {
    const int c = CategoryIndex[static_cast<size_t>(i)];
    if (c >= 1 && c <= categoryCount && slots[static_cast<size_t>(c)].size() < static_cast<size_t>(kCategoryRows))
      slots[static_cast<size_t>(c)].push_back(i);
  }
  return slots;
}

int CTotalDoc::CategoryIdentity(int c) const {
  return c >= 2 && static_cast<size_t>(c) < identities_.size() ? identities_[static_cast<size_t>(c)] : 0;
}

void CTotalDoc::ReadIdentities() {
  identities_.assign(static_cast<size_t>(std::max(categoryCount, 1)) + 1, 0);
  std::set<int> taken;
  const std::vector<std::vector<int>> slots = CategorySlots();
  for (int c = 2; c <= categoryCount; ++c) {
    for (int i : slots[static_cast<size_t>(c)]) {
      const TotalMark m = TotalMark::Of(Line(i));
      if (m.IsSummary() || m.identity == 0 || !taken.insert(m.identity).second) continue;
      identities_[static_cast<size_t>(c)] = m.identity;
      break;
    }
  }
}

void CTotalDoc::KeepIdentity(int c, std::vector<std::string>& rows) const {
  const int identity = CategoryIdentity(c);
  bool carried = false;
  for (std::string& row : rows) {
    TotalMark m = TotalMark::Of(row);
    if (m.kind == TotalMark::kNone || m.IsSummary()) continue;
    if (m.identity != identity) {
      m.identity = identity;
      if (identity == 0 && m.kind == TotalMark::kRow) m.kind = TotalMark::kNone;
      TotalMark::Put(row, m);
    }
    carried = carried || (identity > 0 && m.identity == identity);
  }
  if (identity == 0 || carried || rows.empty()) return;
  // Its marked rows were deleted: the first row carries it on.
  TotalMark::Put(rows[0], {TotalMark::Of(rows[0]).IsSubtotal() ? TotalMark::kSubtotal : TotalMark::kRow, identity});
}

// A totals file of an earlier version carries no marks: its 小計 and 計 were the
// last rows of their categories, and each summary row of category 1 was found at
// every recomputation by a key read from the text of its category's first row.
// As such a file opens, once: in every category the last row named 　小計 (or 　計)
// becomes its subtotal row; and when category 1 opens with 分類集計, as the
// conversion wrote it, each category in turn takes the first row of category 1 of
// unit 式 with its earlier key that no category before it took (the earlier
// pairing) as its summary row, with the class of its rows as their identity (its
// heading's, else its first classed row's, 999 under 分類Ｎoなし; a free number when
// an earlier category has it). Nothing else is marked: any other row is the user's.
void CTotalDoc::MarkEarlierTotals() {
  const int n = std::min(lineCount, kLineSlots);
  for (int i = 0; i < n; ++i)
    if (TotalMark::Of(Line(i)).kind != TotalMark::kNone) return;
  auto mark = [&](int i, TotalMark m) {
    std::string line = RowRecord::Fitted(Line(i));
    TotalMark::Put(line, m);
    lines_[static_cast<size_t>(i)] = std::move(line);
  };
  const std::vector<std::vector<int>> slots = CategorySlots();
  std::vector<int> subtotal(slots.size(), -1);
  for (size_t c = 1; c < slots.size(); ++c) {
    for (auto it = slots[c].rbegin(); it != slots[c].rend(); ++it) {
      if (!IsEarlierSubtotal(RowRecord::Fitted(Line(*it)))) continue;
      subtotal[c] = *it;
      mark(*it, {TotalMark::kSubtotal, 0});
      break;
    }
  }
  const std::vector<int>& first = slots[1];
  if (first.empty() || RowRecord::Trimmed(RowRecord::Fitted(Line(first[0])), totalfield::kName) !=
                           totalmsg::kSummaryHeading.Text())
    return;
  std::vector<bool> taken(first.size(), false);
  taken[0] = true;
  std::set<int> used;
  for (size_t c = 2; c < slots.size(); ++c) {
    if (slots[c].empty()) continue;
    const std::string heading = RowRecord::Fitted(Line(slots[c][0]));
    const std::string key = CategorySummaryKey(heading);
    int summary = -1;
    for (size_t k = 1; k < first.size() && summary < 0; ++k) {
      const std::string row = RowRecord::Fitted(Line(first[k]));
      if (taken[k] || first[k] == subtotal[1] || RowRecord::Trimmed(row, totalfield::kUnit) != totalmsg::kUnitShiki.Text() ||
          SummaryRowKey(row) != key)
        continue;
      taken[k] = true;
      summary = first[k];
    }
    if (summary < 0) continue;
    int identity = RowRecord::Int(heading, totalfield::kClass);
    for (size_t k = 1; identity <= 0 && k < slots[c].size(); ++k)
      identity = RowRecord::Int(RowRecord::Fitted(Line(slots[c][k])), totalfield::kClass);
    if (identity <= 0 && RowRecord::Trimmed(heading, totalfield::kName) == totalmsg::kNoClassHeading.Text())
      identity = kUnnumbered;
    if (identity <= 0 || identity > 9999 || used.count(identity)) {
      identity = 9999;
      while (used.count(identity)) --identity;
    }
    used.insert(identity);
    mark(summary, {TotalMark::kSummary, identity});
    if (subtotal[c] >= 0) {
      mark(subtotal[c], {TotalMark::kSubtotal, identity});
    } else {
      mark(slots[c][0], {TotalMark::kRow, identity});
    }
  }
}

void CTotalDoc::RemoveSummaryRow(int identity) {
  const std::vector<int> first = CategorySlots()[1];
  size_t k = 0;
  while (k < first.size() && !(TotalMark::Of(Line(first[k])).IsSummary() &&
                               TotalMark::Of(Line(first[k])).identity == identity))
    ++k;
  if (k == first.size()) return;
  for (; k + 1 < first.size(); ++k) {
    std::string moved = RowRecord::Fitted(Line(first[k + 1]));
    RowRecord::SetRowNo(moved, static_cast<int>(k) + 1);
    SetLine(first[k], std::move(moved));
  }
  if (first.size() == 1) {
    SetLine(first[0], KeyedBlankRow(1, 1));
    return;
  }
  SetLine(first.back(), RowRecord::Blank());
  CategoryIndex[static_cast<size_t>(first.back())] = 0;
}

void CTotalDoc::UndoDeleteCategory() {
  if (!deleteUndo_) return;
  DeleteUndo undo = std::move(*deleteUndo_);
  deleteUndo_.reset();
  lines_ = std::move(undo.lines);
  lineCount = undo.lineCount;
  allChanged_ = true;
  IndexCategories(false);
  identities_ = std::move(undo.identities);
  currentCategory = std::clamp(undo.category, 1, categoryCount);
  LoadCategoryRows();
  SetModifiedFlag(true);
}

void CTotalDoc::Settle(bool quiet) {
  StoreCategoryRows();
  if (!allChanged_ && changed_.empty()) return;
  const std::set<int> changed = std::move(changed_);
  const bool all = allChanged_;
  // The slots of each category as its working list takes them.
  const std::vector<std::vector<int>> slots = CategorySlots();
  bool rowsChanged = false;
  auto settle = [&](int c, const std::map<int, CategorySum>* follow) {
    const std::vector<int>& s = slots[static_cast<size_t>(c)];
    std::vector<std::string> rows;
    rows.reserve(s.size());
    for (int i : s) rows.push_back(RowRecord::Fitted(Line(i)));
    const std::vector<std::string> before = rows;
    if (c >= 2) KeepIdentity(c, rows);
    CategorySum sum;
    SettleCategoryRows(*this, rows, quiet, follow, &sum);
    if (rows != before) {
      for (size_t k = 0; k < s.size(); ++k)
        if (before[k] != rows[k]) SetLine(s[k], std::move(rows[k]));
      rowsChanged = true;
    }
    return sum;
  };
  for (int c = categoryCount; c >= 2; --c) {
    if (slots[static_cast<size_t>(c)].empty()) {
      sums_.erase(c);
    } else if (all || changed.count(c) || !sums_.count(c)) {
      sums_[c] = settle(c, nullptr);
    }
  }
  std::erase_if(sums_, [&](const auto& entry) { return entry.first > categoryCount; });
  // Each summary row follows the category of its identity.
  std::map<int, CategorySum> follow;
  for (const auto& [c, sum] : sums_)
    if (const int identity = CategoryIdentity(c); identity > 0) follow.emplace(identity, sum);
  if (!slots[1].empty()) settle(1, &follow);
  // What the settle wrote is settled.
  changed_.clear();
  allChanged_ = false;
  if (!rowsChanged) return;
  SetModifiedFlag(true);
  const int row = currentRow;
  LoadCategoryRows();
  currentRow = row;
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<TotalGridLink*>(v)) grid->ShowSettledFigures();
}

void CTotalDoc::ClearCategoryRows() { CategoryRows.clear(); }

std::string CTotalDoc::GetLine() const { return Line(currentRow); }

void CTotalDoc::IndexCategories(bool claimFreeFirst) {
  categoryCount = 1;
  std::fill(CategoryIndex.begin(), CategoryIndex.end(), 0);
  bool unnumbered = false;
  const int n = std::min(lineCount, kLineSlots);
  for (int i = 0; i < n; ++i) {
    int c = LineCategory(Line(i));
    CategoryIndex[static_cast<size_t>(i)] = c;
    if (c > categoryCount) {
      if (c == kUnnumbered) {
        unnumbered = true;
      } else {
        categoryCount = c;
      }
    }
  }
  if (unnumbered) ++categoryCount;
  // A free first slot becomes the blank first row of category 1 when category 1
  // has no line (a new document): in front of rows of its own it would add a row
  // that was never saved, keyed like the category's first.
  const bool categoryOneHasLines =
      std::find(CategoryIndex.begin(), CategoryIndex.begin() + n, 1) != CategoryIndex.begin() + n;
  if (claimFreeFirst && CategoryIndex[0] == 0 && !categoryOneHasLines) {
    CategoryIndex[0] = 1;
    SetLine(0, KeyedBlankRow(1, 1));
    if (lineCount < 1) lineCount = 1;
  }
}

void CTotalDoc::LoadCategoryRows() {
  rowsInCategory = 0;
  currentRow = 1;
  ClearCategoryRows();
  const int n = std::min(lineCount, kLineSlots);
  for (int i = 0; i < n && rowsInCategory < kCategoryRows; ++i) {
    if (CategoryIndex[static_cast<size_t>(i)] != currentCategory) continue;
    CategoryRows.push_back(RowRecord::Fitted(Line(i)));
    ++rowsInCategory;
  }
  if (rowsInCategory == 0) {
    rowsInCategory = 1;
    CategoryRows.push_back(KeyedBlankRow(currentCategory, 1));
    if (AllocRowSlot()) {
      // The claimed slot holds the row at once, so the slot is never a keyless line.
      for (int i = 0; i < kLineSlots; ++i) {
        if (CategoryIndex[static_cast<size_t>(i)] == currentCategory) {
          SetLine(i, CategoryRows[0]);
          break;
        }
      }
    }
  }
}

void CTotalDoc::StoreCategoryRows() {
  size_t j = 0;
  const int n = std::min(lineCount, kLineSlots);
  for (int i = 0; i < n && j < CategoryRows.size(); ++i) {
    if (CategoryIndex[static_cast<size_t>(i)] != currentCategory) continue;
    const std::string& row = CategoryRows[j++];
    // An unchanged line keeps its bytes (a short line stays short).
    if (RowRecord::Fitted(Line(i)) != row) SetLine(i, row);
    if (LineCategory(row) == 0) CategoryIndex[static_cast<size_t>(i)] = 0;
  }
}

bool CTotalDoc::AllocRowSlot() {
  for (int i = 0; i < kLineSlots; ++i) {
    if (CategoryIndex[static_cast<size_t>(i)] != 0) continue;
    CategoryIndex[static_cast<size_t>(i)] = currentCategory;
    deleteUndo_.reset();
    // A freed slot is reused in place; only a slot past the end adds a line.
    if (i >= lineCount) lineCount = i + 1;
    return true;
  }
  MessageBox(totalmsg::kLinesFull, Buttons::kOk, Icon::kWarning);
  return false;
}

std::string CTotalDoc::GetCategoryRow() const {
  if (currentRow < 1 || static_cast<size_t>(currentRow) > CategoryRows.size()) return RowRecord::Blank();
  return CategoryRows[static_cast<size_t>(currentRow) - 1];
}

void CTotalDoc::PutCategoryRow(const std::string& text) { PutRow(currentRow, text); }

std::string CTotalDoc::Row(int n) {
  if (n < 1 || static_cast<size_t>(n) > CategoryRows.size()) return RowRecord::Blank();
  return CategoryRows[static_cast<size_t>(n) - 1];
}

void CTotalDoc::PutRow(int n, const std::string& text) {
  if (n < 1 || n > kCategoryRows) return;
  if (static_cast<size_t>(n) > CategoryRows.size()) CategoryRows.resize(static_cast<size_t>(n), RowRecord::Blank());
  std::string fitted = RowRecord::Fitted(text);
  std::string& row = CategoryRows[static_cast<size_t>(n) - 1];
  // A row stored as it stands leaves the document unmodified.
  if (row == fitted) return;
  row = std::move(fitted);
  deleteUndo_.reset();  // 元に戻す no longer puts a deleted category back over an edit
  SetModifiedFlag(true);
}

void CTotalDoc::RekeyCategoryRows(int category) {
  for (size_t r = 0; r < CategoryRows.size() && r < static_cast<size_t>(rowsInCategory); ++r) {
    RowRecord::SetItemNo(CategoryRows[r], category);
    RowRecord::SetRowNo(CategoryRows[r], static_cast<int>(r) + 1);
  }
  StoreCategoryRows();
}

void CTotalDoc::InsertCategory() {
  deleteUndo_.reset();
  savedCategory = currentCategory;
  for (int c = categoryCount; c >= savedCategory; --c) {
    currentCategory = c;
    LoadCategoryRows();
    RekeyCategoryRows(c + 1);
  }
  IndexCategories(false);
  // The new category has no identity: it takes nobody's summary row.
  if (identities_.size() < static_cast<size_t>(savedCategory)) identities_.resize(static_cast<size_t>(savedCategory), 0);
  identities_.insert(identities_.begin() + savedCategory, 0);
  currentCategory = savedCategory;
  LoadCategoryRows();
  StoreCategoryRows();
  SetModifiedFlag(true);
}

void CTotalDoc::DeleteCategory() {
  savedCategory = currentCategory;
  deleteUndo_ = DeleteUndo{lines_, identities_, lineCount, currentCategory};
  // The category's summary row goes with it.
  const int identity = CategoryIdentity(savedCategory);
  if (static_cast<size_t>(savedCategory) < identities_.size())
    identities_.erase(identities_.begin() + savedCategory);
  if (identity > 0) RemoveSummaryRow(identity);
  LoadCategoryRows();
  for (std::string& r : CategoryRows) r = RowRecord::Blank();
  StoreCategoryRows();
  IndexCategories(false);
  if (categoryCount > 1) {
    const int last = categoryCount;
    for (int c = savedCategory + 1; c <= last; ++c) {
      currentCategory = c;
      LoadCategoryRows();
      RekeyCategoryRows(c - 1);
    }
  }
  currentCategory = savedCategory;
  IndexCategories(false);
  if (categoryCount < currentCategory) currentCategory = std::max(1, currentCategory - 1);
  LoadCategoryRows();
  SetModifiedFlag(true);
}

void CTotalDoc::FormatCategoryField() {
  FieldBuffer.assign(30, ' ');
  if (FieldRecord < 0 || FieldRecord >= kNameEntries) return;
  const std::string& rec = CategoryNameList[static_cast<size_t>(FieldRecord)];
  if (FieldStart < 0 || static_cast<size_t>(FieldStart) >= rec.size()) return;
  std::string part = rec.substr(static_cast<size_t>(FieldStart), static_cast<size_t>(std::clamp(FieldLength, 0, 30)));
  FieldBuffer.replace(0, part.size(), part);
}

void CTotalDoc::ReplaceLines(std::vector<std::string> lines) {
  if (lines.size() > static_cast<size_t>(kLineSlots)) lines.resize(kLineSlots);
  lines_ = std::move(lines);
  allChanged_ = true;
  deleteUndo_.reset();
  lineCount = std::max<int>(1, static_cast<int>(lines_.size()));
  currentCategory = 1;
  IndexCategories();
  ReadIdentities();
  LoadCategoryRows();
  firstVisibleRow = 0;
  currentScreenRow = 1;
  SetModifiedFlag(true);
}

void CTotalDoc::MakeCurrent() { totalDocGlobals.CurrentTotalDoc = this; }

TotalGridLink* CTotalDoc::Grid() const {
  for (CView* v : Views())
    if (auto* g = dynamic_cast<TotalGridLink*>(v)) return g;
  return nullptr;
}

// ---------------------------------------------------------------- file

std::string CTotalDoc::FileBytes() {
  ArchiveWriter w;
  CArchive ar(w);
  Serialize(ar);
  return w.Take();
}

void CTotalDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // What is written adds up: recomputing the file changes no byte.
    Settle(true);
    ArchiveWriter& w = ar.Writer();
    w.WriteInt32(lineCount);
    for (int i = 0; i < lineCount; ++i) w.WriteString(Line(i));
    return;
  }
  ArchiveReader& r = ar.Reader();
  int32_t n = 0;
  if (!r.ReadInt32(n)) return;
  // A line takes at least one byte; a count beyond the slots or the data is foreign.
  if (n < 0 || n > kLineSlots || static_cast<size_t>(n) > r.Remaining()) {
    r.FailFormat();
    return;
  }
  std::vector<std::string> read;
  read.reserve(static_cast<size_t>(n));
  std::string line;
  for (int32_t i = 0; i < n; ++i) {
    if (!r.ReadString(line, 0xFFFF)) return;
    read.push_back(std::move(line));
    line = std::string();
  }
  lines_ = std::move(read);
  allChanged_ = true;
  deleteUndo_.reset();
  lineCount = n;
  currentCategory = 1;
  currentRow = 1;
  IndexCategories();
  MarkEarlierTotals();
  ReadIdentities();
  LoadCategoryRows();
  firstVisibleRow = 0;
  currentScreenRow = 1;
  if (TotalGridLink* g = Grid()) g->LoadRowBuffer();
}

bool CTotalDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  totalDocGlobals.CurrentTotalDoc = this;
  ClearLines();
  identities_.clear();
  deleteUndo_.reset();
  lineCount = 1;
  currentCategory = 1;
  currentRow = 1;
  IndexCategories();
  LoadCategoryRows();
  if (TotalGridLink* g = Grid()) g->LoadRowBuffer();
  return true;
}

void CTotalDoc::OnCloseDocument() {
  CDocument::OnCloseDocument();
  totalDocGlobals.CurrentTotalDoc = nullptr;
}

}  // namespace dov
