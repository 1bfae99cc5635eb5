// CTotalDoc, the totals document: every line of one totals table in numbered
// categories (分類), the working list of the category the grid shows, the category
// names the tree shows, the labour-rate list and settings codes it was made with,
// and the totals file (*.TTL): a 32-bit line count and the lines as archive strings,
// the last one the free line that says the rows carry their marks.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "estimate/grid/grid_access.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/document.h"
#include "totals/total_amounts.h"

namespace dov {

class CTotalDoc;
class CTotalView;

// The program-wide state of the totals documents.
struct TotalDocGlobals {
  // The totals document last made current; none after any totals document closes.
  CTotalDoc* CurrentTotalDoc = nullptr;

  static void Reset();
};
extern TotalDocGlobals totalDocGlobals;

// What a totals document needs of the grid of its own window.
class TotalGridLink {
 public:
  virtual ~TotalGridLink() = default;
  virtual void LoadRowBuffer() = 0;
  // The document's figures were settled: the grid shows them.
  virtual void ShowSettledFigures() {}
  // A number is being typed in the grid (calculated when it is entered).
  virtual bool TypingNumber() const { return false; }
  // The row of the current category the user is typing into in the grid (any
  // field), 0 for none: what it will read is not known until the row is left.
  virtual int TypingRow() const { return 0; }
};

class CTotalDoc : public CDocument, public GridDocAccess {
 public:
  static constexpr int kLineSlots = 30000;
  static constexpr int kCategoryRows = 10000;
  static constexpr int kNameEntries = 1000;
  static constexpr int kNameRecordLength = 92;
  static constexpr int kCursorSlots = 6;
  static constexpr int kUnnumbered = 999;  // lines of the category without a number
  // What this version writes as a totals file's last line, a free line (no
  // category number) that an earlier version reads past and keeps: the rows of
  // the file carry their marks, so a category without a subtotal mark has none.
  // A file without it and without any mark is an earlier version's, whose
  // categories each sum into their last row.
  static constexpr std::string_view kMarksLine = "        TOTAL MARKS 1";
  // The most a totals file holds: a line for each slot, and the marks line.
  static constexpr uint64_t kMaxFileBytes = RowRecord::FileMaxBytes(kLineSlots + 1);

  CTotalDoc();
  ~CTotalDoc() override;
  CTotalDoc(const CTotalDoc&) = delete;
  CTotalDoc& operator=(const CTotalDoc&) = delete;

  // --- framework steps
  bool OnNewDocument() override;
  void OnCloseDocument() override;
  void Serialize(CArchive& ar) override;
  // The lines a save writes (the working list in its category's slots), as they
  // stand.
  std::optional<uint64_t> StoredFingerprint() const override;
  uint64_t MaxFileBytes() const override { return kMaxFileBytes; }
  void MakeCurrent();

  // --- the figures
  // A totals document adds up at every moment: every category whose lines
  // changed since the last settle is recomputed (its rows' amounts, its subtotal
  // row the 小計), and each summary row of category 1 follows the sums of the
  // category of its identity, its subtotal row the grand total (SettleCategoryRows);
  // a category without a mark is tied first (TieCategories).
  // It runs after every input that
  // changed the document and before every write (save, print, text, workbook), so
  // that what is written is what a recomputation keeps; a write decides the role
  // of a row still being typed, as a reopen would. Quiet: amounts that do not
  // fit are blanked without a message (a save).
  void Settle(bool quiet = false);
  // The same, but the ties of a row being typed wait for its typing to end (as
  // after an input): for what is not written anywhere (the category names).
  void SettleHoldingTyped() { SettleLines(false, true); }
  // After an input; a number being typed is settled once it is entered, and the
  // ties of a row being typed once its typing ends (the row left).
  void AfterContentsChanged() override;
  // After any input, changed or not: a settle put off while a number or a row
  // was being typed is made once that typing ended.
  void SettleOwed();

  // --- settings
  void DecodeSettings();
  // Operation classes of a row's 分類ＮＯ (an unset code matches nothing).
  bool IsDroppedClass(int rowClass) const;
  bool IsAmountMergedClass(int rowClass) const;
  bool IsTotalClass(int rowClass) const;

  // --- lines and categories
  // claimFreeFirst: a free slot 0 becomes the blank first row of category 1 (as a
  // file is loaded); the category commands renumber without it.
  void IndexCategories(bool claimFreeFirst = true);
  void LoadCategoryRows();
  void StoreCategoryRows();
  void ClearCategoryRows();
  void ClearLines();
  // The first free slot for the current category; false (after a message) when full.
  bool AllocRowSlot() override;
  std::string GetCategoryRow() const;
  void PutCategoryRow(const std::string& text);
  // Line slot currentRow (an absolute index).
  std::string GetLine() const;
  void InsertCategory();
  // Deletes the current category and its summary row in category 1, keeping what
  // was there for UndoRemoval.
  void DeleteCategory();
  // The lines as they stand, with the cursor when `withCursor` (else 元に戻す
  // shows the top of the category): what 元に戻す right after a deletion puts back.
  struct Removal {
    std::vector<std::string> lines;
    std::vector<int> identities;
    int lineCount = 1;
    int category = 1;
    bool withCursor = false;
    int row = 1, firstVisibleRow = 0, screenRow = 1;
  };
  Removal Snapshot(bool withCursor) const;
  // A deletion that takes a category out of 計 (項目削除, 行削除 of its summary
  // row, its 小計 or 計), about to be made: what is there now is the change
  // 元に戻す takes back, under the one rule of every document (a later step that
  // stores something new ends it, one that stores nothing new does not).
  struct RemovalChange : UndoableChange {
    explicit RemovalChange(Removal r) : before(std::move(r)) {}
    Removal before;
  };
  void NoteRemoval(Removal before) { NoteUndoableChange(std::make_unique<RemovalChange>(std::move(before))); }
  // Whether 元に戻す puts back such a deletion: it is the change to take back.
  bool CanUndoRemoval();
  // Puts the lines back as they were before it and shows them (the cursor as it
  // was, when kept); true when the cursor was kept.
  bool UndoRemoval();
  // The category whose figures row r of category 1 (the current one) carries as
  // its summary row; 0 when it is none.
  int SummarizedCategory(int r) const;
  // Whether row r of the current category is its subtotal row (計 in category 1).
  bool IsSubtotalRow(int r) const;
  // The identity of category c (the class its rows came from); 0: none, as for
  // category 1 and any category the user made.
  int CategoryIdentity(int c) const;
  // 30 blanks, then FieldLength characters from FieldStart of name entry FieldRecord.
  void FormatCategoryField();

  // Replaces every line by `lines` (slots 0 upward) and shows category 1.
  void ReplaceLines(std::vector<std::string> lines);
  // The figures of what the grid changed settled at once (a number entered), the
  // ties left to the settle after the input.
  void SettleFiguresNow();
  // The whole document as the totals file's bytes (the working list stored first).
  std::string FileBytes();

  // --- GridDocAccess
  int& CurrentRow() override { return currentRow; }
  int& RowsInItem() override { return rowsInCategory; }
  int& FirstVisibleRow() override { return firstVisibleRow; }
  int& CurrentScreenRow() override { return currentScreenRow; }
  int& CurrentItem() override { return currentCategory; }
  int& HScrollColumns() override { return hScrollColumns; }
  int& HScrollFirstField() override { return hScrollFirstField; }
  std::string Row(int n) override;
  void PutRow(int n, const std::string& text) override;

  // Line slot i as stored ("" past the lines in use read as a free line " ").
  const std::string& Line(int i) const;
  int LineCount() const { return lineCount; }
  // The grid of this document's window, if any.
  TotalGridLink* Grid() const;

  // --- data
  std::vector<int> CategoryIndex;               // kLineSlots entries; 0: free
  std::vector<std::string> CategoryRows;        // the working list (grows as used)
  std::array<std::string, 25> TotalStringTable;
  std::vector<std::string> CategoryNameList;    // kNameEntries records
  std::vector<std::string> LabourLines;         // up to 100 labour-rate lines
  int LabourCount = 0;
  std::string SettingsImage;
  std::string labourListPath;
  std::string settingsPath;
  EnzanCodes EnzanCodeSet;
  int MarumeDigits = 0;
  int CalcMode = 0;
  int CompositeRounding = 0;

  std::string FieldBuffer;
  int FieldRecord = 0, FieldStart = 0, FieldLength = 0;

  int lineCount = 1;
  int currentCategory = 1;
  int savedCategory = 1;
  int namesCategory = 1;
  int categoryCount = 1;
  int rowsInCategory = 1;
  int currentRow = 1;
  int hScrollFirstField = 19;
  int hScrollColumns = 0;
  int firstVisibleRow = 0;
  int currentScreenRow = 1;
  int needsRecalc = 0;
  int treeRebuild = 0;

 private:
  // A set of line slots (or working-list entries) in the order they were added.
  struct SlotSet {
    std::vector<char> has;
    std::vector<int> list;
    void Add(int i);
    bool Has(int i) const { return i >= 0 && static_cast<size_t>(i) < has.size() && has[static_cast<size_t>(i)]; }
    void Clear();
    bool empty() const { return list.empty(); }
  };
  // What the settle and the ties read of a line, kept until the line is written.
  struct LineFacts {
    bool known = false;
    TotalMark mark;
    bool totalClass = false;     // of a total class: no sum takes it in
    bool readsSubtotal = false;  // its 品名 reads 小計 or 計
    bool holdsPrice = false;     // a unit price of its own
    double upper = 0, lower = 0;  // its amounts
    uint64_t hash = 0;           // of the line as a save writes it
    // Read when a tie asks (rows of category 1): what the user types of it, and
    // the key it reads as a summary row by.
    bool tieKnown = false;
    size_t body = 0;
    std::string key;
  };
  // The role a settle last gave a line, and the sums it wrote into it: a line
  // written since, or whose role changed, is settled again; any other is as a
  // full recomputation leaves it.
  struct Role {
    char kind = 0;  // 0: none yet; 'O' its own figures, 'S' a subtotal, 'Y' a summary row
    double upper = 0, lower = 0;
    bool operator==(const Role&) const = default;
  };

  void LoadSettingsFiles();
  const LineFacts& Facts(int slot) const;
  const LineFacts& TieFacts(int slot) const;
  // The line slots of each category 1 .. categoryCount, in slot order (kept until
  // a slot changes category).
  const std::vector<std::vector<int>>& CategorySlots() const;
  // The category of slot i becomes c.
  void SetIndex(int i, int c);
  // Each category's identity from the marks of its lines (the first line of it
  // carrying one not taken by an earlier category).
  void ReadIdentities();
  // The one rule that ties a category carrying no mark to its figures: see
  // total_doc.cpp. `only`: the categories an input changed (all when none);
  // asRead: the lines stand as a file without any marks holds them; typedSlot:
  // the line being typed (-1: none). Returns the categories whose marks it set.
  std::set<int> TieCategories(const std::vector<std::vector<int>>& slots, const std::set<int>* only, bool asRead,
                              int typedSlot);
  // As a file is read: TieCategories over every category (as an earlier version's
  // lines stand when the file has neither the marks line nor any mark), the
  // identities written as the settle keeps them.
  void TieAsRead(bool marksLine);
  // Notes what the rows of category 1 read now (the row being typed at heldSlot
  // keeps what it read before), so that the next tie knows the rows typed since.
  void RecordTypedBodies(int heldSlot);
  // Which rows of category 1 (its slots) read what no row read at the last record:
  // the rows the user typed since.
  std::vector<bool> TypedRows(const std::vector<int>& first) const;
  // The line slot of the row a window of this document is typing into; -1: none.
  int TypedSlot(const std::vector<std::vector<int>>& slots) const;
  // Settles, holding back the ties of a row being typed when holdTyped.
  void SettleLines(bool quiet, bool holdTyped);
  // Brings the figures of every category whose lines were written since the last
  // settle (and of those in `also`) to what a recomputation of the whole document
  // gives, working only on the lines written since or whose role changed: each
  // category's rows and 小計, and category 1's summary rows following the sums.
  // True when it wrote a line.
  bool SettleFigures(bool quiet, const std::set<int>& also);
  // One category's figures by its rows' roles (summary rows following `follow`);
  // its sums into `sum`. True when it wrote a line.
  bool SettleCategory(int c, const std::vector<int>& slots, const std::map<int, CategorySum>* follow, bool quiet,
                      CategorySum& sum);
  // After a settle: the lines it wrote into the working list, every grid told.
  void ShowSettled(bool wrote);
#ifndef NDEBUG
  // What the settle left is what a recomputation of every line gives.
  void CheckSettled() const;
#endif
  // A grid of the document is typing a number (its calculation comes when it is entered).
  bool TypingNumber() const;
  // Gives category c's lines its identity: lines carrying another one take it, and
  // the first line takes it when none carries it.
  void KeepIdentity(int c, const std::vector<int>& slots);
  // Removes the summary row of `identity` from category 1.
  void RemoveSummaryRow(int identity);
  // settled: written by a settle (its figures as a recomputation leaves them).
  void SetLine(int i, std::string text, bool settled = false);
  void MarkChanged(int category);
  // Every line's figures and what category 1 reads are to be looked at anew.
  void LinesReplaced();
  // Writes the current category's rows into its slots (rekeyed to `category`).
  void RekeyCategoryRows(int category);

  std::vector<std::string> lines_;  // TotalLineStore, slots 0 .. lineCount-1
  mutable std::vector<LineFacts> facts_;  // by slot
  mutable std::vector<std::vector<int>> slots_;
  mutable bool slotsKnown_ = false;
  mutable int slotsCount_ = 0, slotsLines_ = 0;
  // The categories whose lines changed since the last settle (all of them after
  // the lines were replaced), and what the settle found of each category 2, 3, ...
  std::set<int> changed_;
  bool allChanged_ = true;
  std::map<int, CategorySum> sums_;
  // The lines written since the last settle of the figures (not by it) and their
  // categories; every line when figuresAll_.
  SlotSet written_;
  std::set<int> writtenCategories_;
  bool figuresAll_ = true;
  std::vector<Role> roles_;  // by slot
  std::map<int, CategorySum> followed_;  // what category 1's summary rows followed
  SlotSet settledNow_;  // the lines the settle under way wrote
  std::vector<int> identities_;  // by category number
  // What each row of category 1 read at the last settle (by slot), how many rows
  // read each, and the lines to read again at the next record (every line when
  // recordAll_): see RecordTypedBodies.
  std::map<int, size_t> bodies_;
  std::map<size_t, int> bodyCounts_;
  SlotSet recordDue_;
  bool recordAll_ = true;
  // The slots the working list was loaded from (entry j: slot j), the entries
  // written since (PutRow) and whether all must be stored as the slots now stand.
  std::vector<int> workingSlots_;
  SlotSet workingWritten_;
  bool workingAll_ = true;
  // The line whose ties wait for its typing to end (-1: none), and its category.
  int heldSlot_ = -1;
  int heldCategory_ = 0;
  // A settle was put off while a number was being typed.
  bool owed_ = false;
};

}  // namespace dov
