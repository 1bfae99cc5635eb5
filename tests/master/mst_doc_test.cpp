#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "estimate/doc_fixture.h"
#include "estimate/row_record.h"
#include "master/mst_doc.h"
#include "master/mst_file.h"
#include "platform/archive.h"
#include "platform/number.h"

using namespace dov;
using namespace dovtest;

namespace {

std::string MRow(int category, int rowNo, const std::string& name = "", size_t length = 1350) {
  std::string r(length, ' ');
  r.replace(0, 8, Format("%04d", category) + Format("%04d", rowNo));
  if (!name.empty()) r.replace(16, name.size(), name);
  return r;
}

std::string MasterBytes(const std::vector<std::string>& rows) {
  ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

class MstDocTest : public DocTest {
 protected:
  std::unique_ptr<MstDoc> Open(const std::string& bytes, bool* ok = nullptr) {
    WriteFileBytes(TempPath("m.MST"), bytes);
    auto doc = std::make_unique<MstDoc>();
    const bool opened = doc->OnOpenDocument(TempPath("m.MST"));
    if (ok) *ok = opened;
    return doc;
  }
  // The 品名 of the rows of category c.
  static std::vector<std::string> Names(MstDoc& doc, int c) {
    doc.StoreCategoryRows();
    doc.CurCategory = c;
    doc.LoadCategoryRows();
    std::vector<std::string> names;
    for (int n = 0; n < doc.CategoryRowCount; ++n)
      names.emplace_back(RowRecord::Trimmed(doc.CategoryRows[static_cast<size_t>(n)], 5));
    return names;
  }
};

// A labour list there that cannot be read (a folder): the settings file is read
// all the same, and the one message says what the list's absence means.
TEST_F(MstDocTest, ALabourListThatCannotBeReadLeavesTheSettingsFileRead) {
  const std::string folder = TempPath("folder.rab");
  std::filesystem::create_directory(folder);
  profile_.WriteString("Roumu_Section", "Roumu_File", folder);
  const std::string said = "ファイルが読み込めません。\n" + folder +
                           " : フォルダーです。\n労務単価を使う行は、ファイルの複合単価と金額のままにします。その行を編集すると労務単価なしで計算します。";
  prompter_.Expect(Answer::kOk, said);
  MstDoc doc;
  EXPECT_EQ(prompter_.LastShown(), said);
  EXPECT_TRUE(doc.labourUnread);
  EXPECT_FALSE(doc.settingsUnread) << "the settings file was left unread";
}

TEST_F(MstDocTest, NewMasterHoldsOneBlankRowOfCategoryOne) {
  MstDoc doc;
  EXPECT_EQ(masterGlobals.CurrentMstDoc, &doc);
  EXPECT_EQ(doc.RowCount, 1);
  EXPECT_EQ(doc.MaxCategory, 1);
  EXPECT_EQ(doc.CategoryRowCount, 1);
  const std::string& row = doc.CategoryRows[0];
  ASSERT_EQ(row.size(), 1350u);
  EXPECT_EQ(row.substr(0, 8), "00010001");
  EXPECT_EQ(row.substr(264, 5), "  1.0");
  EXPECT_EQ(row.find_first_not_of(' ', 8), 266u);
  EXPECT_EQ(row.find_first_not_of(' ', 269), std::string::npos);
  EXPECT_EQ(doc.Rows[0], row);
  EXPECT_EQ(doc.LabourCount, 1);
  EXPECT_EQ(doc.CalcMode, 1);
  EXPECT_EQ(doc.CompositeRounding, 3);
  EXPECT_EQ(doc.SubtotalCode(), 10);
  doc.OnCloseDocument();
  EXPECT_EQ(masterGlobals.CurrentMstDoc, nullptr);
}

TEST_F(MstDocTest, LabourListAndSettingsAreReadAsRecordsAndColumns) {
  std::string labour;
  for (int i = 0; i < 3; ++i) labour += LabourRecordFromLine(Format("%2d", i + 1) + " TRADE");
  WriteFileBytes(TempPath("労務単価.rab"), labour);
  std::string settings(40, ' ');
  settings.replace(36, 4, "  12");
  WriteFileBytes(TempPath("設定.stt"), settings);  // short: the rest reads blank
  MstDoc doc;
  EXPECT_EQ(doc.LabourCount, 3);
  EXPECT_EQ(doc.LabourLines[2], " 3 TRADE");
  EXPECT_EQ(doc.SubtotalCode(), 12);
  EXPECT_EQ(doc.CalcMode, 0);
  EXPECT_EQ(doc.CompositeRounding, 0);
}

// A missing labour-rate list is said, and the settings file is read all the same.
TEST_F(MstDocTest, AMissingLabourListLeavesTheSettingsRead) {
  std::remove(TempPath("労務単価.rab").c_str());
  std::string settings(40, ' ');
  settings.replace(36, 4, "  12");
  WriteFileBytes(TempPath("設定.stt"), settings);
  prompter_.Expect(Answer::kOk, "労務単価.rab");
  MstDoc doc;
  EXPECT_EQ(prompter_.Pending(), 0u);
  EXPECT_EQ(doc.LabourCount, 0);
  EXPECT_TRUE(doc.labourUnread);
  EXPECT_FALSE(doc.settingsUnread);
  EXPECT_EQ(doc.SubtotalCode(), 12);
}

TEST_F(MstDocTest, FileRoundTripsByteForByte) {
  std::vector<std::string> rows = {MRow(1, 1, "A"), MRow(2, 1, "B"), MRow(1, 2, "C"), MRow(3, 1, J("ケーブル"))};
  const std::string bytes = MasterBytes(rows);
  auto doc = Open(bytes);
  EXPECT_EQ(doc->MaxCategory, 3);
  EXPECT_EQ(Names(*doc, 1), (std::vector<std::string>{"A", "C"}));
  ASSERT_TRUE(doc->OnSaveDocument(TempPath("out.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("out.MST")), bytes);
  // The record of a current row: 0xFF, 0x46 0x05 and the 1350 characters.
  EXPECT_EQ(bytes.substr(4, 3), std::string("\xFF\x46\x05", 3));
}

// A row whose 複合単価 is not what its price gives (a file of another program, or a
// write never calculated) is saved with the figure its calculation makes, in
// whichever category it stands; the document holds it too.
TEST_F(MstDocTest, ASaveWritesEveryRowsCompositePriceAsItsCalculationMakesIt) {
  auto priced = [](int category, int rowNo, const char* price, const char* composite) {
    std::string r = MRow(category, rowNo, "x");
    RowRecord::SetRight(r, 13, price);
    RowRecord::SetRight(r, 15, composite);
    RowRecord::SetRight(r, 27, "1.0");
    return r;
  };
  auto doc = Open(MasterBytes({priced(1, 1, "30", "30"), priced(2, 1, "120", "999"), priced(1, 2, "45", "")}));
  ASSERT_TRUE(doc->OnSaveDocument(TempPath("out.MST")));
  const std::string saved = ReadFileBytes(TempPath("out.MST"));
  EXPECT_EQ(saved, MasterBytes({priced(1, 1, "30", "30"), priced(2, 1, "120", "120"), priced(1, 2, "45", "45")}));
  EXPECT_EQ(RowRecord::Number(doc->CategoryRows[1], 15), 45) << "the category shown holds what was written";
  EXPECT_TRUE(doc->OnSaveDocument(TempPath("again.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("again.MST")), saved);
}

// A row shorter than 1350 characters (a damaged file's) is written padded; the
// save calculates it as padded, so the first save writes what every later one
// does and what the same row given at full width saves to: a row forced to sum
// its materials, bytes that read as no number in line 1's prices, a 複合単価 its
// price does not give; in the category shown and in another one.
TEST_F(MstDocTest, AShortRowIsSavedSettledAsTheFileHoldsIt) {
  auto shortRow = [](int category, size_t length, bool forced) {
    std::string r = MRow(category, 2, J("ＨＶ 1.6"));
    RowRecord::SetRight(r, 13, "30");
    RowRecord::SetRight(r, 15, "1.6");
    RowRecord::SetRight(r, 27, "1.0");
    if (forced) {
      RowRecord::SetRight(r, RowRecord::MaterialField(2, MaterialPart::Quantity), "2");
      RowRecord::SetRight(r, RowRecord::MaterialField(2, MaterialPart::Price1), "100");
      r.replace(static_cast<size_t>(RowRecord::Slice(40).offset), 16, std::string(16, '\xFF'));
    }
    r.resize(length);
    return r;
  };
  struct Case {
    const char* name;
    int category;
    size_t length;
    bool forced;
  } cases[] = {
      {"forced sum, shown", 1, 1200, true},
      {"forced sum, another category", 2, 1243, true},
      {"composite only, another category", 2, 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string row = shortRow(c.category, c.length, c.forced);
    std::string padded = row;
    padded.resize(1350, ' ');
    auto full = Open(MasterBytes({MRow(1, 1, "A"), padded}));
    ASSERT_TRUE(full->OnSaveDocument(TempPath("full.MST")));
    const std::string expected = ReadFileBytes(TempPath("full.MST"));

    auto doc = Open(MasterBytes({MRow(1, 1, "A"), row}));
    ASSERT_TRUE(doc->OnSaveDocument(TempPath("a.MST")));
    const std::string saved = ReadFileBytes(TempPath("a.MST"));
    EXPECT_EQ(saved, expected);
    std::vector<std::string> rows;
    ASSERT_TRUE(ParseMstRows(saved, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(RowRecord::Trimmed(rows[1], 5), J("ＨＶ 1.6"));
    EXPECT_EQ(RowRecord::Get(rows[1], 100), c.forced ? "1" : " ");
    EXPECT_EQ(RowRecord::Get(rows[1], 15), c.forced ? "       230" : "        30");  // 30 + 2 x 100

    auto again = Open(saved);
    ASSERT_TRUE(again->OnSaveDocument(TempPath("b.MST")));
    EXPECT_EQ(ReadFileBytes(TempPath("b.MST")), saved);
  }
}

TEST_F(MstDocTest, AFailedSaveLeavesTheOldFileAndTheModifiedMark) {
  const std::string bytes = MasterBytes({MRow(1, 1, "A")});
  auto doc = Open(bytes);
  doc->CategoryRows[0].replace(16, 1, "B");
  doc->SetModifiedFlag(true);
  SetWriteFailureAfter(100);
  prompter_.Expect(Answer::kOk);
  EXPECT_FALSE(doc->OnSaveDocument(TempPath("m.MST")));
  SetWriteFailureAfter(-1);
  EXPECT_EQ(ReadFileBytes(TempPath("m.MST")), bytes);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->OnSaveDocument(TempPath("m.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("m.MST")), MasterBytes({MRow(1, 1, "B")}));
}

// A freed slot would read back as nothing: it is left out of the file, which
// then saves the same after a reopen.
TEST_F(MstDocTest, FreedSlotsAreLeftOutOfTheFile) {
  auto doc = Open(MasterBytes({MRow(1, 1, "A"), MRow(1, 2, "B"), MRow(2, 1, "C")}));
  doc->CurCategory = 1;
  doc->LoadCategoryRows();
  doc->CategoryRows[1].assign(1350, ' ');  // the grid blanks a deleted row
  doc->StoreCategoryRows();
  EXPECT_EQ(doc->RowCategory[1], 0);
  EXPECT_EQ(doc->RowCount, 3);
  ASSERT_TRUE(doc->OnSaveDocument(TempPath("out.MST")));
  const std::string saved = ReadFileBytes(TempPath("out.MST"));
  EXPECT_EQ(saved, MasterBytes({MRow(1, 1, "A"), MRow(2, 1, "C")}));
  auto again = Open(saved);
  EXPECT_EQ(again->RowCount, 2);
  EXPECT_EQ(Names(*again, 2), std::vector<std::string>{"C"});
  ASSERT_TRUE(again->OnSaveDocument(TempPath("again.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("again.MST")), saved);
}

TEST_F(MstDocTest, DamagedFilesAreRefusedWithTheFrameworksMessage) {
  const std::string good = MasterBytes({MRow(1, 1, "A"), MRow(1, 2, "B")});
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 10), "末尾以降"},
      {"negative count", std::string("\xFF\xFF\xFF\xFF", 4), "予期しないファイル形式"},
      {"count beyond the data", MasterBytes({MRow(1, 1)}).replace(0, 4, std::string("\x10\x27\x00\x00", 4)),
       "予期しないファイル形式"},
      {"empty", std::string(), "末尾以降"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_.Expect(Answer::kOk, c.message);
    bool ok = true;
    auto doc = Open(c.bytes, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter_.Pending(), 0u);
  }
}

TEST_F(MstDocTest, EmptyFileAsksForTheConversionAndEndsWithOneBlankRow) {
  for (Answer first : {Answer::kOk, Answer::kCancel}) {
    prompter_.Expect(first, "旧duzedavadaのマスター");
    if (first == Answer::kOk) prompter_.Expect(Answer::kOk, "実行すると元には戻りません");
    bool ok = false;
    auto doc = Open(MasterBytes({}), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc->MaxCategory, 1);
    EXPECT_EQ(doc->CategoryRowCount, 1);
    EXPECT_EQ(doc->CategoryRows[0].substr(0, 8), "00010001");
  }
}

TEST_F(MstDocTest, OldShortRowsArePaddedOnlyAfterBothConfirmations) {
  const std::string bytes = MasterBytes({std::string(2, ' ') + MRow(1, 1, "X", 1298), MRow(1, 2, "Y", 1300)});
  // The first record has category 0 and is dropped; the second decides the layout.
  prompter_.Expect(Answer::kOk, "旧duzedavada");
  prompter_.Expect(Answer::kOk, "元には戻りません");
  auto doc = Open(bytes);
  EXPECT_EQ(doc->Rows[0].size(), 1350u);
  EXPECT_EQ(RowRecord::RowNo(doc->Rows[0]), 2);

  prompter_.Expect(Answer::kOk, "旧duzedavada");
  prompter_.Expect(Answer::kCancel, "元には戻りません");
  auto kept = Open(bytes);
  EXPECT_EQ(kept->Rows[0].size(), 1300u);
  ASSERT_TRUE(kept->OnSaveDocument(TempPath("out.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("out.MST")), MasterBytes({MRow(1, 2, "Y", 1300) + std::string(50, ' ')}));
}

TEST_F(MstDocTest, OldReferenceColumnsMoveIntoTheCurrentLayout) {
  std::string old = MRow(1, 1, "A");
  old.replace(282, 5, "1.250");
  old.replace(292, 8, "00120003");
  std::string current = MRow(1, 2, "B");
  current.replace(292, 10, "ab00120003");  // character 301 is not blank: unchanged
  auto doc = Open(MasterBytes({old, current}));
  const std::string& moved = doc->Rows[0];
  EXPECT_EQ(moved.substr(282, 6), " 1.250");
  EXPECT_EQ(moved.substr(292, 10), "  00120003");
  EXPECT_EQ(doc->Rows[1], current);
}

TEST_F(MstDocTest, ReferenceColumnsConvertOnceAndStayOnLaterOpens) {
  // A current row with a 分類 code and a blank ＮＯ, and an older row of the same
  // code: each open and save must leave them where the first open put them.
  std::string current = MRow(1, 1, "A");
  current.replace(294, 4, "0012");
  std::string old = MRow(1, 2, "B");
  old.replace(282, 5, "1.250");
  old.replace(292, 4, "0012");
  std::string oldMoved = old;
  oldMoved.replace(282, 20, " 1.250      0012    ");
  for (size_t length : {1350u, 1300u}) {
    SCOPED_TRACE(length);
    if (length != 1350) {
      prompter_.Expect(Answer::kOk, "旧duzedavada");
      prompter_.Expect(Answer::kOk, "元には戻りません");
    }
    std::string bytes = MasterBytes({current.substr(0, length), old.substr(0, length)});
    for (int open = 1; open <= 3; ++open) {
      SCOPED_TRACE(open);
      auto doc = Open(bytes);
      EXPECT_EQ(doc->Rows[0], current);
      EXPECT_EQ(doc->Rows[1], oldMoved);
      ASSERT_TRUE(doc->OnSaveDocument(TempPath("m.MST")));
      bytes = ReadFileBytes(TempPath("m.MST"));
    }
  }
}

// Declined, the conversion leaves the rows as read; the save pads a short first
// row to the full width, so the next open would move the older 分類 and ＮＯ: the
// save writes them moved, and the file saves the same after a reopen. A longer
// first row is written as it stands, and the next open asks again.
TEST_F(MstDocTest, ADeclinedConversionSavesWhatTheNextOpenReads) {
  std::string old = MRow(1, 1, "A");
  old.replace(282, 5, "1.250");
  old.replace(292, 8, "00120003");
  std::string moved = old;
  moved.replace(282, 20, " 1.250      00120003");
  for (size_t length : {1300u, 1400u}) {
    SCOPED_TRACE(length);
    std::string first = old, second = MRow(1, 2, "B");
    first.resize(length, ' ');
    second.resize(length, ' ');
    prompter_.Expect(Answer::kCancel, "旧duzedavada");
    auto doc = Open(MasterBytes({first, second}));
    EXPECT_EQ(doc->Rows[0], first);
    ASSERT_TRUE(doc->OnSaveDocument(TempPath("a.MST")));
    const std::string saved = ReadFileBytes(TempPath("a.MST"));
    second.resize(std::max<size_t>(length, 1350), ' ');
    if (length < 1350) {
      EXPECT_EQ(saved, MasterBytes({moved, second}));
    } else {
      EXPECT_EQ(saved, MasterBytes({first, second}));
      prompter_.Expect(Answer::kCancel, "旧duzedavada");
    }
    auto again = Open(saved);
    ASSERT_TRUE(again->OnSaveDocument(TempPath("b.MST")));
    EXPECT_EQ(ReadFileBytes(TempPath("b.MST")), saved);
    EXPECT_EQ(prompter_.Pending(), 0u);
  }
}

// Rows past the limit are dropped with one message, and the file, read in part,
// is not the master's to write. A file of as many rows as a master holds and a
// free slot (category 0) more is read whole.
TEST_F(MstDocTest, RowsBeyondTheLimitAreDroppedWithOneMessage) {
  std::vector<std::string> rows(kMaxMasterRows + 2, MRow(1, 1, "", 1350));
  prompter_.Expect(Answer::kOk, "途中までしか読み込みできません");
  auto doc = Open(MasterBytes(rows));
  EXPECT_EQ(doc->RowCount, kMaxMasterRows);
  EXPECT_EQ(prompter_.Pending(), 0u);
  EXPECT_FALSE(doc->OwnsPath());

  rows.resize(kMaxMasterRows);
  rows.push_back(MRow(0, 1, "", 1350));
  auto whole = Open(MasterBytes(rows));
  EXPECT_EQ(whole->RowCount, kMaxMasterRows);
  EXPECT_TRUE(whole->OwnsPath());
}

// An empty category is shown with a blank row in a slot claimed for it. The slot
// stays unwritten (the row is none of the user's) through stores and the save's
// index rebuild, which leave it claimed, and takes the row once it is typed into.
TEST_F(MstDocTest, AnEmptyCategoryIsShownWithABlankRowThatStaysOutOfTheFile) {
  const std::string bytes = MasterBytes({MRow(1, 1, "A"), MRow(3, 1, "C")});
  auto doc = Open(bytes);
  doc->CurCategory = 2;
  doc->LoadCategoryRows();
  EXPECT_EQ(doc->CategoryRowCount, 1);
  EXPECT_EQ(doc->CategoryRows[0], doc->BlankRowText());
  EXPECT_EQ(doc->CategoryRows[0].substr(0, 8), "00020001");
  EXPECT_EQ(doc->RowCategory[2], 2);
  EXPECT_EQ(doc->RowCount, 3);
  doc->StoreCategoryRows();
  EXPECT_EQ(doc->Rows[2], " ");
  ASSERT_TRUE(doc->OnSaveDocument(TempPath("a.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("a.MST")), bytes);
  EXPECT_EQ(doc->RowCategory[2], 2) << "the category shown keeps its slot";

  doc->CurRow = 1;
  std::string typed = doc->CategoryRows[0];
  typed.replace(16, 1, "B");
  doc->PutCurrentRow(typed);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->OnSaveDocument(TempPath("b.MST")));
  std::vector<std::string> rows;
  ASSERT_TRUE(ReadMstRows(TempPath("b.MST"), rows));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].substr(0, 8), "00020001");
  EXPECT_EQ(rows[2].substr(16, 1), "B");
}

// 項目挿入 makes a category the user asked for: its blank row is written. The
// empty category it renumbers (the gap at 2) gains none.
TEST_F(MstDocTest, InsertingACategoryWritesItsRowAndNoneForTheGapsItMoves) {
  auto doc = Open(MasterBytes({MRow(1, 1, "A"), MRow(3, 1, "C")}));
  doc->CurCategory = 1;
  doc->InsertCategory();
  EXPECT_EQ(doc->MaxCategory, 4);
  ASSERT_TRUE(doc->OnSaveDocument(TempPath("a.MST")));
  std::vector<std::string> rows;
  ASSERT_TRUE(ReadMstRows(TempPath("a.MST"), rows));
  std::vector<std::string> keys;
  for (const std::string& r : rows) keys.push_back(r.substr(0, 8) + std::string(RowRecord::Trimmed(r, 5)));
  EXPECT_EQ(keys, (std::vector<std::string>{"00020001A", "00040001C", "00010001"}));
}

// The categories after the one inserted or deleted take the next or the previous
// number; each row keeps its own number, in whatever order the file holds the
// rows (category 4's rows 3 and 2 stored in that order).
TEST_F(MstDocTest, InsertAndDeleteCategoryRenumberTheFollowingOnes) {
  std::vector<std::string> rows;
  for (int c = 1; c <= 5; ++c) rows.push_back(MRow(c, 1, "C" + std::to_string(c)));
  rows.push_back(MRow(4, 3, "D"));
  rows.push_back(MRow(4, 2, "E"));
  auto doc = Open(MasterBytes(rows));
  auto keys = [&](int category) {
    doc->CurCategory = category;
    doc->LoadCategoryRows();
    std::vector<std::string> k;
    for (int n = 0; n < doc->CategoryRowCount; ++n)
      k.push_back(doc->CategoryRows[static_cast<size_t>(n)].substr(0, 8) +
                  std::string(RowRecord::Trimmed(doc->CategoryRows[static_cast<size_t>(n)], 5)));
    return k;
  };
  doc->CurCategory = 3;
  doc->InsertCategory();
  EXPECT_EQ(doc->MaxCategory, 6);
  EXPECT_EQ(Names(*doc, 3), std::vector<std::string>{""});
  EXPECT_EQ(keys(5), (std::vector<std::string>{"00050001C4", "00050003D", "00050002E"}));
  EXPECT_EQ(Names(*doc, 6), std::vector<std::string>{"C5"});

  doc->CurCategory = 6;
  doc->DeleteCategory();
  EXPECT_EQ(doc->CurCategory, 5);
  EXPECT_EQ(doc->MaxCategory, 5);
  doc->CurCategory = 1;
  doc->DeleteCategory();
  EXPECT_EQ(Names(*doc, 1), std::vector<std::string>{"C2"});
  EXPECT_EQ(Names(*doc, 3), std::vector<std::string>{"C3"});
  EXPECT_EQ(keys(4), (std::vector<std::string>{"00040001C4", "00040003D", "00040002E"}));
}

TEST_F(MstDocTest, DeletingTheOnlyCategoryLeavesOneBlankRow) {
  auto doc = Open(MasterBytes({MRow(1, 1, "A"), MRow(1, 2, "B")}));
  doc->DeleteCategory();
  EXPECT_EQ(doc->CurCategory, 1);
  EXPECT_EQ(doc->MaxCategory, 1);
  EXPECT_EQ(doc->CategoryRowCount, 1);
  EXPECT_EQ(doc->CategoryRows[0].substr(0, 8), "00010001");
}

TEST_F(MstDocTest, CollectFirstRowsLeavesABlankForACategoryWithoutRowOne) {
  auto doc = Open(MasterBytes({MRow(1, 1, "A"), MRow(2, 2, "B"), MRow(3, 1, "C")}));
  doc->CollectFirstRows();
  EXPECT_EQ(doc->CategoryRowCount, 3);
  EXPECT_EQ(RowRecord::Trimmed(doc->CategoryRows[0], 5), "A");
  EXPECT_EQ(doc->CategoryRows[1], " ");
  EXPECT_EQ(RowRecord::Trimmed(doc->CategoryRows[2], 5), "C");
}

TEST_F(MstDocTest, AFullStoreRefusesANewSlot) {
  MstDoc doc;
  std::fill(doc.RowCategory.begin(), doc.RowCategory.end(), 1);
  doc.RowCount = MstDoc::kMaxRows;
  prompter_.Expect(Answer::kOk, "データ数が最大値を超えました");
  EXPECT_FALSE(doc.AllocRowSlot());
  EXPECT_EQ(doc.RowCount, MstDoc::kMaxRows);
}

}  // namespace
