// CDovDoc, the estimate document: all rows of one estimate in row slots, the item
// numbering, the working list of the current item that the grid edits, a
// one-level undo copy, the cover-sheet strings, the settings loaded at creation
// and the cursor shared by its views. Also the estimate file (Serialize), the
// backup copy and the program-wide CurrentDovDoc / DovDocTable.
//
// Rows are RowRecord texts of exactly 1350 bytes. A row belongs to the item whose
// number stands in its characters 0-3; a slot whose row reads item 0 is free. The
// grid edits WorkingRows (row n of the current item at index n - 1) and the
// document copies that list back into the item's slots (StoreItemRows).
//
// Everything here is public so that the grid view, the calculation, the output
// and the settings dialogs can reach it, as they do through CurrentDovDoc.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calc/held_rows.h"
#include "estimate/row_record.h"
#include "estimate/row_store.h"
#include "estimate/settings_records.h"
#include "platform/document.h"
#include "platform/file_stamp.h"
#include "platform/message.h"
#include "platform/reset.h"

namespace dov {

class CDovView;

class CDovDoc;
struct SettleEngine;
struct SettleEngineDeleter {
  void operator()(SettleEngine* engine) const;
};

// What the document needs of its own grid view. CDovView implements it; the
// document finds it among its own views (never another estimate's grid).
class DovGridLink {
 public:
  virtual ~DovGridLink() = default;
  // Inserts a blank row at the cursor and moves the cursor onto it, recalculating
  // the item; false when the grid refused (the item already has 9,999 rows).
  virtual bool InsertRowAndRecalc() = 0;
  // Merges the reference and rate fields of the document's MasterRowText into the
  // current row and opens the row detail (the master's partial transfer); false,
  // after saying why, when the row is one the calculation writes (a total, a
  // heading, an expense or the tax), which keeps its kind.
  virtual bool ApplyTransferredDetail() = 0;
  // The grid took a row from the master: it shows the row, the caret on its 数量.
  virtual void ShowSentRow() {}
  // Recalculates the whole document after a file was loaded.
  virtual void RecalcAllAfterLoad() = 0;
  // Loads the current row into the view's row buffer.
  virtual void LoadRowBuffer() = 0;
  // Gives a row the document wrote into the current item the calculation Enter
  // gives it: the item recalculated and stored.
  virtual void RecalcWrittenRow() {}
  // The document's figures changed under the grid (it settled itself): the grid
  // shows them, its buffer holding the row as it now reads.
  virtual void ShowSettledFigures() {}
  // An edit the grid holds goes into the document as typed so far, uncalculated
  // and marked so that leaving it calculates it; nothing the grid shows or is
  // typing changes.
  virtual void StoreHeldEditAsTyped() {}
};

// Positions of the 18 cover-sheet strings, in file order.
enum CoverIndex : int {
  kCoverName1,      // 名称1 (50)
  kCoverName2,      // 名称2 (50)
  kCoverRecipient,  // 提出先 (50)
  kCoverGrandTotal, // the grand total of the 表紙計 row as text (12)
  kCoverRemarks,    // 備考 (50)
  kCoverPerson,     // 担当者 (20)
  kCoverEstimateNo, // 見積NO (6)
  kCoverMadeYear,   // 作成 年, 月, 日 (2 each, years of the Japanese era)
  kCoverMadeMonth,
  kCoverMadeDay,
  kCoverSentYear,   // 提出 年, 月, 日
  kCoverSentMonth,
  kCoverSentDay,
  kCoverDelivery,   // 納期 (30)
  kCoverPayment,    // 支払条件 (30)
  kCoverPlace,      // 納入場所 (30)
  kCoverHandover,   // 受渡場所 (30)
  kCoverValidity,   // 有効期限 (30)
  kCoverCount
};

class CDovDoc : public CDocument {
 public:
  // Capacities of the row store.
  static constexpr int kSlots = 10000;         // SlotItems, WorkingRows
  static constexpr int kRowSlots = 30000;      // RowSlots, RowsScratch, UndoRows
  static constexpr int kUsableSlots = 9999;    // slots 0..9998 hold the document's rows
  static constexpr int kTemplateRows = 10;
  static constexpr int kItemLists = 1000;      // ItemNames, RangeItemNames
  static constexpr int kMaxItems = 999;        // highest item number that can be created
  static constexpr int kCursorSlots = 10;

  // Construction registers the document (DovDocTable, CurrentDovDoc) and reads
  // the settings files named in the profile.
  CDovDoc();
  ~CDovDoc() override;
  CDovDoc(const CDovDoc&) = delete;
  CDovDoc& operator=(const CDovDoc&) = delete;

  // ---- Framework steps ----
  // A new, unnamed estimate: item 1 with one blank row.
  bool OnNewDocument() override;
  // Opens through Serialize; false (nothing opens) also when the user declined
  // converting an older layout.
  bool OnOpenDocument(const std::string& path) override;
  // Writes the backup copy, hands CurrentDovDoc on, leaves DovDocTable.
  void OnCloseDocument() override;
  // Rows a move took out of this document and never pasted go back into it
  // before the save question.
  bool SaveModified() override;
  // Stores or loads the estimate file: a 32-bit row count N, the 18 cover
  // strings, then row slots 0..N-1 as archive strings.
  void Serialize(CArchive& ar) override;
  // The count, the cover strings (each at most the archive's 16-bit length) and
  // a row for each slot.
  static constexpr uint64_t kMaxFileBytes = RowRecord::FileMaxBytes(kSlots, kCoverCount * (3 + 0xFFFEull));
  uint64_t MaxFileBytes() const override { return kMaxFileBytes; }
  // The rows a save writes (the current item's working rows in their slots) and
  // the cover data.
  std::optional<uint64_t> StoredFingerprint() const override;
  // Back to the state of a new document (rows and cover data; settings stay).
  void DeleteContents() override;

  // ---- Row store ----
  void RebuildRowIndex();   // SlotItems, rowCount, itemCount from the row texts
  void LoadItemRows();      // current item's rows into WorkingRows (an empty item gets a blank row 1)
  // WorkingRows back into the item's slots; item-0 rows free their slot. A row
  // unwritten on both sides since it was loaded or stored is not copied again.
  void StoreItemRows();
  // StoreItemRows for a caller that loads another item next: the rows written
  // move into their slots rather than being copied, and the working rows hold
  // leftovers until the next LoadItemRows (a StoreItemRows before it copies
  // none of them back).
  void UnloadItemRows();
  // The slots of an item in slot order (those at or past rowCount included).
  const std::vector<int>& ItemSlots(int item) const;
  void SaveUndo();          // rows 0..9999 into UndoRows
  void RestoreUndo();       // and back (the view keeps the counters)
  void ClearItemRows();     // WorkingRows all blank
  void ClearRows();         // RowSlots 0..9999 all blank
  void ClearUndo();         // UndoRows all blank
  // The undo copy and the one before it change places: a row command keeps the
  // copy of the command before while its own may change nothing, and gives it
  // back when it did not.
  void SwapPriorUndo();
  // Gives a free slot (0..9998) to the current item; false with the limit message
  // when none is left.
  bool AllocRowSlot();
  std::string GetCurrentRow() const;          // WorkingRows[currentRow - 1]
  void PutCurrentRow(const std::string& text);  // ... = text, document modified
  // A new empty item at the current number, later items one up. False with a
  // message when that would make more than kMaxItems items.
  bool InsertItem();
  // The current item's rows go, later items one down.
  void DeleteItem();
  // True when `newItemCount` items are allowed; otherwise shows the item-limit
  // message. For every command that creates an item.
  bool CheckItemLimit(int newItemCount);
  // 1350 blanks, "%04d" item and row in 0-7, "  1.0" (補給) at 264.
  std::string MakeBlankRow(int item, int row) const;
  std::string MakeBlankRow() const { return MakeBlankRow(currentItem, currentRow); }
  // Current item and row "%04d" into characters 0-7 of rowBuffer.
  void StampRowKey();
  // The item number a row's characters 0-3 read: blanks skipped, digits up to the
  // first non-digit, 0 for none (a free row).
  static int SlotItemOf(const std::string& row);

  // ---- Master hand-over (the master fills MasterRowText, then calls one) ----
  // Each goes through `grid`, a grid of this document (the window the row is sent
  // to; none: the document's first grid), which then shows the row.
  // 転送: a new row at the cursor, filled from MasterRowText. False when there is
  // no grid or it refused the row.
  bool InsertMasterRow(DovGridLink* grid = nullptr);
  // 部分転送: the grid merges MasterRowText's reference and rate fields into its current row.
  void MergeMasterRow(DovGridLink* grid = nullptr);

  void MakeCurrent();  // CurrentDovDoc = this
  // The estimate whose window is in front; with none in front (a master's or a
  // totals window, or no window), CurrentDovDoc.
  static CDovDoc* Front();
  // Characters first .. first + count - 1 of ItemNames[index] (fewer when shorter).
  std::string GetItemNameField(int index, int first, int count) const;

  // ---- Settings files (read at construction; dialogs call the decoders again) ----
  void LoadSettingsFiles();  // the chain: labour list, settings, header form, cover form
  void DecodeSettings();     // settingsImage -> EnzanCodeSet ... (warns once on a faulty code)
  // The four files an estimate reads its settings from.
  enum class SettingsFile { kLabourList, kSettings, kHeaderForm, kCoverForm };
  // The path the document holds file under.
  const std::string& PathOf(SettingsFile file) const;
  // What another estimate holds of file: its path, contents and decoded values
  // (its decoder has warned already). True when the figures the document computes
  // with changed (the labour-rate lines, or the decoded settings).
  bool TakeSettingsFileOf(const CDovDoc& other, SettingsFile file);
  void DecodeHeaderForm();   // headerFormImage -> headerForm
  void DecodeCoverForm();    // coverFormImage -> coverForm

  // ---- The figures written ----
  // Brings the document to the figures a reopen computes (every item recalculated
  // from the last to the first, no message, no dialog) and has its grids show
  // them. Every save does it before writing; the outputs before reading the rows.
  // A document settled since its last change is left as it is.
  void Settle();
  // The document holds the figures a settle gives (a whole recalculation just ran
  // that neither said nor asked anything): the next write need not settle it.
  void MarkSettled();

  // ---- Estimate file helpers ----
  // Writes the backup copy (stem + "BkUp" + extension beside the estimate, or
  // "BkUp.DOV" in the user's folder for a never-saved one). False on failure,
  // which is reported once per document, and when the name is a file a window of
  // the program has open or the document's own file (BackupFileFree), which is
  // left as it is without a word. What is being typed goes in as typed so
  // far, settled on a copy: nothing on screen or in the typing changes.
  bool WriteBackup();
  // The backup path for a document path; a name too long for the file system
  // once "BkUp" is in it is cut before "BkUp" (and marked, see PathWithinNameLimit).
  static std::string BackupPath(const std::string& documentPath);
  // Older layouts, on rows as read: every row completed or cut to 1350 (a longer
  // row loses the 8 characters at 252-259 and everything from 1350 on).
  static void PadRowsToWidth(std::vector<std::string>& rows);
  // Rows of the earlier alignment of fields 31-34 move to the current one
  // (RowRecord::ConvertOlderAlignment).
  static void ShiftOldFields(std::vector<std::string>& rows);

  // The grid view of this document, or none.
  DovGridLink* Grid() const;
  // `grid` when it is one of this document's views; the first grid for none.
  DovGridLink* OwnGrid(DovGridLink* grid) const;

  // ======== Row store ========
  // Item of each slot 0..9999; 0 = free. Written only through the row store
  // methods, which keep ItemSlots in step.
  const std::array<int, kSlots>& SlotItems = slotItems_;
  RowArray RowSlots{kRowSlots};    // slots 0..9998 are the document's rows; above: a master read
  RowArray TemplateRows{kTemplateRows};  // generated-row templates from the master
  RowArray RowsScratch{kRowSlots};  // where RowSlots is parked during a master read
  RowArray WorkingRows{kSlots};     // current item's rows: row n at n - 1
  RowArray UndoRows{kRowSlots};     // undo copy; entries 0..9999 used
  RowArray PriorUndoRows{kRowSlots};  // the undo copy before it (SwapPriorUndo)
  int priorUndoRowCount = 0, priorUndoRowsInItem = 0;

  // ======== Counters and cursor ========
  int rowCount = 1;        // slots 0..rowCount-1 are scanned: the end of the used range
  int maxRows = kUsableSlots;
  int undoRowCount = 0;
  int currentItem = 1;     // 1-based
  int itemCount = 0;       // highest item number in the slots
  int rowsInItem = 1;      // rows of the current item in WorkingRows
  int undoRowsInItem = 0;
  int undoCount = 0;       // undo copies taken, so a view knows whether the last was its own
  int currentRow = 1;      // 1-based row of the current item
  int firstVisibleRow = 0;
  int currentScreenRow = 1;
  int hScrollFirstField = 0;
  int hScrollColumns = 0;
  const int rowLength = 1350;
  const int labourRecordLength = labour_line::kRecordLength;  // 45
  const int settingsLength = settings_record::kLength;        // 1024
  const int headerFormLength = header_form::kLength;          // 256
  const int coverFormLength = cover_form::kLength;            // 752
  int recalcNeeded = 0;    // 1 when rows changed since the last whole recalculation
  int treeRebuild = 0;     // 1 when the item tree must be refilled
  int docIndex = -1;       // entry in DovDocTable

  // ======== Strings ========
  std::string coverFormPath, headerFormPath, settingsPath, labourListPath;
  // What the document read of each of those files: their editors write over a
  // file changed since only when the user says so.
  FileStamp coverFormRead, headerFormRead, settingsRead, labourListRead;
  std::array<std::string, kCoverCount> CoverData;
  std::string& grandTotal = CoverData[kCoverGrandTotal];
  std::string grandTotalText;  // grandTotal with thousands separators
  std::string MasterRowText;   // a master row handed over by the master
  std::string rowBuffer;       // a working row (StampRowKey)
  std::string outputLine;      // the line being built by the output code
  std::string undoOwnerPath;   // document path when the undo copy was taken
  TextList ItemNames{kItemLists};       // entry i - 1 describes item i
  TextList RangeItemNames{kItemLists};  // the same for the category-range choice
  TextList labourLines{labour_line::kMaxLines};
  int labourCount = 0;
  // The rows as the open read them, while a file of the chain is unread.
  HeldRows heldRows;
  // Whether row keeps the figures its file holds (CalcDocument::Holds): the
  // labour-rate list or the settings record is unread and the row needs it.
  bool KeepsFiguresOf(const std::string& row) const {
    return heldRows.Holds(row, !labourListRead.Read(), !settingsRead.Read());
  }

  // ======== Settings images and decoded values ========
  std::string settingsImage;    // SettingsRecord, 1024 bytes
  std::string headerFormImage;  // HeaderFormRecord, 256 bytes
  std::string coverFormImage;   // CoverFormRecord, 752 bytes
  EnzanCodes EnzanCodeSet;      // unset (0) until a settings file is read
  int MarumeDigits = 0;
  int CalcMode = 0;
  int CompositeRounding = 0;
  HeaderForm headerForm;
  CoverForm coverForm;

 private:
  // Every write of the estimate file: the count, the cover strings and the kept
  // rows, with the figures a reopen computes. A save settles the document itself,
  // so that its windows show what the file holds; a backup settles a copy.
  enum class Write { kSave, kBackup };
  void Store(ArchiveWriter& w, Write kind);
  void Load(ArchiveReader& r);
  void ResetRows();  // fresh state: item 1 with one blank row
  void Unregister();

  // The limit messages (rows, items) through ReportLimit: while a file opens,
  // only the first is shown.
  void ReportLimit(const Message& message);
  void SetSlotItem(int slot, int item);  // slotItems_ and itemSlots_ together
  // StoreItemRows, moving the rows written rather than copying them.
  void StoreRows(bool move);

  std::array<int, kSlots> slotItems_{};
  std::vector<std::vector<int>> itemSlots_;  // item -> its slots, ascending
  // For each working row of linkedItem_, the stamps of its slot and of itself
  // when one was last copied into the other: equal stamps now mean equal texts
  // (or, once moved by UnloadItemRows, that the slot holds what the row held).
  struct RowLink {
    uint64_t slotStamp;
    uint64_t rowStamp;
    bool moved;
  };
  std::vector<RowLink> links_;
  int linkedItem_ = 0;
  bool opening_ = false;
  bool limitReported_ = false;
  bool openCancelled_ = false;  // the user declined converting an older layout
  bool openFailed_ = false;     // no backup for a document whose open failed
  bool staleAtOpen_ = false;    // the open's recalculation changed what a save writes
  // StoredFingerprint's hash of each slot's row, with the stamp of the entry it
  // was read from: a row not written since is not read again.
  struct SlotHash {
    uint64_t stamp = 0, hash = 0;
  };
  mutable std::vector<SlotHash> slotHashes_;
  bool backupFailureReported_ = false;
  bool registered_ = false;
  // The calculation that settles the document, kept between writes.
  std::unique_ptr<SettleEngine, SettleEngineDeleter> settler_;
  // What the figures of a settle follow from (the stored rows, the items, the
  // settings, the labour-rate lines, the grand total) as the document stood when
  // it was last settled; empty when it has not been since its contents were
  // replaced. While it holds, the document is settled.
  std::string SettleInputs();
  std::string settledFrom_;
};

// The program-wide state of the estimate subsystem: its documents, its grids and
// what the grids' row commands leave for a later Paste or Undo.
struct EstimateGlobals {
  // The estimate of the window the user activated last, set with CurrentDovView;
  // a command working on another estimate makes that one current meanwhile.
  CDovDoc* CurrentDovDoc = nullptr;
  // One entry per estimate document created in this run (99 to start with; the
  // table grows beyond that rather than refusing); entries are never reused.
  std::vector<CDovDoc*> DovDocTable = std::vector<CDovDoc*>(99, nullptr);
  int dovDocCounter = 0;  // entries handed out so far

  // The estimate grid of the window the user activated last, where rows from the
  // master go (CDovView::SendTarget); until one is activated, the one created last.
  CDovView* CurrentDovView = nullptr;
  // One entry per estimate grid created in this run (99 to start with; the table
  // grows past that rather than refusing); entries are never reused.
  std::vector<CDovView*> DovViewTable = std::vector<CDovView*>(99, nullptr);
  int dovViewCounter = 0;

  // 行複写 has put its chosen rows into DovRowClipboard, this many of them (a
  // later range selection may change RangeStartRow and RangeEndRow meanwhile).
  bool copiedRowsReady = false;
  int copiedRowCount = 0;
  // 単価ｺﾋﾟｰ's rows in DovRowClipboard, counted as they were put there.
  int priceRowCount = 0;

  static void Reset();
};
extern EstimateGlobals estimateGlobals;

}  // namespace dov
