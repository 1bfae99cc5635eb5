// CTotalDoc, the totals document: every line of one totals table in numbered
// categories (分類), the working list of the category the grid shows, the category
// names the tree shows, the labour-rate list and settings codes it was made with,
// and the totals file (*.TTL): a 32-bit line count and the lines as archive strings.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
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
};

class CTotalDoc : public CDocument, public GridDocAccess {
 public:
  static constexpr int kLineSlots = 30000;
  static constexpr int kCategoryRows = 10000;
  static constexpr int kNameEntries = 1000;
  static constexpr int kNameRecordLength = 92;
  static constexpr int kCursorSlots = 6;
  static constexpr int kUnnumbered = 999;  // lines of the category without a number

  CTotalDoc();
  ~CTotalDoc() override;
  CTotalDoc(const CTotalDoc&) = delete;
  CTotalDoc& operator=(const CTotalDoc&) = delete;

  // --- framework steps
  bool OnNewDocument() override;
  void OnCloseDocument() override;
  void Serialize(CArchive& ar) override;
  // A line for each slot.
  uint64_t MaxFileBytes() const override { return RowRecord::FileMaxBytes(kLineSlots); }
  void MakeCurrent();

  // --- the figures
  // A totals document adds up at every moment: every category whose lines
  // changed since the last settle is recomputed (its rows' amounts, its subtotal
  // row the 小計), and each summary row of category 1 follows the sums of the
  // category of its identity, its subtotal row the grand total (SettleCategoryRows).
  // It runs after every input that
  // changed the document and before every write (save, print, text, workbook), so
  // that what is written is what a recomputation keeps. Quiet: amounts that do not
  // fit are blanked without a message (a save).
  void Settle(bool quiet = false);
  // After an input; a number being typed is settled once it is entered.
  void AfterContentsChanged() override;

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
  // was there for UndoDeleteCategory.
  void DeleteCategory();
  // Whether 元に戻す puts back a deleted category: nothing was edited since.
  bool CanUndoDeleteCategory() const { return deleteUndo_.has_value(); }
  // Puts the lines back as they were before the last DeleteCategory and shows it.
  void UndoDeleteCategory();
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
  // A file of an earlier version, without marks, marked as it was read: see
  // MarkEarlierTotals in total_doc.cpp.
  void MarkEarlierTotals();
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
  struct DeleteUndo {
    std::vector<std::string> lines;
    std::vector<int> identities;
    int lineCount = 1;
    int category = 1;
  };
  std::optional<DeleteUndo> deleteUndo_;
};

}  // namespace dov
