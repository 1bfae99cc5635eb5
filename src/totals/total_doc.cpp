#include "totals/total_doc.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "estimate/key_only_rows.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/settings_files.h"
#include "platform/archive.h"
#include "platform/framework_messages.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/record_file.h"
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
  RecordTypedBodies(-1);
  LoadSettingsFiles();
}

CTotalDoc::~CTotalDoc() {
  if (totalDocGlobals.CurrentTotalDoc == this) totalDocGlobals.CurrentTotalDoc = nullptr;
}

// ---------------------------------------------------------------- settings

void CTotalDoc::LoadSettingsFiles() {
  LabourLines.clear();
  LabourCount = 0;
  // A file that could not be read leaves the other to be read all the same, and
  // one message names each.
  std::vector<afxmsg::UnreadFile> unread;
  labourListPath = AppProfile().GetString("Roumu_Section", "Roumu_File", labourListPath);
  if (labourListPath.empty()) labourListPath = ProgramFolder() + Cp("労務単価.rab");
  std::string data;
  if (!ReadWholeFile(labourListPath, data, labour_line::kMaxFileBytes)) {
    unread.push_back({&msg::kNoLabourList, labourListPath, LastFileError(), nullptr, &msg::kLabourListTooLarge});
  } else {
    // At most the 100 records the list holds.
    for (size_t at = 0; at < data.size() && LabourCount < labour_line::kMaxLines; at += labour_line::kRecordLength) {
      LabourLines.push_back(LabourLineFromRecord(std::string_view(data).substr(at, labour_line::kRecordLength)));
      ++LabourCount;
    }
  }
  settingsPath = AppProfile().GetString("Settei_Section", "Settei_File", settingsPath);
  if (settingsPath.empty()) settingsPath = ProgramFolder() + Cp("設定.stt");
  // A file longer than the record is refused, as the estimate and the editor refuse it.
  if (!ReadRecordFile(settingsPath, data, settings_record::kLength, settings_record::kTextLength)) {
    unread.push_back({&msg::kNoSettings, settingsPath, LastFileError(), nullptr});
  } else {
    SettingsImage.assign(settings_record::kLength, ' ');
    SettingsImage.replace(0, std::min(data.size(), SettingsImage.size()), data, 0,
                          std::min(data.size(), SettingsImage.size()));
    DecodeSettings();
  }
  if (!unread.empty()) MessageBox(afxmsg::FilesUnread(unread), Buttons::kOk, Icon::kWarning);
}

void CTotalDoc::DecodeSettings() {
  // The classes no sum takes in may be others now.
  facts_.clear();
  figuresAll_ = true;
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

void CTotalDoc::SlotSet::Add(int i) {
  if (i < 0) return;
  if (static_cast<size_t>(i) >= has.size()) has.resize(static_cast<size_t>(i) + 1, 0);
  if (has[static_cast<size_t>(i)]) return;
  has[static_cast<size_t>(i)] = 1;
  list.push_back(i);
}

void CTotalDoc::SlotSet::Clear() {
  for (int i : list) has[static_cast<size_t>(i)] = 0;
  list.clear();
}

void CTotalDoc::SetLine(int i, std::string text, bool settled) {
  if (i < 0 || i >= kLineSlots) return;
  if (static_cast<size_t>(i) >= lines_.size()) lines_.resize(static_cast<size_t>(i) + 1, FreeLine());
  std::string& line = lines_[static_cast<size_t>(i)];
  if (!settled) {
    const int c = CategoryIndex[static_cast<size_t>(i)];
    MarkChanged(c);
    MarkChanged(LineCategory(line));
    MarkChanged(LineCategory(text));
    written_.Add(i);
    writtenCategories_.insert(c);
  }
  settledNow_.Add(i);
  recordDue_.Add(i);
  if (static_cast<size_t>(i) < facts_.size()) facts_[static_cast<size_t>(i)] = {};
  line = std::move(text);
}

void CTotalDoc::SetIndex(int i, int c) {
  int& index = CategoryIndex[static_cast<size_t>(i)];
  if (index == c) return;
  // The line leaves one category's figures and joins another's.
  written_.Add(i);
  writtenCategories_.insert(index);
  writtenCategories_.insert(c);
  recordDue_.Add(i);
  index = c;
  slotsKnown_ = false;
}

void CTotalDoc::MarkChanged(int category) {
  if (category > 0) changed_.insert(category);
}

void CTotalDoc::LinesReplaced() {
  allChanged_ = true;
  figuresAll_ = true;
  recordAll_ = true;
  workingAll_ = true;
  slotsKnown_ = false;
  facts_.clear();
  roles_.clear();
  written_.Clear();
  writtenCategories_.clear();
  heldSlot_ = -1;
}

void CTotalDoc::ClearLines() {
  lines_.clear();
  LinesReplaced();
}

bool CTotalDoc::TypingNumber() const {
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<TotalGridLink*>(v); grid && grid->TypingNumber()) return true;
  return false;
}

void CTotalDoc::AfterContentsChanged() {
  if (TypingNumber()) {
    owed_ = true;
    return;
  }
  SettleLines(false, true);
}

const std::vector<std::vector<int>>& CTotalDoc::CategorySlots() const {
  const int n = std::min(lineCount, kLineSlots);
  if (slotsKnown_ && slotsCount_ == categoryCount && slotsLines_ == n) return slots_;
  slots_.assign(static_cast<size_t>(std::max(categoryCount, 1)) + 1, {});
  for (int i = 0; i < n; ++i) {
    const int c = CategoryIndex[static_cast<size_t>(i)];
    if (c >= 1 && c <= categoryCount && slots_[static_cast<size_t>(c)].size() < static_cast<size_t>(kCategoryRows))
      slots_[static_cast<size_t>(c)].push_back(i);
  }
  slotsKnown_ = true;
  slotsCount_ = categoryCount;
  slotsLines_ = n;
  return slots_;
}

namespace {
// What the user types into a row of category 1 that a tie reads: its names, key,
// unit, quantities and unit prices (not the amounts a settle writes).
size_t TypedBody(std::string_view row) {
  using namespace totalfield;
  std::string body;
  for (int f : {kName, kSpec, kQtyUpper, kQtyLower, kUnit, kUnit2, kPriceUpper, kPriceLower, kClass, kMasterRow})
    body.append(RowRecord::Get(row, f)).push_back('\x1F');
  return std::hash<std::string>{}(body);
}
}  // namespace

const CTotalDoc::LineFacts& CTotalDoc::Facts(int slot) const {
  if (static_cast<size_t>(slot) >= facts_.size())
    facts_.resize(std::max(static_cast<size_t>(slot) + 1, lines_.size()));
  LineFacts& f = facts_[static_cast<size_t>(slot)];
  if (f.known) return f;
  using namespace totalfield;
  const std::string row = RowRecord::Fitted(Line(slot));
  f.known = true;
  f.mark = TotalMark::Of(row);
  f.totalClass = IsTotalClass(RowRecord::Int(row, kClass));
  f.readsSubtotal = ReadsAsSubtotal(row);
  f.holdsPrice = HoldsUnitPrice(row);
  f.upper = RowRecord::Number(row, kAmountUpper);
  f.lower = RowRecord::Number(row, kAmountLower);
  f.hash = std::hash<std::string>{}(row);
  return f;
}

const CTotalDoc::LineFacts& CTotalDoc::TieFacts(int slot) const {
  Facts(slot);
  LineFacts& f = facts_[static_cast<size_t>(slot)];
  if (f.tieKnown) return f;
  const std::string row = RowRecord::Fitted(Line(slot));
  f.tieKnown = true;
  f.body = TypedBody(row);
  f.key = SummaryRowKey(row);
  return f;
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

void CTotalDoc::KeepIdentity(int c, const std::vector<int>& slots) {
  const int identity = CategoryIdentity(c);
  bool carried = false;
  for (int i : slots) {
    TotalMark m = Facts(i).mark;
    if (m.kind == TotalMark::kNone || m.IsSummary()) continue;
    if (m.identity != identity) {
      m.identity = identity;
      if (identity == 0 && m.kind == TotalMark::kRow) m.kind = TotalMark::kNone;
      std::string line = RowRecord::Fitted(Line(i));
      TotalMark::Put(line, m);
      SetLine(i, std::move(line));
    }
    carried = carried || (identity > 0 && m.identity == identity);
  }
  if (identity == 0 || carried || slots.empty()) return;
  // Its marked rows were deleted: the first row carries it on.
  std::string line = RowRecord::Fitted(Line(slots[0]));
  TotalMark::Put(line, {TotalMark::Of(line).IsSubtotal() ? TotalMark::kSubtotal : TotalMark::kRow, identity});
  SetLine(slots[0], std::move(line));
}

// The one rule that ties a category carrying no mark to its figures, from what it
// holds. The settle runs it after every input (its subtotal part over the
// categories the input changed), the open over every category, so that a
// document's figures are the same before a save and after the reopen.
// - Subtotal: a category without a subtotal row (marked S) takes, in a file an
//   earlier version wrote (asRead), its last row whatever its text and figures,
//   as the earlier rule summed into it; else its last row that reads 小計 or 計
//   and holds no unit price of its own, as a row the user types so where it has
//   none. A category that has a subtotal keeps it: a row after it is an ordinary row.
// - Summary row: a category with a subtotal but without an identity or a summary
//   row takes, category by category, the first row of category 1 that reads as its
//   summary (SummaryRowKey equal to its heading's CategorySummaryKey, as the
//   earlier pairing found them, whatever category 1's heading reads, or, in a row
//   typed in this version, to its CategoryNameKey: the heading's name), never
//   category 1's first row, its subtotal or a summary row, and never a row holding
//   a unit price of its own: figures the user typed are never taken over. A
//   category with an identity but no summary row was taken out of 計 (its summary
//   row deleted): only a row the user types for it since (TypedRows) ties it
//   again. A blank quantity of the row taken becomes one, as the conversion writes
//   summary rows. In a file an earlier version wrote every row of the key may be
//   taken, the one whose unit prices are the category's subtotal first (a
//   look-alike typed above it keeps its own figures). A category without an
//   identity takes the class of its rows (its heading's, else its first classed
//   row's, 999 under 分類Ｎoなし; a free number when another category or summary
//   row has it). Any other row of category 1 is the user's and is never written over.
// - The row a window is typing into is tied once its typing ends (the row left),
//   so that its role follows from the whole row, never from the first field of it:
//   a price typed after the name makes it the user's, in whatever order.
std::set<int> CTotalDoc::TieCategories(const std::vector<std::vector<int>>& slots, const std::set<int>* only,
                                       bool asRead, int typedSlot) {
  using namespace totalfield;
  std::set<int> touched;
  auto row = [&](int slot) { return RowRecord::Fitted(Line(slot)); };
  auto mark = [&](int slot, std::string line, TotalMark m) {
    TotalMark::Put(line, m);
    SetLine(slot, std::move(line));
  };
  // The typed row waits; the settle after its typing looks at its category again.
  auto typed = [&](int slot) { return slot == typedSlot; };
  // Each category's subtotal row, looked for when asked (-2: not yet).
  std::vector<int> subtotalSlot(slots.size(), -2);
  auto subtotalOf = [&](size_t c) {
    if (subtotalSlot[c] == -2) {
      subtotalSlot[c] = -1;
      for (int i : slots[c])
        if (Facts(i).mark.IsSubtotal()) {
          subtotalSlot[c] = i;
          break;
        }
    }
    return subtotalSlot[c];
  };
  for (size_t c = 1; c < slots.size(); ++c) {
    const std::vector<int>& s = slots[c];
    if (s.empty() || (only && !only->count(static_cast<int>(c))) || subtotalOf(c) >= 0) continue;
    int subtotal = asRead && s.size() >= 2 ? s.back() : -1;
    for (auto it = s.rbegin(); subtotal < 0 && it != s.rend(); ++it) {
      const LineFacts& f = Facts(*it);
      if (!f.readsSubtotal) continue;
      if (f.holdsPrice) continue;  // the user's figures: an ordinary row
      if (!typed(*it)) subtotal = *it;
      break;
    }
    if (subtotal < 0) continue;
    mark(subtotal, row(subtotal), {TotalMark::kSubtotal, c >= 2 ? CategoryIdentity(static_cast<int>(c)) : 0});
    subtotalSlot[c] = subtotal;
    touched.insert(static_cast<int>(c));
  }
  if (slots.size() < 3) return touched;

  const std::vector<int>& first = slots[1];
  std::set<int> summarized;
  std::set<int> used(identities_.begin(), identities_.end());
  for (int i : first)
    if (const TotalMark m = Facts(i).mark; m.IsSummary()) {
      summarized.insert(m.identity);
      used.insert(m.identity);
    }
  // The categories to tie: without a summary row, of an identity (taken out of
  // 計) or of none but with a subtotal; nothing more is read when there are none.
  auto due = [&](size_t c) {
    const int identity = CategoryIdentity(static_cast<int>(c));
    if (slots[c].empty() || (identity > 0 ? summarized.count(identity) > 0 : subtotalOf(c) < 0)) return false;
    return !typed(slots[c][0]);
  };
  bool any = false, out = false;
  for (size_t c = 2; c < slots.size(); ++c)
    if (due(c)) {
      any = true;
      out = out || CategoryIdentity(static_cast<int>(c)) > 0;
    }
  if (!any) return touched;
  const std::vector<bool> typedRows = out && !asRead ? TypedRows(first) : std::vector<bool>(first.size(), false);
  // The key of a row of category 1 a summary may take: not its heading, a
  // subtotal, a summary row or the row being typed, nor (but as read) one holding
  // a unit price of its own; none for any other.
  std::vector<char> taken(first.size(), 0);
  auto keyOf = [&](size_t k) -> const std::string* {
    if (k == 0 || taken[k] || typed(first[k])) return nullptr;
    const LineFacts& f = Facts(first[k]);
    if (f.mark.IsSummary() || f.mark.IsSubtotal() || (!asRead && f.holdsPrice)) return nullptr;
    const std::string& key = TieFacts(first[k]).key;
    return key.empty() ? nullptr : &key;
  };
  for (size_t c = 2; c < slots.size(); ++c) {
    if (!due(c)) continue;
    const std::vector<int>& s = slots[c];
    int identity = CategoryIdentity(static_cast<int>(c));
    const std::string heading = row(s[0]);
    const std::string key = CategorySummaryKey(heading);
    // A row typed in this version may name a converted category by its heading.
    const std::string nameKey = asRead ? std::string() : CategoryNameKey(heading);
    size_t k = first.size();
    for (size_t j = 0; j < first.size(); ++j) {
      const std::string* rowKey = keyOf(j);
      if (!rowKey || (*rowKey != key && *rowKey != nameKey)) continue;
      if (identity > 0 && !asRead && !typedRows[j]) continue;
      if (k == first.size()) k = j;
      if (!asRead || subtotalOf(c) < 0) break;
      // Of an earlier version's rows of the key, the one its figures pair with.
      const std::string sub = row(subtotalOf(c)), candidate = row(first[j]);
      if (RowRecord::Number(candidate, kPriceUpper) == RowRecord::Number(sub, kAmountUpper) &&
          RowRecord::Number(candidate, kPriceLower) == RowRecord::Number(sub, kAmountLower)) {
        k = j;
        break;
      }
    }
    if (k == first.size()) continue;
    taken[k] = 1;
    if (identity == 0) {
      identity = RowRecord::Int(heading, kClass);
      for (size_t r = 1; identity <= 0 && r < s.size(); ++r) identity = RowRecord::Int(row(s[r]), kClass);
      if (identity <= 0 && RowRecord::Trimmed(heading, kName) == totalmsg::kNoClassHeading.Text()) identity = kUnnumbered;
      if (identity <= 0 || identity > 9999 || used.count(identity)) {
        identity = 9999;
        while (identity > 1 && used.count(identity)) --identity;
      }
      if (identities_.size() <= c) identities_.resize(c + 1, 0);
      identities_[c] = identity;
    }
    used.insert(identity);
    summarized.insert(identity);
    const int slot = first[k];
    std::string line = row(slot);
    if (!asRead)
      for (int f : {kQtyUpper, kQtyLower})
        if (RowRecord::Number(line, f) == 0) RowRecord::SetRight(line, f, "1");
    mark(slot, std::move(line), {TotalMark::kSummary, identity});
    touched.insert(1);
    touched.insert(static_cast<int>(c));
  }
  return touched;
}


void CTotalDoc::RecordTypedBodies(int heldSlot) {
  auto forget = [&](int slot) {
    const auto it = bodies_.find(slot);
    if (it == bodies_.end()) return;
    if (--bodyCounts_[it->second] == 0) bodyCounts_.erase(it->second);
    bodies_.erase(it);
  };
  auto note = [&](int slot) {
    forget(slot);
    if (slot >= std::min(lineCount, kLineSlots) || CategoryIndex[static_cast<size_t>(slot)] != 1) return;
    const size_t body = TieFacts(slot).body;
    bodies_.emplace(slot, body);
    ++bodyCounts_[body];
  };
  // What is being typed is read once its typing ends: the row keeps what it read,
  // and is read at the record after.
  const bool held = heldSlot >= 0 && (recordAll_ || recordDue_.Has(heldSlot));
  if (recordAll_) {
    std::optional<size_t> kept;
    if (const auto it = bodies_.find(heldSlot); it != bodies_.end()) kept = it->second;
    bodies_.clear();
    bodyCounts_.clear();
    for (int i : CategorySlots()[1])
      if (i != heldSlot) note(i);
    if (kept) {
      bodies_.emplace(heldSlot, *kept);
      ++bodyCounts_[*kept];
    }
  } else {
    for (int i : recordDue_.list)
      if (i != heldSlot) note(i);
  }
  recordDue_.Clear();
  if (held) recordDue_.Add(heldSlot);
  recordAll_ = false;
}

std::vector<bool> CTotalDoc::TypedRows(const std::vector<int>& first) const {
  // Of the rows reading one body, in slot order, as many as read it at the record
  // are not typed; the rest are.
  std::map<size_t, int> left = bodyCounts_;
  std::vector<bool> typed(first.size(), false);
  for (size_t k = 0; k < first.size(); ++k) {
    const auto it = left.find(TieFacts(first[k]).body);
    if (it == left.end() || it->second == 0) {
      typed[k] = true;
    } else {
      --it->second;
    }
  }
  return typed;
}

void CTotalDoc::TieAsRead(bool markedFile) {
  const int n = std::min(lineCount, kLineSlots);
  bool marked = markedFile;
  for (int i = 0; i < n && !marked; ++i) marked = TotalMark::Of(Line(i)).kind != TotalMark::kNone;
  // As read nothing is typed.
  recordAll_ = true;
  RecordTypedBodies(-1);
  TieCategories(CategorySlots(), nullptr, !marked, -1);
  // The identities written as the settle keeps them, so the open changes no figure.
  for (int c = 2; c <= categoryCount; ++c) KeepIdentity(c, CategorySlots()[static_cast<size_t>(c)]);
  recordAll_ = true;
  RecordTypedBodies(-1);
}

int CTotalDoc::TypedSlot(const std::vector<std::vector<int>>& slots) const {
  if (currentCategory < 1 || static_cast<size_t>(currentCategory) >= slots.size()) return -1;
  const std::vector<int>& s = slots[static_cast<size_t>(currentCategory)];
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<TotalGridLink*>(v))
      if (const int r = grid->TypingRow(); r >= 1 && static_cast<size_t>(r) <= s.size())
        return s[static_cast<size_t>(r) - 1];
  return -1;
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
  SetIndex(first.back(), 0);
}

CTotalDoc::Removal CTotalDoc::Snapshot(bool withCursor) const {
  return {lines_, identities_, lineCount, currentCategory, withCursor, currentRow, firstVisibleRow, currentScreenRow};
}

bool CTotalDoc::CanUndoRemoval() { return dynamic_cast<RemovalChange*>(ChangeToTakeBack()) != nullptr; }

bool CTotalDoc::UndoRemoval() {
  auto* change = dynamic_cast<RemovalChange*>(ChangeToTakeBack());
  if (!change) return false;
  Removal undo = std::move(change->before);
  EndUndoableChange();
  lines_ = std::move(undo.lines);
  lineCount = undo.lineCount;
  LinesReplaced();
  IndexCategories(false);
  identities_ = std::move(undo.identities);
  currentCategory = std::clamp(undo.category, 1, categoryCount);
  LoadCategoryRows();
  RecordTypedBodies(-1);
  if (undo.withCursor) {
    currentRow = std::clamp(undo.row, 1, rowsInCategory);
    firstVisibleRow = std::clamp(undo.firstVisibleRow, 0, currentRow - 1);
    currentScreenRow = currentRow - firstVisibleRow;
  }
  SetModifiedFlag(true);
  return undo.withCursor;
}

int CTotalDoc::SummarizedCategory(int r) const {
  if (currentCategory != 1 || r < 1 || r > rowsInCategory || static_cast<size_t>(r) > CategoryRows.size()) return 0;
  const TotalMark m = TotalMark::Of(CategoryRows[static_cast<size_t>(r) - 1]);
  if (!m.IsSummary()) return 0;
  // A second summary row of a category carries nothing.
  for (int k = 1; k < r; ++k) {
    const TotalMark before = TotalMark::Of(CategoryRows[static_cast<size_t>(k) - 1]);
    if (before.IsSummary() && before.identity == m.identity) return 0;
  }
  for (int c = 2; c <= categoryCount; ++c)
    if (CategoryIdentity(c) == m.identity) return c;
  return 0;
}

bool CTotalDoc::IsSubtotalRow(int r) const {
  if (r < 1 || r > rowsInCategory || static_cast<size_t>(r) > CategoryRows.size()) return false;
  for (int k = 1; k < r; ++k)
    if (TotalMark::Of(CategoryRows[static_cast<size_t>(k) - 1]).IsSubtotal()) return false;
  return TotalMark::Of(CategoryRows[static_cast<size_t>(r) - 1]).IsSubtotal();
}

void CTotalDoc::SettleOwed() {
  if ((!owed_ && heldSlot_ < 0) || TypingNumber()) return;
  if (!owed_ && TypedSlot(CategorySlots()) == heldSlot_) return;
  SettleLines(false, true);
}

void CTotalDoc::Settle(bool quiet) { SettleLines(quiet, false); }

void CTotalDoc::SettleFiguresNow() {
  StoreCategoryRows();
  settledNow_.Clear();
  ShowSettled(SettleFigures(false, {}));
}

void CTotalDoc::SettleLines(bool quiet, bool holdTyped) {
  owed_ = false;
  StoreCategoryRows();
  const std::vector<std::vector<int>>& slots = CategorySlots();
  const int typedSlot = holdTyped ? TypedSlot(slots) : -1;
  // Nothing written, nothing to read again, and the row that waits still typed.
  if (!allChanged_ && changed_.empty() && written_.empty() && !figuresAll_ && recordDue_.list.size() <= 1 &&
      (recordDue_.empty() || recordDue_.Has(typedSlot)) && heldSlot_ == typedSlot)
    return;
  std::set<int> changed = std::move(changed_);
  changed_.clear();
  if (heldSlot_ >= 0) changed.insert(heldCategory_);
  heldSlot_ = -1;
  heldCategory_ = 0;
  if (typedSlot >= 0) {
    heldSlot_ = typedSlot;
    heldCategory_ = CategoryIndex[static_cast<size_t>(typedSlot)];
  }
  settledNow_.Clear();
  const std::set<int> tied = TieCategories(slots, allChanged_ ? nullptr : &changed, false, typedSlot);
  const bool wrote = SettleFigures(quiet, tied) || !tied.empty();
  // What the settle wrote is settled, and category 1 as it now stands is no row typed.
  changed_.clear();
  allChanged_ = false;
  RecordTypedBodies(typedSlot);
  ShowSettled(wrote);
}

bool CTotalDoc::SettleFigures(bool quiet, const std::set<int>& also) {
  const std::vector<std::vector<int>>& slots = CategorySlots();
  bool wrote = false;
  auto due = [&](int c) { return figuresAll_ || writtenCategories_.count(c) || also.count(c); };
  for (int c = categoryCount; c >= 2; --c) {
    const std::vector<int>& s = slots[static_cast<size_t>(c)];
    if (s.empty()) {
      sums_.erase(c);
    } else if (due(c) || !sums_.count(c)) {
      wrote = SettleCategory(c, s, nullptr, quiet, sums_[c]) || wrote;
    }
  }
  std::erase_if(sums_, [&](const auto& entry) { return entry.first > categoryCount; });
  // Each summary row follows the category of its identity.
  std::map<int, CategorySum> follow;
  for (const auto& [c, sum] : sums_)
    if (const int identity = CategoryIdentity(c); identity > 0) follow.emplace(identity, sum);
  auto same = [](const std::map<int, CategorySum>& a, const std::map<int, CategorySum>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
      return x.first == y.first && x.second.upper == y.second.upper && x.second.lower == y.second.lower;
    });
  };
  if (!slots[1].empty() && (due(1) || !same(follow, followed_))) {
    CategorySum sum;
    wrote = SettleCategory(1, slots[1], &follow, quiet, sum) || wrote;
    followed_ = std::move(follow);
  }
  written_.Clear();
  writtenCategories_.clear();
  figuresAll_ = false;
#ifndef NDEBUG
  CheckSettled();
#endif
  return wrote;
}

bool CTotalDoc::SettleCategory(int c, const std::vector<int>& slots, const std::map<int, CategorySum>* follow,
                               bool quiet, CategorySum& sum) {
  if (c >= 2) KeepIdentity(c, slots);
  if (roles_.size() < lines_.size()) roles_.resize(lines_.size());
  // The subtotal row: the first marked S, wherever it stands.
  int subtotal = -1;
  for (int i : slots)
    if (Facts(i).mark.IsSubtotal()) {
      subtotal = i;
      break;
    }
  TotalArithmetic calc(*this);
  calc.quiet = true;
  bool wrote = false;
  // The line as its role has it; the messages for amounts that do not fit come
  // for a line this step changed.
  auto settle = [&](int i, const Role& role, int k) {
    Role& last = roles_[static_cast<size_t>(i)];
    if (!figuresAll_ && !written_.Has(i) && last == role) return;
    last = role;
    const std::string before = RowRecord::Fitted(Line(i));
    std::string line = before;
    calc.rowIndex = k;
    calc.overflowed.clear();
    if (role.kind == 'S') {
      calc.upperSum = role.upper;
      calc.lowerSum = role.lower;
      calc.WriteSubtotalFigures(line);
    } else {
      if (role.kind == 'Y') calc.WriteSummaryFigures(line, role.upper, role.lower);
      calc.RecalcRow(line);
    }
    if (line == before) return;
    if (!quiet)
      for (const auto& [r, isSum] : calc.overflowed)
        MessageBox(isSum ? totalmsg::kAmountTooLongSum : totalmsg::kAmountTooLongRow, Buttons::kOk, Icon::kWarning);
    SetLine(i, std::move(line), true);
    wrote = true;
  };
  // Each row its own figures; in category 1 the first summary row of an identity
  // the sums of its category (none: blank figures).
  std::set<int> taken;
  for (size_t k = 0; k < slots.size(); ++k) {
    const int i = slots[k];
    if (i == subtotal) continue;
    Role role{'O'};
    if (const TotalMark m = Facts(i).mark; follow && m.IsSummary()) {
      const auto it = follow->find(m.identity);
      const bool first = taken.insert(m.identity).second;
      role = it != follow->end() && first ? Role{'Y', it->second.upper, it->second.lower} : Role{'Y'};
    }
    settle(i, role, static_cast<int>(k));
  }
  // The sums of all the others (total classes left out) into the subtotal row.
  sum.upper = sum.lower = 0;
  for (int i : slots) {
    if (i == subtotal) continue;
    const LineFacts& f = Facts(i);
    if (f.totalClass) continue;
    sum.upper += f.upper;
    sum.lower += f.lower;
  }
  if (subtotal >= 0)
    settle(subtotal, {'S', sum.upper, sum.lower},
           static_cast<int>(std::find(slots.begin(), slots.end(), subtotal) - slots.begin()));
  return wrote;
}

void CTotalDoc::ShowSettled(bool wrote) {
  // What the settle wrote follows from the input: the change to take back hears it.
  for (int i : settledNow_.list)
    RowSettled(CategoryIndex[static_cast<size_t>(i)], RowRecord::RowNo(Line(i)), [&] { return RowRecord::Fitted(Line(i)); });
  // The working list takes what the settle wrote into its slots.
  if (currentCategory >= 1 && currentCategory <= categoryCount)
    for (int i : settledNow_.list) {
      if (CategoryIndex[static_cast<size_t>(i)] != currentCategory) continue;
      const auto at = std::lower_bound(workingSlots_.begin(), workingSlots_.end(), i);
      const size_t j = static_cast<size_t>(at - workingSlots_.begin());
      if (at != workingSlots_.end() && *at == i && j < CategoryRows.size()) CategoryRows[j] = RowRecord::Fitted(Line(i));
    }
  settledNow_.Clear();
  if (!wrote) return;
  SetModifiedFlag(true);
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<TotalGridLink*>(v)) grid->ShowSettledFigures();
}

#ifndef NDEBUG
void CTotalDoc::CheckSettled() const {
  // Every category as a recomputation of all its rows leaves it, and its sums
  // those the summary rows followed.
  const std::vector<std::vector<int>>& slots = CategorySlots();
  auto rowsOf = [&](size_t c) {
    std::vector<std::string> rows;
    for (int i : slots[c]) rows.push_back(RowRecord::Fitted(Line(i)));
    return rows;
  };
  std::map<int, CategorySum> follow;
  for (size_t c = 2; c < slots.size(); ++c) {
    if (slots[c].empty()) continue;
    std::vector<std::string> rows = rowsOf(c);
    CategorySum sum;
    assert(!SettleCategoryRows(*this, rows, true, nullptr, &sum) && "a category left unsettled");
    const auto it = sums_.find(static_cast<int>(c));
    assert(it != sums_.end() && it->second.upper == sum.upper && it->second.lower == sum.lower);
    if (const int identity = CategoryIdentity(static_cast<int>(c)); identity > 0) follow.emplace(identity, sum);
  }
  if (slots.size() < 2 || slots[1].empty()) return;
  std::vector<std::string> rows = rowsOf(1);
  assert(!SettleCategoryRows(*this, rows, true, &follow, nullptr) && "category 1 left unsettled");
}
#endif

void CTotalDoc::ClearCategoryRows() {
  CategoryRows.clear();
  workingAll_ = true;
}

std::string CTotalDoc::GetLine() const { return Line(currentRow); }

void CTotalDoc::IndexCategories(bool claimFreeFirst) {
  // Every line may change category: every figure and what category 1 reads is
  // looked at anew.
  figuresAll_ = true;
  recordAll_ = true;
  workingAll_ = true;
  slotsKnown_ = false;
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
  workingSlots_.clear();
  workingWritten_.Clear();
  workingAll_ = false;
  const int n = std::min(lineCount, kLineSlots);
  for (int i = 0; i < n && rowsInCategory < kCategoryRows; ++i) {
    if (CategoryIndex[static_cast<size_t>(i)] != currentCategory) continue;
    CategoryRows.push_back(RowRecord::Fitted(Line(i)));
    workingSlots_.push_back(i);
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
          workingSlots_.push_back(i);
          break;
        }
      }
    }
  }
}

std::optional<uint64_t> CTotalDoc::StoredFingerprint() const {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const int n = std::min(lineCount, kLineSlots);
  // The lines at a category's end, past its first, that hold nothing but their
  // key store nothing (the working list's entries standing for the current
  // category's lines).
  std::vector<bool> keyOnly(static_cast<size_t>(std::max(n, 0)), false);
  const std::vector<std::vector<int>>& slots = CategorySlots();
  for (size_t c = 1; c < slots.size(); ++c) {
    const std::vector<int>& lines = slots[c];
    const bool current = static_cast<int>(c) == currentCategory;
    const int shown = static_cast<int>(current ? std::min(lines.size(), CategoryRows.size()) : lines.size());
    const auto rowAt = [&](int k) -> std::string_view {
      return current ? std::string_view(CategoryRows[static_cast<size_t>(k)]) : std::string_view(Line(lines[static_cast<size_t>(k)]));
    };
    const int trailing = TrailingKeyOnlyRows(shown, rowAt);
    for (int k = shown - trailing; k < shown; ++k) keyOnly[static_cast<size_t>(lines[static_cast<size_t>(k)])] = true;
  }
  // A free line (no category's, blank) is no row either: the slot such a row
  // takes up stores nothing new.
  static const uint64_t kFreeHash = std::hash<std::string>{}(RowRecord::Blank());
  // An entry of the working list not written since it was loaded or stored reads
  // as its line does.
  size_t j = 0;
  uint64_t mixed = 0;
  for (int i = 0; i < n; ++i) {
    const bool working = CategoryIndex[static_cast<size_t>(i)] == currentCategory && j < CategoryRows.size();
    const size_t entry = working ? j++ : 0;
    if (keyOnly[static_cast<size_t>(i)]) continue;
    if (CategoryIndex[static_cast<size_t>(i)] == 0 && Facts(i).hash == kFreeHash) continue;
    ++mixed;
    if (!working) {
      mix(Facts(i).hash);
      continue;
    }
    const bool asLine = !workingAll_ && entry < workingSlots_.size() && workingSlots_[entry] == i &&
                        !workingWritten_.Has(static_cast<int>(entry));
    mix(asLine ? Facts(i).hash : std::hash<std::string>{}(RowRecord::Fitted(CategoryRows[entry])));
  }
  mix(mixed);
  return h;
}

void CTotalDoc::StoreCategoryRows() {
  auto store = [&](int i, const std::string& row) {
    // An unchanged line keeps its bytes (a short line stays short).
    if (RowRecord::Fitted(Line(i)) != row) SetLine(i, row);
    if (LineCategory(row) == 0) SetIndex(i, 0);
  };
  std::vector<int> slots;
  if (currentCategory >= 1 && currentCategory <= categoryCount) slots = CategorySlots()[static_cast<size_t>(currentCategory)];
  const size_t common = std::min(slots.size(), workingSlots_.size());
  if (!workingAll_ && !slots.empty() && std::equal(slots.begin(), slots.begin() + static_cast<long>(common), workingSlots_.begin())) {
    // Entry j is slot j's as when the list was loaded: only the entries written
    // since go in, and those of slots the category gained after its last.
    for (int j : workingWritten_.list)
      if (static_cast<size_t>(j) < slots.size() && static_cast<size_t>(j) < CategoryRows.size())
        store(slots[static_cast<size_t>(j)], CategoryRows[static_cast<size_t>(j)]);
    for (size_t j = workingSlots_.size(); j < slots.size() && j < CategoryRows.size(); ++j)
      if (!workingWritten_.Has(static_cast<int>(j))) store(slots[j], CategoryRows[j]);
  } else {
    size_t j = 0;
    const int n = std::min(lineCount, kLineSlots);
    slots.clear();
    for (int i = 0; i < n && j < CategoryRows.size(); ++i) {
      if (CategoryIndex[static_cast<size_t>(i)] != currentCategory) continue;
      slots.push_back(i);
      store(i, CategoryRows[j++]);
    }
  }
  workingSlots_ = std::move(slots);
  workingWritten_.Clear();
  workingAll_ = false;
}

bool CTotalDoc::AllocRowSlot() {
  for (int i = 0; i < kLineSlots; ++i) {
    if (CategoryIndex[static_cast<size_t>(i)] != 0) continue;
    SetIndex(i, currentCategory);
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
  workingWritten_.Add(n - 1);
  SetModifiedFlag(true);
}

void CTotalDoc::RekeyCategoryRows(int category) {
  workingAll_ = true;
  for (size_t r = 0; r < CategoryRows.size() && r < static_cast<size_t>(rowsInCategory); ++r) {
    RowRecord::SetItemNo(CategoryRows[r], category);
    RowRecord::SetRowNo(CategoryRows[r], static_cast<int>(r) + 1);
  }
  StoreCategoryRows();
}

void CTotalDoc::InsertCategory() {
  EndUndoableChange();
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
  NoteRemoval(Snapshot(false));
  // The category's summary row goes with it.
  const int identity = CategoryIdentity(savedCategory);
  if (static_cast<size_t>(savedCategory) < identities_.size())
    identities_.erase(identities_.begin() + savedCategory);
  if (identity > 0) RemoveSummaryRow(identity);
  LoadCategoryRows();
  for (std::string& r : CategoryRows) r = RowRecord::Blank();
  workingAll_ = true;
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
  LinesReplaced();
  EndUndoableChange();
  lineCount = std::max<int>(1, static_cast<int>(lines_.size()));
  currentCategory = 1;
  IndexCategories();
  ReadIdentities();
  LoadCategoryRows();
  RecordTypedBodies(-1);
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
    // The lines, then the free line that says the rows carry their marks.
    w.WriteInt32(lineCount + 1);
    for (int i = 0; i < lineCount; ++i) w.WriteString(Line(i));
    w.WriteString(kMarksLine);
    return;
  }
  ArchiveReader& r = ar.Reader();
  int32_t n = 0;
  if (!r.ReadInt32(n)) return;
  // A line takes at least one byte; a count beyond the slots (and the marks line)
  // or the data is foreign.
  if (n < 0 || n > kLineSlots + 1 || static_cast<size_t>(n) > r.Remaining()) {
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
  const bool marksLine = !read.empty() && read.back() == kMarksLine;
  if (marksLine) read.pop_back();
  if (read.size() > static_cast<size_t>(kLineSlots)) {
    r.FailFormat();
    return;
  }
  n = static_cast<int32_t>(read.size());
  lines_ = std::move(read);
  LinesReplaced();
  EndUndoableChange();
  lineCount = n;
  currentCategory = 1;
  currentRow = 1;
  IndexCategories();
  ReadIdentities();
  TieAsRead(marksLine);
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
  EndUndoableChange();
  lineCount = 1;
  currentCategory = 1;
  currentRow = 1;
  IndexCategories();
  LoadCategoryRows();
  RecordTypedBodies(-1);
  if (TotalGridLink* g = Grid()) g->LoadRowBuffer();
  return true;
}

void CTotalDoc::OnCloseDocument() {
  CDocument::OnCloseDocument();
  totalDocGlobals.CurrentTotalDoc = nullptr;
}

}  // namespace dov
