// The estimate file, the backup copy, the older row layouts and the document's
// new, open, save and close steps.
#include <algorithm>
#include <functional>

#include "calc/dov_calc_document.h"
#include "calc/recalculator.h"
#include "commands/moved_rows.h"
#include "commands/range_select.h"
#include "estimate/dov_doc.h"
#include "estimate/messages.h"
#include "estimate/key_only_rows.h"
#include "estimate/row_record.h"
#include "platform/file_guard.h"
#include "platform/framework_messages.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace dov {

namespace {
constexpr size_t kRowSize = RowRecord::kSize;
}  // namespace

// ---------------------------------------------------------------------------
// Serialize

void CDovDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreItemRows();
    RebuildRowIndex();
    Store(ar.Writer(), Write::kSave);
  } else {
    Load(ar.Reader());
  }
}

// ---------------------------------------------------------------------------
// The figures written

struct SettleEngine {
  explicit SettleEngine(CDovDoc& doc) : calcDoc(doc), calc(calcDoc) {}
  DovCalcDocument calcDoc;
  Recalculator calc;
};

void SettleEngineDeleter::operator()(SettleEngine* engine) const { delete engine; }

std::string CDovDoc::SettleInputs() {
  // The working rows go into their slots first, as the settle's own first step.
  StoreItemRows();
  DovCalcDocument calcDoc(*this);
  const CalcSettings& settings = calcDoc.Settings();
  std::string inputs;
  for (const long long n : {static_cast<long long>(RowSlots.LastChange()), static_cast<long long>(itemCount),
                            static_cast<long long>(rowCount), static_cast<long long>(settings.marumeDigits),
                            static_cast<long long>(settings.calcMode), static_cast<long long>(settings.compositeRounding)})
    (inputs += std::to_string(n)) += ',';
  for (const int code : settings.enzanCodes) (inputs += std::to_string(code)) += ',';
  // Texts with their lengths, so that no two lists read alike.
  auto text = [&inputs](const std::string& t) { ((inputs += std::to_string(t.size())) += ':') += t; };
  text(grandTotal);
  for (const std::string& line : calcDoc.LabourLines()) text(line);
  return inputs;
}

void CDovDoc::MarkSettled() { settledFrom_ = SettleInputs(); }

void CDovDoc::Settle() {
  if (!settledFrom_.empty() && SettleInputs() == settledFrom_) return;
  if (!settler_) settler_.reset(new SettleEngine(*this));
  // Any row written meanwhile (by any document) moves the last stamp on.
  const uint64_t written = RowArray::LastStamp();
  settler_->calc.Settle();
  settledFrom_ = SettleInputs();
  if (RowArray::LastStamp() == written) return;
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<DovGridLink*>(v)) grid->ShowSettledFigures();
}

namespace {

// The document's rows of every item, settled on a copy as a reopen settles them,
// with the grand total they give; the document itself is not touched.
struct SettledCopy {
  MemoryCalcDocument doc;
  // For each slot below the row count, the settled text of the row it holds.
  std::vector<const std::string*> bySlot;
};

void SettleCopyOf(CDovDoc& source, SettledCopy& copy) {
  DovCalcDocument from(source);
  MemoryCalcDocument& doc = copy.doc;
  doc.settings = from.Settings();
  doc.labourLines = from.LabourLines();
  doc.holds = [&source](const std::string& row) { return source.KeepsFiguresOf(row); };
  doc.grandTotal = source.grandTotal;
  doc.items.assign(static_cast<size_t>(std::max(source.itemCount, 0)), {});
  for (int item = 1; item <= source.itemCount; ++item) {
    std::vector<std::string>& rows = doc.items[static_cast<size_t>(item - 1)];
    for (int n = 1; n <= from.StoredRowCount(item); ++n) rows.push_back(from.StoredRow(item, n));
  }
  doc.LoadItem(1);
  Recalculator calc(doc);
  calc.Settle();
  doc.StoreItemRows();
  copy.bySlot.assign(static_cast<size_t>(std::max(source.rowCount, 0)), nullptr);
  for (int item = 1; item <= source.itemCount; ++item) {
    const std::vector<std::string>& rows = doc.items[static_cast<size_t>(item - 1)];
    size_t n = 0;
    for (int slot : source.ItemSlots(item)) {
      if (slot >= source.rowCount || n >= rows.size()) break;
      copy.bySlot[static_cast<size_t>(slot)] = &rows[n++];
    }
  }
}

}  // namespace

// Only the rows a reading keeps: a slot freed by 行削除 or 項目削除 (item 0) reads
// back as nothing, and written it made a file that did not save the same twice.
void CDovDoc::Store(ArchiveWriter& w, Write kind) {
  SettledCopy copy;
  if (kind == Write::kSave) {
    Settle();
  } else {
    SettleCopyOf(*this, copy);
  }
  auto rowAt = [&](int i) -> const std::string& {
    const std::string* settled = kind == Write::kBackup ? copy.bySlot[static_cast<size_t>(i)] : nullptr;
    return settled ? *settled : RowSlots[i];
  };
  int32_t kept = 0;
  for (int i = 0; i < rowCount; ++i) kept += SlotItemOf(RowSlots[i]) != 0;
  w.WriteInt32(kept);
  for (int k = 0; k < kCoverCount; ++k)
    w.WriteString(k == kCoverGrandTotal && kind == Write::kBackup ? copy.doc.grandTotal : CoverData[static_cast<size_t>(k)]);
  for (int i = 0; i < rowCount; ++i)
    if (SlotItemOf(RowSlots[i]) != 0) w.WriteString(rowAt(i));
}

std::optional<uint64_t> CDovDoc::StoredFingerprint() const {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto text = [&mix](std::string_view t) {
    mix(t.size());
    mix(std::hash<std::string_view>{}(t));
  };
  for (const std::string& c : CoverData) text(c);
  // The current item's rows stand in its slots as StoreItemRows puts them.
  std::vector<int> working(static_cast<size_t>(std::max(rowCount, 0)), -1);
  int k = 0;
  for (int slot : ItemSlots(currentItem)) {
    if (slot >= rowCount || k >= rowsInItem) break;
    working[static_cast<size_t>(slot)] = k++;
  }
  // The rows at an item's end that hold nothing but their key store nothing.
  std::vector<bool> keyOnly(working.size(), false);
  for (size_t item = 1; item < itemSlots_.size(); ++item) {
    const std::vector<int>& slots = itemSlots_[item];
    const bool current = static_cast<int>(item) == currentItem;
    int shown = 0;
    while (shown < static_cast<int>(slots.size()) && slots[static_cast<size_t>(shown)] < rowCount &&
           (!current || shown < rowsInItem))
      ++shown;
    const auto rowAt = [&](int at) -> const std::string& {
      return current ? WorkingRows[at] : RowSlots[slots[static_cast<size_t>(at)]];
    };
    const int trailing = TrailingKeyOnlyRows(shown, rowAt);
    for (int at = shown - trailing; at < shown; ++at) keyOnly[static_cast<size_t>(slots[static_cast<size_t>(at)])] = true;
  }
  if (slotHashes_.size() < static_cast<size_t>(std::max(rowCount, 0))) slotHashes_.resize(static_cast<size_t>(rowCount));
  for (int i = 0; i < rowCount; ++i) {
    if (keyOnly[static_cast<size_t>(i)]) continue;
    const int n = working[static_cast<size_t>(i)];
    const RowArray& from = n >= 0 ? WorkingRows : RowSlots;
    const int at = n >= 0 ? n : i;
    // An entry's stamp moves with each write, and no two entries share one: a
    // row whose stamp is the one hashed last reads as it did then.
    const uint64_t stamp = from.Stamp(at);
    if (stamp == 0) continue;  // never written: a blank row, no row of an item
    SlotHash& cached = slotHashes_[static_cast<size_t>(i)];
    if (cached.stamp != stamp) {
      const std::string& row = from[at];
      cached = {stamp, SlotItemOf(row) == 0 ? 0 : std::hash<std::string_view>{}(row) | 1};
    }
    if (cached.hash == 0) continue;
    mix(static_cast<uint64_t>(i));
    mix(cached.hash);
  }
  return h;
}

void CDovDoc::Load(ArchiveReader& r) {
  estimateGlobals.CurrentDovDoc = this;
  openCancelled_ = false;
  // A limit met anywhere in the open (the rows read, the recalculation walking
  // the items) is reported once.
  struct OpeningScope {
    CDovDoc& doc;
    explicit OpeningScope(CDovDoc& d) : doc(d) { doc.opening_ = true, doc.limitReported_ = false; }
    ~OpeningScope() { doc.opening_ = false; }
  } opening(*this);
  ClearRows();

  int32_t n = 0;
  if (!r.ReadInt32(n)) return;
  if (n < 0) {
    r.FailFormat();
    return;
  }
  std::array<std::string, kCoverCount> cover;
  for (std::string& s : cover)
    if (!r.ReadString(s)) return;

  // Rows are kept as read (older layouts differ in length) until converted.
  // Rows reading item 0 are free slots of the writer and are dropped; past the
  // 9,999 rows a document holds nothing is kept, and the index rebuild reports the
  // cut: the file read is then not the document's to write.
  std::vector<std::string> kept;
  bool overflow = false;
  std::string row;
  for (int32_t i = 0; i < n; ++i) {
    if (!r.ReadString(row)) return;
    const int item = SlotItemOf(row);
    if (item == 0) continue;
    // No estimate has items past the item limit: the file is damaged.
    if (item > kMaxItems) {
      r.FailFormat(msg::kItemPastLimit);
      return;
    }
    if (static_cast<int>(kept.size()) < kUsableSlots) {
      kept.push_back(std::move(row));
      row = std::string();
    } else {
      overflow = true;
    }
  }

  if (!kept.empty()) {
    size_t length = kept.front().size();
    if (length != kRowSize) {
      const Message& question = length < kRowSize ? msg::kOldShortLayout : msg::kOldLongLayout;
      if (MessageBox(question, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk ||
          MessageBox(msg::kIrreversible, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk) {
        // Declined: nothing opens, the file stays as it is.
        openCancelled_ = true;
        DeleteContents();
        MessageBox(msg::kNotOpened, Buttons::kOk, Icon::kInformation);
        return;
      }
      // Converted, it is saved under another name: the file read stays as it is.
      DisownPath();
      // The whole conversion happens on this open, so the file saved from it reads
      // back unchanged: lengths first (also rows of other lengths in a mixed file),
      // then the alignment.
      PadRowsToWidth(kept);
    } else {
      // A file of full rows is not of an older layout: a longer row among them is
      // read as far as a row goes, nothing in it moved, and the file, read in
      // part, stays as it is.
      bool longer = false;
      for (std::string& k : kept) {
        longer = longer || k.size() > kRowSize;
        RowRecord::Fit(k);
      }
      if (longer) DisownPath();
    }
    ShiftOldFields(kept);
  }

  CoverData = std::move(cover);
  rowCount = 0;
  for (std::string& k : kept) RowSlots.Set(rowCount++, std::move(k));
  if (overflow) {
    rowCount = kUsableSlots + 1;  // more than a document holds: the rebuild reports it
    DisownPath();
  }
  RebuildRowIndex();
  // While a file of the chain is unread, the rows that need it keep their figures.
  if (!labourListRead.Read() || !settingsRead.Read())
    for (int i = 0; i < rowCount; ++i) heldRows.Add(RowSlots[i]);
  currentItem = 1;
  LoadItemRows();
  firstVisibleRow = 0;
  currentScreenRow = 1;
  treeRebuild = 1;
  // Figures stored stale (an older save, another program) are recalculated
  // here: the document then differs from its file, and closing it asks.
  const std::optional<uint64_t> asRead = StoredFingerprint();
  if (DovGridLink* grid = Grid()) grid->RecalcAllAfterLoad();
  staleAtOpen_ = StoredFingerprint() != asRead;
  UpdateAllViews(nullptr);
}

// ---------------------------------------------------------------------------
// Older layouts

void CDovDoc::PadRowsToWidth(std::vector<std::string>& rows) {
  for (std::string& row : rows) {
    if (row.size() > kRowSize) {
      // The longer layout: 8 characters at 252-259 go, then everything past 1350.
      if (row.size() >= 260) row.erase(252, 8);
    }
    RowRecord::Fit(row);
  }
}

void CDovDoc::ShiftOldFields(std::vector<std::string>& rows) {
  for (std::string& row : rows) RowRecord::ConvertOlderAlignment(row);
}

// ---------------------------------------------------------------------------
// Framework steps

bool CDovDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  estimateGlobals.CurrentDovDoc = this;
  ClearRows();
  RebuildRowIndex();
  LoadItemRows();
  if (DovGridLink* grid = Grid()) grid->LoadRowBuffer();
  return true;
}

bool CDovDoc::OnOpenDocument(const std::string& path) {
  openCancelled_ = false;
  staleAtOpen_ = false;
  bool ok = CDocument::OnOpenDocument(path) && !openCancelled_;
  if (!ok) {
    openFailed_ = true;
    DeleteContents();
    SetModifiedFlag(false);
  } else if (staleAtOpen_) {
    SetModifiedFlag(true);
  }
  return ok;
}

bool CDovDoc::SaveModified() {
  CommitPendingEdits();
  if (PutBackMovedRowsOf(RangeSelect.moved, this)) {
    RangeSelect.PendingCommand[RangeSelection::kGyouCopy] = 0;
    estimateGlobals.copiedRowsReady = false;
  }
  return CDocument::SaveModified();
}

void CDovDoc::OnCloseDocument() {
  ForgetMovedRowsOf(RangeSelect.moved, this);
  if (!openFailed_ && !ClosingAfterFailedOpen()) WriteBackup();
  Unregister();
  CDocument::OnCloseDocument();
}

// ---------------------------------------------------------------------------
// Backup copy

std::string CDovDoc::BackupPath(const std::string& documentPath) {
  if (documentPath.empty()) return UserFolder() + "BkUp.DOV";
  size_t slash = documentPath.find_last_of('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = documentPath.find_last_of('.');
  // A name too long for the file system with "BkUp" in it is cut before it.
  if (dot == std::string::npos || dot < nameStart || dot == nameStart) return PathWithinNameLimit(documentPath, "BkUp");
  return PathWithinNameLimit(documentPath.substr(0, dot), "BkUp" + documentPath.substr(dot));
}

bool CDovDoc::WriteBackup() {
  const std::string path = BackupPath(GetPathName());
  // A backup name that is a file a window has open (the user recovering from the
  // backup), or the document's own file under a link, is left as it is, unsaid.
  if (!BackupFileFree(path, *this)) return false;
  for (CView* v : Views())
    if (auto* grid = dynamic_cast<DovGridLink*>(v)) grid->StoreHeldEditAsTyped();
  StoreItemRows();
  // Streamed to the file: closing a large estimate needs no second copy of it.
  AtomicFileWriter file(path);
  ArchiveWriter w([&file](std::string_view piece) { return file.Write(piece); });
  Store(w, Write::kBackup);
  if (w.Finish() && file.Commit()) return true;
  if (!backupFailureReported_) {
    backupFailureReported_ = true;
    MessageBox(afxmsg::FileFailure(msg::kBackupFailed, path, LastFileError()), Buttons::kOk, Icon::kWarning);
  }
  return false;
}

}  // namespace dov
