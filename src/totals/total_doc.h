// CTotalDoc, the totals document: every line of one totals table in numbered
// categories (分類), the working list of the category the grid shows, the category
// names the tree shows, the labour-rate list and settings codes it was made with,
// and the totals file (*.TTL): a 32-bit line count and the lines as archive strings,
// the last one the free line that says the rows carry their marks.
#pragma once

#include <array>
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
  // The row of the current category whose text the user is typing in the grid,
  // 0 for none: what it will read is not known until the typing ends.
  virtual int TypingTextRow() const { return 0; }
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
  // that what is written is what a recomputation keeps. Quiet: amounts that do not
  // fit are blanked without a message (a save).
  void Settle(bool quiet = false);
  // After an input; a number being typed is settled once it is entered, and the
  // ties of a row whose text is being typed once its typing ends.
  void AfterContentsChanged() override;
  // After any input, changed or not: a settle put off while a number or a row's
  // text was being typed is made once that typing ended.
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
  void LoadSettingsFiles();
  // The line slots of each category 1 .. categoryCount, in slot order.
  std::vector<std::vector<int>> CategorySlots() const;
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
  // The line slot of the row a window of this document is typing text into; -1: none.
  int TypedSlot(const std::vector<std::vector<int>>& slots) const;
  // Settles, holding back the ties of a row being typed when holdTyped.
  void SettleLines(bool quiet, bool holdTyped);
  // A grid of the document is typing a number (its calculation comes when it is entered).
  bool TypingNumber() const;
  // Gives category c's rows its identity: rows carrying another one take it, and
  // the first row takes it when none carries it.
  void KeepIdentity(int c, std::vector<std::string>& rows) const;
  // Removes the summary row of `identity` from category 1.
  void RemoveSummaryRow(int identity);
  void SetLine(int i, std::string text);
  void MarkChanged(int category);
  // Writes the current category's rows into its slots (rekeyed to `category`).
  void RekeyCategoryRows(int category);

  std::vector<std::string> lines_;  // TotalLineStore, slots 0 .. lineCount-1
  // The categories whose lines changed since the last settle (all of them after
  // the lines were replaced), and what the settle found of each category 2, 3, ...
  std::set<int> changed_;
  bool allChanged_ = true;
  std::map<int, CategorySum> sums_;
  std::vector<int> identities_;  // by category number
  // What each row of category 1 read at the last settle (by slot): see RecordTypedBodies.
  std::map<int, size_t> bodies_;
  // The line whose ties wait for its typing to end (-1: none), and its category.
  int heldSlot_ = -1;
  int heldCategory_ = 0;
  // A settle was put off while a number was being typed.
  bool owed_ = false;
};

}  // namespace dov
