// MstDoc, the master price book: up to 30,000 rows in numbered categories. The
// master grid edits one category at a time through the working list
// CategoryRows; the document moves rows between the row store and that list,
// keeps a one-level undo copy of the rows, and reads its own labour-rate list and
// settings record, with which master rows compute their composite unit prices.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calc/held_rows.h"
#include "estimate/row_record.h"
#include "estimate/row_store.h"
#include "master/mst_file.h"
#include "platform/document.h"

namespace dov {

class MstDoc;
class CMstView;
class CMstTree;

// What the master document asks of its grid (CMstView implements it).
class MstGridLink {
 public:
  virtual ~MstGridLink() = default;
  virtual void LoadRowBuffer() = 0;
  virtual void RecalcRow() = 0;
  virtual void StoreRowBuffer() = 0;
  // The document's figures changed under the grid (it settled itself): the grid
  // shows them, its buffer holding the row as it now reads.
  virtual void ShowSettledFigures() {}
};

// The program-wide master pointers.
struct MasterGlobals {
  // The master created or labelled last; none once no master is open.
  MstDoc* CurrentMstDoc = nullptr;
  // The master grid and tree constructed last; none once no master is open.
  CMstView* CurrentMstView = nullptr;
  CMstTree* CurrentMstTree = nullptr;
  // Those alive, oldest first: the current one, when it goes (closed, or a master
  // that failed to open), hands over to the newest one left, so the master left
  // open stays the one searched and used.
  std::vector<MstDoc*> openDocs;
  std::vector<CMstView*> openViews;
  std::vector<CMstTree*> openTrees;

  static void Reset();
};
extern MasterGlobals masterGlobals;

class MstDoc : public CDocument {
 public:
  static constexpr int kMaxRows = 30000;
  static constexpr int kMaxCategoryRows = 10000;
  static constexpr int kRowLength = 1350;
  static constexpr int kSupplyOffset = 264;
  static constexpr int kLabourRecordLength = 45;
  static constexpr int kSettingsLength = 1024;
  static constexpr int kMaxLabourLines = 100;
  static constexpr int kLabelEntries = 1000;
  // A TreeLabels entry of this length is a group heading (備考１); a category's
  // label is longer.
  static constexpr int kTreeHeadingLength = 30;
  static constexpr int kCursorSlots = 7;

  MstDoc();
  ~MstDoc() override;
  MstDoc(const MstDoc&) = delete;
  MstDoc& operator=(const MstDoc&) = delete;

  // Framework overrides.
  void Serialize(CArchive& ar) override;
  uint64_t MaxFileBytes() const override { return kMaxMasterFileBytes; }
  // The rows a save writes: the current category's working list in its slots.
  std::optional<uint64_t> StoredFingerprint() const override;
  bool OnNewDocument() override;
  void OnCloseDocument() override;
  // Rows a move took out of this document and never pasted go back into it
  // before the save question.
  bool SaveModified() override;

  // The grid of this document, or none.
  MstGridLink* Grid() const;
  // Every row's composite unit price as the row's calculation makes it, without a
  // message or a dialog; the grids show the figures. Every save does it before
  // writing, so that no master file holds figures its rows do not give. The rows
  // are first made what the file will hold and the next open read: short ones
  // padded, older-aligned ones moved when that open would move them.
  void Settle();

  void DecodeSettings();
  // The index from the row texts. A slot claimed to show the current category
  // while it is empty keeps its claim, so that what is typed there has a slot.
  void RebuildRowIndex();
  // Loads CurCategory's rows into the working list. An empty category gets a
  // blank row and, with claimSlot, a slot for it (a full master says so once
  // until a slot is had again); the trees, only reading, claim none.
  void LoadCategoryRows(bool claimSlot = true);
  // The working list back over the category's slots. The blank row an empty
  // category is shown with is no row of the user's: its slot stays unwritten
  // (and out of the file) until the row is typed into or the category gets
  // another row, unless keepEmpty (the category is one the user's command made:
  // 新分類追加, 項目挿入, a new number in 分類移動).
  void StoreCategoryRows(bool keepEmpty = false);
  void CollectFirstRows();
  // Claims the first free slot for CurCategory; false (after the message) when
  // every slot is in use.
  bool AllocRowSlot();
  // The same without the message.
  bool ClaimRowSlot();
  std::string GetCurrentRow() const;
  void PutCurrentRow(const std::string& text);
  void InsertCategory();
  void DeleteCategory();
  void SaveUndo();
  void RestoreUndo();
  void ClearCategoryRows();
  void ClearRows();
  void ClearUndo();
  // The undo copy and the one before it change places (CDovDoc::SwapPriorUndo).
  void SwapPriorUndo();
  void InitEmptyMaster();
  void MakeBlankRow();
  void StampRowKey();
  void BlankRowBuffer();
  void MakeCurrent();
  // The tree's label of a category and its group heading (備考１ when it holds
  // more than blanks), from the category's row 1.
  static std::string TreeLabelOf(std::string_view row1);
  static std::optional<std::string> TreeHeadingOf(std::string_view row1);
  // The label and heading of category c in TreeLabels from its row 1 as it
  // stands (a heading typed or blanked added or taken out of the list); nothing
  // when the list does not hold the category.
  void RefreshTreeLabel(int category, std::string_view row1);
  // The load-time conversions of older master files.
  void ShiftOldFields();
  void PadRowsToWidth();
  // Hand the current row to the current estimate (insert, or merge its reference
  // and rate fields). False when there is no current estimate.
  bool TransferRow();
  bool TransferRowPartial();
  // The current row as handed over, 1350 characters; empty when the cursor is on
  // the blank line after the category's rows or the row holds nothing but its key
  // (an empty category's): nothing is handed over then.
  std::string TransferText() const;

  // A blank row of the current category and row (補給 "  1.0").
  std::string BlankRowText() const;
  // Writes a row as the grid or the calculation gives it (full width) over a row
  // of the document; a longer row (an older file's, its conversion declined)
  // keeps what lies past the width, which no buffer holds. False when nothing
  // changed.
  static bool PutRowText(std::string& row, const std::string& text);

  std::vector<int> RowCategory = std::vector<int>(kMaxRows, 0);
  std::vector<int> RowCategoryUndo = std::vector<int>(kMaxRows, 0);
  int categoryScratch = 0;
  std::string RowBuffer = std::string(kRowLength, ' ');
  TextSlots Rows{kMaxRows, " "};
  TextSlots CategoryRows{kMaxCategoryRows, " "};
  TextSlots UndoRows{kMaxRows, " "};
  // The undo copy before it (SwapPriorUndo).
  std::vector<int> PriorRowCategoryUndo = std::vector<int>(kMaxRows, 0);
  TextSlots PriorUndoRows{kMaxRows, " "};
  int PriorRowCountUndo = 0, PriorCategoryRowCountUndo = 0;
  std::string SettingsPath;
  std::string LabourPath;
  std::string MasterName;
  std::string CopySourcePath;
  int RowCount = 1;
  int RowCountUndo = 0;
  int RangeFrom = 0, RangeTo = 0;
  int CurCategory = 1;
  int labelCategory = 1;  // category restored after the label builds
  int MaxCategory = 1;
  int CategoryRowCount = 1;
  int CategoryRowCountUndo = 0;
  int undoCount = 0;  // undo copies taken, so a view knows whether the last was its own
  int CurRow = 1;
  int ScreenRow = 1;
  int ScrollOffset = 0;
  int FirstScrollField = 19;
  int HScrollPos = 0;
  int LabourCount = 0;
  std::vector<std::string> LabourLines = std::vector<std::string>(kMaxLabourLines);
  // Whether the labour-rate list or the settings file could not be read when the
  // master was made; the rows as read, which then keep the figures their file holds.
  bool labourUnread = false, settingsUnread = false;
  HeldRows heldRows;
  bool KeepsFiguresOf(const std::string& row) const { return heldRows.Holds(row, labourUnread, settingsUnread); }
  std::string SettingsImage = std::string(kSettingsLength, ' ');
  std::vector<std::string> TreeLabels = std::vector<std::string>(kLabelEntries, " ");
  std::vector<std::string> CategoryList = std::vector<std::string>(kLabelEntries, " ");
  std::string SelectRootText;
  int HeadingCount = 0;
  bool loadFullReported_ = false;  // a load met a full master and said so
  // The EnzanCodeSet in the order of the settings record's columns 0, 4, ... 96.
  std::array<int, 25> enzanCodes{};
  int MarumeDigits = 0;
  int CompositeRounding = 0;
  int CalcMode = 0;
  int TreeDirty = 0;

  // The operation-class codes the master itself uses.
  int HyousiTotalCode() const { return enzanCodes[7]; }
  int MiddleTotalCode() const { return enzanCodes[8]; }
  int SubtotalCode() const { return enzanCodes[9]; }

 private:
  void ReadLabourAndSettings();
  // Writes category c over characters 0-3 of row, its row number kept.
  static void MoveToCategory(std::string& row, int category);
};

}  // namespace dov
