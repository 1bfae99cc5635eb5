#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "calc/dov_calc_document.h"
#include "calc/recalculator.h"
#include "estimate/doc_fixture.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number.h"

using namespace dov;
using namespace dovtest;

namespace {

std::string Row(int item, int rowNo, const std::string& name, size_t length = 1350) {
  std::string r(length, ' ');
  std::string key = std::to_string(10000 + item).substr(1) + std::to_string(10000 + rowNo).substr(1);
  r.replace(0, 8, key);
  if (length > 16) r.replace(16, std::min(name.size(), length - 16), name.substr(0, length - 16));
  return r;
}

// An estimate file: N, 18 cover strings, the rows.
std::string EstimateFile(const std::vector<std::string>& rows, const std::vector<std::string>& cover = {}) {
  ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (int i = 0; i < 18; ++i) w.WriteString(i < static_cast<int>(cover.size()) ? cover[i] : std::string());
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

class FileTest : public DocTest {
 protected:
  // A document with its grid, opened from bytes written to name.
  struct Opened {
    std::unique_ptr<CDovDoc> doc;
    std::unique_ptr<FakeGrid> grid;
    bool ok = false;
  };
  Opened Open(const std::string& name, const std::string& bytes) {
    WriteFileBytes(TempPath(name), bytes);
    return OpenPath(TempPath(name));
  }
  Opened OpenPath(const std::string& path) {
    Opened o;
    o.doc = std::make_unique<CDovDoc>();
    o.grid = std::make_unique<FakeGrid>(*o.doc);
    o.ok = o.doc->OnOpenDocument(path);
    if (o.ok) o.doc->SetPathName(path);
    return o;
  }
};

}  // namespace

TEST_F(FileTest, NewEstimateSavesToTheKnownBytes) {
  CDovDoc doc;
  FakeGrid grid(doc);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(grid.rowLoads, 1);
  ASSERT_TRUE(doc.OnSaveDocument(TempPath("new.DOV")));
  std::string expected("\x01\x00\x00\x00", 4);
  expected += std::string(18, '\0');
  expected += "\xFF\x46\x05";
  expected += "00010001" + std::string(256, ' ') + "  1.0" + std::string(1350 - 269, ' ');
  EXPECT_EQ(ReadFileBytes(TempPath("new.DOV")), expected);
}

TEST_F(FileTest, SaveOpenSaveIsByteIdenticalAndDropsFreeSlots) {
  std::vector<std::string> cover;
  for (int i = 0; i < 18; ++i) cover.push_back(J("表紙") + std::to_string(i));
  cover[0] = std::string(300, 'n');  // a long string takes the 0xFF prefix
  cover[3].clear();  // the grand total the rows give (they have no 表紙計 row)
  // Items interleave; two free slots (a deleted row and a blank one) lie between.
  std::vector<std::string> rows = {Row(1, 1, "a"), Row(2, 1, "b"),     Row(0, 0, "deleted"),
                                   Row(1, 2, "c"), std::string(1350, ' '), Row(3, 1, J("ケーブル"))};
  rows[2].replace(0, 4, "    ");
  Opened first = Open("in.DOV", EstimateFile(rows, cover));
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.grid->recalcs, 1);
  EXPECT_GE(first.grid->updates, 1);
  EXPECT_EQ(first.doc->rowCount, 4);
  EXPECT_EQ(first.doc->itemCount, 3);
  EXPECT_EQ(first.doc->CoverData[0], cover[0]);
  EXPECT_EQ(first.doc->grandTotal, cover[3]);
  ASSERT_TRUE(first.doc->OnSaveDocument(TempPath("a.DOV")));
  std::string a = ReadFileBytes(TempPath("a.DOV"));
  EXPECT_EQ(a, EstimateFile({rows[0], rows[1], rows[3], rows[5]}, cover));

  Opened second = OpenPath(TempPath("a.DOV"));
  ASSERT_TRUE(second.ok);
  ASSERT_TRUE(second.doc->OnSaveDocument(TempPath("b.DOV")));
  EXPECT_EQ(ReadFileBytes(TempPath("b.DOV")), a);
}

TEST_F(FileTest, AFileOfFreeRowsOpensAsAnEmptyEstimate) {
  Opened o = Open("free.DOV", EstimateFile({std::string(1350, ' '), Row(0, 3, "x")}));
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.doc->itemCount, 1);
  EXPECT_EQ(o.doc->rowCount, 1);
  EXPECT_EQ(o.doc->WorkingRows[0].substr(0, 8), "00010001");
}

TEST_F(FileTest, DamagedFilesAreRefusedWithTheFrameworksMessage) {
  std::string good = EstimateFile({Row(1, 1, "a"), Row(1, 2, "b")});
  std::string negative("\xFF\xFF\xFF\xFF", 4);
  std::string huge("\xFF\xFF\xFF\x7F", 4);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty file", "", "の末尾以降にアクセスしようとしました。"},
      {"count larger than the rows", EstimateFile({Row(1, 1, "a")}).replace(0, 1, "\x05"),
       "の末尾以降にアクセスしようとしました。"},
      {"huge count", huge + good.substr(4), "の末尾以降にアクセスしようとしました。"},
      {"negative count", negative + good.substr(4), "予期しないファイル形式です。"},
      {"row cut short", good.substr(0, good.size() - 100), "の末尾以降にアクセスしようとしました。"},
      {"cover string cut short", good.substr(0, 10), "の末尾以降にアクセスしようとしました。"},
      {"a row of an item past the item limit", EstimateFile({Row(1, 1, "a"), Row(9999, 1, "x")}),
       "予期しないファイル形式です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_.Expect(Answer::kOk, c.message);
    Opened o = Open("bad.DOV", c.bytes);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.grid->recalcs, 0);
    EXPECT_EQ(o.doc->rowCount, 1) << "no partial rows stay";
    EXPECT_EQ(o.doc->itemCount, 1);
    EXPECT_EQ(ReadFileBytes(TempPath("bad.DOV")), c.bytes);
  }
}

TEST_F(FileTest, OlderShortLayoutIsPaddedAfterBothQuestions) {
  std::vector<std::string> rows = {Row(1, 1, "short", 1349), Row(1, 2, "shorter", 900), Row(2, 1, "full")};
  std::string bytes = EstimateFile(rows);
  prompter_.Expect(Answer::kOk, "旧duzedavadaの内訳書の書式のため本積算システム用に変換します。");
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
  Opened o = Open("old.DOV", bytes);
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.doc->rowCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(o.doc->RowSlots[i], RowRecord::Fitted(rows[static_cast<size_t>(i)]));
}

TEST_F(FileTest, DecliningAnOlderLayoutCancelsTheOpen) {
  struct Case {
    size_t length;
    Answer first, second;
  } cases[] = {{1349, Answer::kCancel, Answer::kOk},
               {1349, Answer::kOk, Answer::kCancel},
               {1400, Answer::kCancel, Answer::kOk},
               {1400, Answer::kOk, Answer::kCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string bytes = EstimateFile({Row(1, 1, "old", c.length)});
    prompter_.Expect(c.first, "の内訳書の書式のため本積算システム用に変換します。");
    if (c.first == Answer::kOk) prompter_.Expect(c.second, "実行すると元には戻りません。");
    prompter_.Expect(Answer::kOk, "変換を中止しました。ファイルは開いていません。");
    Opened o = Open("old.DOV", bytes);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.doc->RowSlots[0].size(), 1350u);
    EXPECT_EQ(o.doc->rowCount, 1);
    EXPECT_EQ(o.grid->recalcs, 0);
    EXPECT_EQ(ReadFileBytes(TempPath("old.DOV")), bytes);
  }
}

TEST_F(FileTest, LongerLayoutLosesItsExtraCharacters) {
  std::string row(1400, ' ');
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<char>('A' + i % 26);
  row.replace(0, 8, "00010001");
  std::string mixed = Row(1, 2, "mixed", 1349);  // a mixed file ends with 1350-byte rows too
  prompter_.Expect(Answer::kOk, "設備設備積算システムの内訳書の書式のため本積算システム用に変換します。");
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
  Opened o = Open("long.DOV", EstimateFile({row, mixed}));
  ASSERT_TRUE(o.ok);
  std::string expected = row.substr(0, 252) + row.substr(260, 1358 - 260);
  EXPECT_EQ(o.doc->RowSlots[0], expected);
  EXPECT_EQ(o.doc->RowSlots[1], RowRecord::Fitted(mixed));
}

// A file whose first row is a full row is of the current layout and asks nothing:
// a shorter row later is completed, and the file is the estimate's to write; a
// longer row later is read as far as a row goes, nothing in it moved (the older
// longer layout's 252-259 stay), and the file, read in part, is not.
TEST_F(FileTest, ALongerRowAfterAFullFirstRowIsReadAsFarAsARowGoes) {
  std::string longer(1400, ' ');
  for (size_t i = 8; i < longer.size(); ++i) longer[i] = static_cast<char>('A' + i % 26);
  longer.replace(0, 8, "00010002");
  const std::string shorter = Row(1, 2, "short", 900);
  const struct {
    const char* name;
    const std::string& second;
    bool owns;
  } cases[] = {{"shorter", shorter, true}, {"longer", longer, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows = {Row(1, 1, "full"), c.second, Row(2, 1, "next")};
    const std::string bytes = EstimateFile(rows);
    Opened o = Open("mixed.DOV", bytes);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.doc->OwnsPath(), c.owns);
    EXPECT_EQ(o.doc->rowCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(o.doc->RowSlots[i], RowRecord::Fitted(rows[static_cast<size_t>(i)]));
    EXPECT_EQ(ReadFileBytes(TempPath("mixed.DOV")), bytes);
  }
}

TEST_F(FileTest, OlderLayoutsAreConvertedOnceOnTheFirstOpen) {
  // Rows of the earlier alignment in each older length: converted completely on
  // the first open, so the file saved from it reopens unchanged.
  std::string old = Row(1, 1, "old");
  old.replace(282, 5, "0.850");
  old.replace(292, 8, "00120003");
  std::string oldShifted = old;
  oldShifted.replace(282, 20, " 0.850      00120003");
  std::string cost = Row(1, 2, "cost");
  cost.replace(290, 4, J("経費"));
  std::string costShifted = cost;
  costShifted.replace(290, 6, J("経  費"));
  for (size_t length : {900u, 1349u, 1400u}) {
    SCOPED_TRACE(length);
    std::vector<std::string> rows;
    for (const std::string& r : {old, cost}) {
      // The longer layout holds 8 more characters at 252-259 and more at the end.
      rows.push_back(length > 1350 ? r.substr(0, 252) + "12345678" + r.substr(252) + std::string(42, 'x')
                                   : r.substr(0, length));
    }
    prompter_.Expect(Answer::kOk, "の内訳書の書式のため本積算システム用に変換します。");
    prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
    Opened first = Open("old.DOV", EstimateFile(rows));
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.doc->RowSlots[0], oldShifted);
    EXPECT_EQ(first.doc->RowSlots[1], costShifted);
    ASSERT_TRUE(first.doc->OnSaveDocument(TempPath("a.DOV")));
    Opened second = OpenPath(TempPath("a.DOV"));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.doc->RowSlots[0], oldShifted);
    EXPECT_EQ(second.doc->RowSlots[1], costShifted);
    ASSERT_TRUE(second.doc->OnSaveDocument(TempPath("b.DOV")));
    EXPECT_EQ(ReadFileBytes(TempPath("b.DOV")), ReadFileBytes(TempPath("a.DOV")));
  }
}

TEST_F(FileTest, OldAlignmentShiftsOnlyOldRows) {
  // The earlier alignment: rate at 282-286, 分類 and ＮＯ at 292-299.
  std::string old = Row(1, 1, "old");
  old.replace(282, 5, "0.850");
  old.replace(292, 8, "00120003");
  std::string shifted = old;
  shifted.replace(282, 6, " 0.850");
  shifted.replace(292, 10, "  00120003");
  // The example of four code digits and blanks up to 301.
  std::string codeOnly = Row(1, 2, "code");
  codeOnly.replace(282, 5, "1.000");
  codeOnly.replace(292, 4, "0045");
  std::string codeShifted = codeOnly;
  codeShifted.replace(282, 6, " 1.000");
  codeShifted.replace(292, 10, "  0045    ");
  // Current rows: a short 分類 with a blank ＮＯ, and a full ＮＯ ending at 301.
  std::string shortClass = Row(1, 3, "current");
  shortClass.replace(294, 4, "  12");
  std::string fullNo = Row(1, 4, "current");
  fullNo.replace(294, 8, "00120003");

  Opened o = Open("align.DOV", EstimateFile({old, codeOnly, shortClass, fullNo}));
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.doc->RowSlots[0], shifted);
  EXPECT_EQ(o.doc->RowSlots[1], codeShifted);
  EXPECT_EQ(o.doc->RowSlots[2], shortClass);
  EXPECT_EQ(o.doc->RowSlots[3], fullNo);
}

TEST_F(FileTest, MoreThan9999RowsKeepsTheFirst9999) {
  std::vector<std::string> rows;
  for (int i = 1; i <= 10001; ++i) rows.push_back(Row(1 + i / 5000, i, "r"));
  prompter_.Expect(Answer::kOk, "データ数が最大値を超えましたので途中までしか読み込みできませんでした。");
  Opened o = Open("big.DOV", EstimateFile(rows));
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.doc->rowCount, 9999);
  // Read in part, the file is not the estimate's to write.
  EXPECT_FALSE(o.doc->OwnsPath());
  ASSERT_TRUE(o.doc->OnSaveDocument(TempPath("big2.DOV")));
  std::string saved = ReadFileBytes(TempPath("big2.DOV"));
  ArchiveReader r(saved);
  int32_t n = 0;
  ASSERT_TRUE(r.ReadInt32(n));
  EXPECT_EQ(n, 9999);
}

// A grid whose step after loading runs the real whole recalculation.
class RecalcGrid : public CView, public DovGridLink {
 public:
  explicit RecalcGrid(CDovDoc& doc) : doc_(doc) { doc.AddView(this); }
  bool InsertRowAndRecalc() override { return false; }
  bool ApplyTransferredDetail() override { return true; }
  void RecalcAllAfterLoad() override {
    DovCalcDocument calcDoc(doc_);
    Recalculator(calcDoc).RecalcAllAfterLoad();
  }
  void LoadRowBuffer() override {}

 private:
  CDovDoc& doc_;
};

TEST_F(FileTest, ALimitMetWhileOpeningIsReportedOnce) {
  // A full estimate of items 1-10 and one row of item 999: the recalculation walks
  // the 988 empty items between, and none of them gets a row slot.
  std::vector<std::string> rows;
  for (int i = 0; i < 9998; ++i) rows.push_back(Row(1 + i / 1000, 1 + i % 1000, "r"));
  rows.push_back(Row(999, 1, "last"));
  WriteFileBytes(TempPath("full.DOV"), EstimateFile(rows));
  prompter_.Expect(Answer::kOk, "データ数が最大値を超えました。これ以上は入力できません。");
  CDovDoc doc;
  RecalcGrid grid(doc);
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("full.DOV")));
  EXPECT_EQ(prompter_.Shown().size(), 1u);
  EXPECT_EQ(doc.itemCount, 999);
  // Once open, the limit is reported again where the user meets it.
  prompter_.Expect(Answer::kOk, "データ数が最大値を超えました。");
  EXPECT_FALSE(doc.AllocRowSlot());
  doc.RemoveView(&grid);
}

TEST_F(FileTest, FailedSaveKeepsTheOldFileAndTheModifiedMark) {
  Opened o = Open("keep.DOV", EstimateFile({Row(1, 1, "old")}));
  ASSERT_TRUE(o.ok);
  std::string before = ReadFileBytes(TempPath("keep.DOV"));
  o.doc->PutCurrentRow(Row(1, 1, "new"));
  SetWriteFailureAfter(100);
  prompter_.AllowUnexpected(true);  // the framework's save-failure message
  EXPECT_FALSE(o.doc->OnSaveDocument(TempPath("keep.DOV")));
  EXPECT_TRUE(o.doc->IsModified());
  EXPECT_EQ(ReadFileBytes(TempPath("keep.DOV")), before);
  SetWriteFailureAfter(-1);
  EXPECT_TRUE(o.doc->OnSaveDocument(TempPath("keep.DOV")));
  EXPECT_FALSE(o.doc->IsModified());
}

TEST(BackupPath, NameGoesBesideTheEstimate) {
  struct Case {
    const char* path;
    const char* backup;
  } cases[] = {
      {"/data/house.DOV", "/data/houseBkUp.DOV"},
      {"/Plans/Pump.DOV", "/Plans/PumpBkUp.DOV"},  // capital P's stay
      {"/data/a.b.dov", "/data/a.bBkUp.dov"},
      {"/data/noext", "/data/noextBkUp"},
      {"/data.d/noext", "/data.d/noextBkUp"},
      {"", "BkUp.DOV"},
  };
  for (const Case& c : cases) EXPECT_EQ(CDovDoc::BackupPath(c.path), c.backup) << c.path;
}

TEST_F(FileTest, BackupIsWrittenAtCloseAndAFailureIsReportedOnce) {
  Opened o = Open("house.DOV", EstimateFile({Row(1, 1, "a")}));
  ASSERT_TRUE(o.ok);
  o.doc->PutCurrentRow(Row(1, 1, "edited"));  // the working rows go into the backup
  ASSERT_TRUE(o.doc->WriteBackup());
  std::string backup = ReadFileBytes(TempPath("houseBkUp.DOV"));
  EXPECT_EQ(backup, EstimateFile({Row(1, 1, "edited")}));
  EXPECT_TRUE(o.doc->IsModified()) << "a backup does not count as a save";
  EXPECT_EQ(o.doc->GetPathName(), TempPath("house.DOV"));

  o.doc->PutCurrentRow(Row(1, 1, "later"));
  SetWriteFailureAfter(10);
  prompter_.Expect(Answer::kOk, "バックアップファイル");
  EXPECT_FALSE(o.doc->WriteBackup());
  EXPECT_FALSE(o.doc->WriteBackup());  // reported once only
  EXPECT_EQ(ReadFileBytes(TempPath("houseBkUp.DOV")), backup) << "the previous backup is intact";
  o.doc->OnCloseDocument();  // closing goes on
  EXPECT_EQ(estimateGlobals.CurrentDovDoc, nullptr);
}

// Rows whose figures are not what their numbers give (a file written by another
// program, or an edit never calculated): every write holds the figures a reopen
// computes. The backup settles a copy and leaves the document as it was; a save
// settles the document and has its grid show it.
TEST_F(FileTest, EveryWriteHoldsTheFiguresAReopenComputes) {
  auto priced = [](int item, int rowNo, const char* qty, const char* price, const char* amount) {
    std::string r = Row(item, rowNo, "x");
    RowRecord::SetRight(r, 7, qty);
    RowRecord::SetRight(r, 13, price);
    RowRecord::SetRight(r, 17, amount);
    RowRecord::SetRight(r, 27, "1.0");
    return r;
  };
  Opened o = Open("stale.DOV", EstimateFile({priced(2, 1, "4", "25", ""), priced(1, 1, "3", "100", "999.0"),
                                              priced(1, 2, "2", "50", "")}));
  ASSERT_TRUE(o.ok);  // the fake grid leaves the rows as read
  const std::string asRead = o.doc->WorkingRows[0];
  auto amounts = [](const std::string& file) {
    std::vector<double> out;
    ArchiveReader r(file);
    int32_t n = 0;
    std::string s;
    r.ReadInt32(n);
    for (int i = 0; i < 18; ++i) r.ReadString(s);
    for (int i = 0; i < n && r.ReadString(s); ++i) out.push_back(RowRecord::Number(s, 17));
    return out;
  };

  ASSERT_TRUE(o.doc->WriteBackup());
  const std::string backup = ReadFileBytes(TempPath("staleBkUp.DOV"));
  EXPECT_EQ(amounts(backup), (std::vector<double>{100, 300, 100}));
  EXPECT_TRUE(o.doc->WorkingRows[0] == asRead) << "the backup leaves the document as it was";
  EXPECT_FALSE(o.doc->IsModified());
  EXPECT_EQ(o.grid->settledShown, 0);

  ASSERT_TRUE(o.doc->OnSaveDocument(TempPath("saved.DOV")));
  EXPECT_EQ(ReadFileBytes(TempPath("saved.DOV")), backup);
  EXPECT_EQ(RowRecord::Number(o.doc->WorkingRows[0], 17), 300) << "the document holds what it wrote";
  EXPECT_EQ(o.grid->settledShown, 1);
  // Saved again, the same bytes.
  ASSERT_TRUE(o.doc->OnSaveDocument(TempPath("again.DOV")));
  EXPECT_EQ(ReadFileBytes(TempPath("again.DOV")), backup);

  // Reopened and recalculated as a whole, the file saves the same bytes.
  Opened reopened = OpenPath(TempPath("saved.DOV"));
  ASSERT_TRUE(reopened.ok);
  DovCalcDocument calcDoc(*reopened.doc);
  Recalculator calc(calcDoc);
  calc.RecalcAll();
  ASSERT_TRUE(reopened.doc->OnSaveDocument(TempPath("reopened.DOV")));
  EXPECT_EQ(ReadFileBytes(TempPath("reopened.DOV")), backup);
}

// A document settled by one write is not settled again by the next unless
// something the figures follow from changed since: whatever changed, the second
// save writes what a settle of the rows as they stand gives (the backup settles a
// copy of them afresh).
TEST_F(FileTest, ASaveAfterAnyChangeSinceTheLastSettleWritesTheFiguresAReopenComputes) {
  auto priced = [](int item, int rowNo, const char* qty, const char* price) {
    std::string r = Row(item, rowNo, "x");
    RowRecord::SetRight(r, 7, qty);
    RowRecord::SetRight(r, 13, price);
    RowRecord::SetRight(r, 27, "1.0");
    RowRecord::SetRight(r, 21, "0.12");  // a labour factor on labour NO 1
    RowRecord::SetRight(r, 93, "1");
    return r;
  };
  // A labour-rate line: NO 1, its two labour unit prices at their columns.
  auto labour = [](const char* price) {
    std::string line = "  1A" + std::string(41, ' ');
    line.replace(16, 10, Format("%10s", price));
    line.replace(27, 10, Format("%10s", price));
    return line;
  };
  struct Case {
    const char* change;
    bool newFigures;  // the second save differs from the first
    std::function<void(CDovDoc&)> apply;
  } cases[] = {
      {"nothing", false, [](CDovDoc&) {}},
      {"a quantity", true,
       [&](CDovDoc& d) {
         d.currentItem = 1;
         d.LoadItemRows();
         d.currentRow = 2;
         d.PutCurrentRow(priced(1, 2, "7", "50"));
       }},
      {"a row of another item, stored", true,
       [&](CDovDoc& d) {
         d.StoreItemRows();
         d.currentItem = 2;
         d.LoadItemRows();
         d.PutCurrentRow(priced(2, 1, "9", "25"));
         d.StoreItemRows();
         d.currentItem = 1;
         d.LoadItemRows();
       }},
      {"the labour-rate lines", true,
       [&](CDovDoc& d) {
         d.labourLines.Set(0, labour("30000"));
         d.labourCount = 1;
       }},
      {"the calculation mode", true, [](CDovDoc& d) { d.CalcMode = d.CalcMode == 1 ? 0 : 1; }},
      {"the rounding", true, [](CDovDoc& d) { d.CompositeRounding = d.CompositeRounding == 3 ? 1 : 3; }},
      // Recomputed from the item's 表紙計 row.
      {"the grand total", false, [](CDovDoc& d) { d.grandTotal = "12345.0"; }},
      {"the class codes", true, [](CDovDoc& d) { d.EnzanCodeSet.codes[static_cast<int>(EnzanClass::HyousiTotal)] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    std::string total = Row(1, 3, "total");
    RowRecord::SetRight(total, 33, std::to_string(1001 + static_cast<int>(EnzanClass::HyousiTotal)));
    Opened o = Open("again.DOV", EstimateFile({priced(2, 1, "4", "25"), priced(1, 1, "3", "100"),
                                               priced(1, 2, "2", "50"), total}));
    ASSERT_TRUE(o.ok);
    for (int k = 0; k < kEnzanClassCount; ++k) o.doc->EnzanCodeSet.codes[k] = 1001 + k;
    o.doc->labourLines.Set(0, labour("20000"));
    o.doc->labourCount = 1;
    ASSERT_TRUE(o.doc->OnSaveDocument(TempPath("first.DOV")));
    c.apply(*o.doc);
    ASSERT_TRUE(o.doc->WriteBackup());
    const std::string settled = ReadFileBytes(TempPath("againBkUp.DOV"));
    ASSERT_TRUE(o.doc->OnSaveDocument(TempPath("second.DOV")));
    EXPECT_EQ(ReadFileBytes(TempPath("second.DOV")), settled);
    EXPECT_NE(ReadFileBytes(TempPath("first.DOV")) == settled, c.newFigures);
  }
}

// A name whose backup name would pass the system's 255 bytes (83 kanji and
// ".DOV" give 253, 257 with "BkUp") is backed up under a name cut before "BkUp",
// still beside it and still its own: two such estimates keep two backups.
TEST_F(FileTest, AnEstimateNamedTooLongForItsBackupNameIsBackedUpUnderACutName) {
  std::string start;
  for (int i = 0; i < 82; ++i) start += std::string("電気設備工事見積").substr(static_cast<size_t>(i % 8) * 3, 3);
  std::vector<std::string> rows;
  for (const char* last : {"甲", "乙"}) {
    const std::string native = TempPath(start + last + ".DOV");
    WriteFileBytes(native, EstimateFile({Row(1, 1, J(last))}));
    Opened o = OpenPath(FromUtf8(native));
    ASSERT_TRUE(o.ok) << last;
    ASSERT_TRUE(o.doc->WriteBackup()) << last;
    o.doc->OnCloseDocument();
    rows.push_back(EstimateFile({Row(1, 1, J(last))}));
  }
  std::vector<std::string> backups;
  for (const auto& e : std::filesystem::directory_iterator(TempDir())) {
    const std::string name = e.path().filename().string();
    if (name.size() > 8 && name.substr(name.size() - 8) == "BkUp.DOV") backups.push_back(name);
  }
  std::sort(backups.begin(), backups.end());
  ASSERT_EQ(backups.size(), 2u);
  std::vector<std::string> held;
  for (const std::string& b : backups) {
    EXPECT_LE(b.size(), 255u) << b;
    EXPECT_EQ(b.rfind(start.substr(0, 200), 0), 0u) << b << ": the name's start is kept";
    held.push_back(ReadFileBytes(FromUtf8(TempPath(b))));
  }
  std::sort(held.begin(), held.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(held, rows) << "each estimate's own backup";
}

// A long name of characters outside CP932 (each carried in six bytes of the
// program's path, two to four on disk) is cut between whole characters for its
// backup, wherever the cut falls among them: the backup's name is the estimate's
// own start, never a piece of one character's escape.
TEST_F(FileTest, ALongNameOutsideCp932IsCutForItsBackupBetweenWholeCharacters) {
  const std::string unit = "ü한〜📐見";  // 2, 3, 3, 4 and 3 bytes on disk
  for (const std::string lead : {"", "a", "ab", "abc"}) {
    SCOPED_TRACE(lead.size());
    std::string start = lead;
    while (start.size() + unit.size() <= 249) start += unit;
    start.append(249 - start.size(), 'x');  // 253 bytes with ".DOV", past the limit with "BkUp"
    const std::string native = TempPath(start + ".DOV");
    WriteFileBytes(native, EstimateFile({Row(1, 1, "long")}));
    Opened o = OpenPath(PathFromNative(native));
    ASSERT_TRUE(o.ok);
    ASSERT_TRUE(o.doc->WriteBackup());
    o.doc->OnCloseDocument();
    std::vector<std::string> backups;
    for (const auto& e : std::filesystem::directory_iterator(TempDir())) {
      const std::string name = e.path().filename().string();
      if (name.size() > 8 && name.substr(name.size() - 8) == "BkUp.DOV") backups.push_back(name);
    }
    ASSERT_EQ(backups.size(), 1u);
    const std::string& b = backups[0];
    EXPECT_LE(b.size(), 255u) << b;
    EXPECT_TRUE(IsUtf8(b)) << b;
    const std::string kept = b.substr(0, b.find('~'));
    EXPECT_GT(kept.size(), 200u) << b;
    EXPECT_EQ(start.rfind(kept, 0), 0u) << b << ": the name's start, whole characters";
    EXPECT_EQ(ReadFileBytes(PathFromNative(TempPath(b))), EstimateFile({Row(1, 1, "long")}));
    std::filesystem::remove(TempPath(b));
    std::filesystem::remove(native);
  }
}

TEST_F(FileTest, ABackupLargerThanOnePieceIsTheWholeFileAndAFailureLateInItKeepsTheOld) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 200; ++r) rows.push_back(Row(1 + r / 50, 1 + r % 50, "row" + std::to_string(r)));
  Opened o = Open("big.DOV", EstimateFile(rows));
  ASSERT_TRUE(o.ok);
  ASSERT_TRUE(o.doc->WriteBackup());
  const std::string backup = ReadFileBytes(TempPath("bigBkUp.DOV"));
  EXPECT_EQ(backup, ReadFileBytes(TempPath("big.DOV")));

  o.doc->PutCurrentRow(Row(1, 1, "later"));
  SetWriteFailureAfter(200000);  // past the first pieces
  prompter_.Expect(Answer::kOk, "バックアップファイル");
  EXPECT_FALSE(o.doc->WriteBackup());
  SetWriteFailureAfter(-1);
  EXPECT_EQ(ReadFileBytes(TempPath("bigBkUp.DOV")), backup);
  EXPECT_FALSE(std::filesystem::exists(TempPath("bigBkUp.DOV.tmp~"))) << "no half-written file is left";
}

TEST_F(FileTest, AFailedOpenWritesNoBackupAtClose) {
  prompter_.Expect(Answer::kOk);
  Opened o = Open("broken.DOV", "xx");
  ASSERT_FALSE(o.ok);
  o.doc->SetPathName(TempPath("broken.DOV"));
  o.doc->OnCloseDocument();
  EXPECT_EQ(ReadFileBytes(TempPath("brokenBkUp.DOV")), "");
}
