/*
 * Tests how an estimate document reads its settings. The settings record decodes into operation
 * codes (EnzanCodes) and three one-digit options. The header and cover form layouts must match the
 * fixed-width text their editors format. Labour lines convert to and from 45-byte records. The
 * fixture tests build a CDovDoc, which reads four files (labour list, settings, header form and
 * cover form) from the temporary program folder, or from a path set in the profile. The checks
 * show that a failing file is reported in one message while the others still load.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include "estimate/doc_fixture.h"
#include "estimate/settings_records.h"

using namespace dov;
using namespace dovtest;

TEST(SettingsRecords, DecodesCodesAndOptions) {
  std::string image = ValidSettingsImage();
  // Codes sit four characters apiece at 4 * code index, and a code with leading blanks reads as
  // its digits: "  77" gives 77.
  image.replace(4 * Labour2, 4, "  77");
  // "12ab" decodes as 12 without marking the codes faulty.
  image.replace(4 * SaimokuTotal, 4, "12ab");
  // Characters 120, 121 and 122 are read as marumeDigits, calcMode and compositeRounding, one
  // digit each.
  image[120] = '2';
  image[121] = '0';
  image[122] = 'x';  // not a digit: 0
  DecodedSettings d = DecodeSettingsRecord(image);
  EXPECT_EQ(d.codes[MajorHeading], 1);
  EXPECT_EQ(d.codes[SpareCode], 7);
  EXPECT_EQ(d.codes[Labour2], 77);
  EXPECT_EQ(d.codes[SaimokuTotal], 12);
  EXPECT_EQ(d.marumeDigits, 2);
  EXPECT_EQ(d.calcMode, 0);
  EXPECT_EQ(d.compositeRounding, 0);
  EXPECT_FALSE(d.codesFaulty);

  // Every position is checked, the unlabelled one at 24-27 too.
  image.replace(24, 4, "    ");
  // Four blanks hold no digit, so the codes are flagged faulty, yet the decode still returns the
  // other codes, as the next checks show.
  EXPECT_TRUE(DecodeSettingsRecord(image).codesFaulty);
  // An unset code matches no row, not even one whose 分類 is blank (0).
  d = DecodeSettingsRecord(image);
  EXPECT_FALSE(d.codes.Is(SpareCode, 0));
  EXPECT_TRUE(d.codes.Is(Labour2, 77));
  // A default-constructed EnzanCodes behaves as if all its codes are unset.
  EXPECT_FALSE(EnzanCodes{}.Is(Subtotal, 0));
}

TEST(SettingsRecords, FormLayoutsMatchTheirRecordFormats) {
  // Format the records as the editors do and read each field back at its place.
  struct Field {
    std::string text, x, y, size;
  } fields[] = {{"left", "1", "2", "3"},   {"centre", "4", "5", "6"},  {"right", "7", "8", "9"},
                {"fleft", "10", "11", "12"}, {"page", " 13", "", "15"}, {"fright", "16", "17", "999"}};
  std::string header;
  // Each header item is its text, then x, y and size in three characters each, separated by single
  // spaces. The position check ties each item's text offset in the layout to this format.
  for (int i = 0; i < header_form::kItems; ++i) {
    const FormItemLayout& l = header_form::Layout()[static_cast<size_t>(i)];
    const Field& f = fields[i];
    EXPECT_EQ(static_cast<size_t>(l.text.pos), header.size()) << i;
    header += Padded(f.text, static_cast<size_t>(l.text.width)) + " " + Padded(f.x, 3) + " " + Padded(f.y, 3) +
              " " + Padded(f.size, 3) + (i + 1 < header_form::kItems ? " " : "");
  }
  // Six items formatted this way come to 243 characters.
  ASSERT_EQ(header.size(), 243u);
  // A NUL and twelve blanks follow the formatted items; the decoded values below show that these
  // do not disturb any item.
  header += '\0';
  header += std::string(12, ' ');
  HeaderForm h = DecodeHeaderFormRecord(header);
  // Decoded texts keep their padding to the field width: 30 for the left header, 16 for the centre
  // one.
  EXPECT_EQ(h.items[header_form::HeaderLeft].text, Padded("left", 30));
  EXPECT_EQ(h.items[header_form::HeaderCentre].text, Padded("centre", 16));
  EXPECT_EQ(h.items[header_form::HeaderCentre].size, 6);
  EXPECT_EQ(h.items[header_form::HeaderRight].x, 7);
  EXPECT_EQ(h.items[header_form::FooterLeft].size, 12);
  EXPECT_EQ(h.items[header_form::PagePosition].text, Padded("page", 30));
  // " 13" reads 13, and the empty y is padded to three blanks.
  EXPECT_EQ(h.items[header_form::PagePosition].x, 13);
  EXPECT_EQ(h.items[header_form::PagePosition].y, 0) << "a blank number reads 0";
  // "999" fills all three characters of the size field.
  EXPECT_EQ(h.items[header_form::FooterRight].size, 999);

  // Cover form: every item with distinct numbers, in the editor's format order.
  std::string cover;
  const auto& layout = cover_form::Layout();
  for (int i = 0; i < cover_form::kItems; ++i) {
    const FormItemLayout& l = layout[static_cast<size_t>(i)];
    // The date line's text is four pieces, each padded to its own width from DateTexts() and
    // holding 'w', 'x', 'y', 'z'. Other items carry a text only when their layout gives it a
    // width.
    if (i == cover_form::DateLine) {
      for (size_t k = 0; k < 4; ++k)
        cover += Padded(std::string(1, static_cast<char>('w' + k)), static_cast<size_t>(cover_form::DateTexts()[k].width)) + " ";
    } else if (l.text.width > 0) {
      EXPECT_EQ(static_cast<size_t>(l.text.pos), cover.size()) << i;
      cover += Padded("t" + std::to_string(i), static_cast<size_t>(l.text.width)) + " ";
    }
    EXPECT_EQ(static_cast<size_t>(l.x.pos), cover.size()) << i;
    // Giving item i the numbers i, i + 100 and i + 200 makes every x, y and size distinct. For
    // example, SealBox, item 21, decodes x 21 and size 221.
    cover += Padded(std::to_string(i), 3) + " " + Padded(std::to_string(i + 100), 3) + " " +
             Padded(std::to_string(i + 200), 3);
    if (i + 1 < cover_form::kItems) cover += " ";
  }
  // The cover record formatted this way is 752 characters long.
  ASSERT_EQ(cover.size(), 752u);
  CoverForm c = DecodeCoverFormRecord(cover);
  EXPECT_EQ(c.items[cover_form::Heading].text, Padded("t0", 12));
  EXPECT_EQ(c.items[cover_form::FreeLine6].text, Padded("t10", 40));
  EXPECT_EQ(c.items[cover_form::EstimateNo].text, Padded("t19", 8));
  EXPECT_EQ(c.items[cover_form::SealBox].x, 21);
  EXPECT_EQ(c.items[cover_form::SealBox].size, 221);
  EXPECT_EQ(c.items[cover_form::RemarksPlace].y, 120);
  // Date texts 1 and 3 are two characters wide, so "x" and "z" come back with one blank each.
  EXPECT_EQ(c.dateTexts[1], "x ");
  EXPECT_EQ(c.dateTexts[3], "z ");
  EXPECT_EQ(c.items[cover_form::DateLine].x, 18);
}

TEST(SettingsRecords, LabourLinesAreFixedWidthRecords) {
  // Number, trade padded to 12, price and code form a 37-character line.
  std::string line = FormatLabourLine(" 3", J("電工"), "     18000", "9");
  EXPECT_EQ(line, " 3 " + Padded(J("電工"), 12) + "      18000 9         ");
  std::string record = LabourRecordFromLine(line);
  // The record is the line followed by eight NULs.
  ASSERT_EQ(record.size(), 45u);
  EXPECT_EQ(record.substr(0, 37), line);
  EXPECT_EQ(record.substr(37), std::string(8, '\0'));
  // Converting back drops the NUL padding. The next check shows that a record without NULs comes
  // back whole.
  EXPECT_EQ(LabourLineFromRecord(record), line);
  EXPECT_EQ(LabourLineFromRecord(std::string(45, 'a')), std::string(45, 'a'));
  EXPECT_EQ(FieldTrimmed(line, labour_line::kTrade), J("電工"));
  // FieldNumber reads "     18000" in the price field as 18000.
  EXPECT_EQ(FieldNumber(line, labour_line::kPrice1), 18000);
}

// ---------------------------------------------------------------------------
// The chain run by every new estimate document.

class SettingsChainTest : public DovTest {
 protected:
  // Builds lines numbered 1..n with trades T1..Tn, each as a 45-byte record.
  std::string Labour(int lines) {
    std::string data;
    for (int i = 1; i <= lines; ++i)
      data += LabourRecordFromLine(FormatLabourLine(std::to_string(i), "T" + std::to_string(i), "100", "200"));
    return data;
  }
  // Rewrites all four files under TempPath, so each test or loop pass starts from a complete set.
  void WriteAll() {
    WriteFileBytes(TempPath("労務単価.rab"), Labour(3));
    std::string settings = ValidSettingsImage();
    // Option character 120 is set to '3', which the document reads as MarumeDigits 3.
    settings[120] = '3';
    WriteFileBytes(TempPath("設定.stt"), settings);
    // The header file is 256 blanks beginning "HEAD", which decodes as the left header's text.
    std::string header(256, ' ');
    header.replace(0, 4, "HEAD");
    WriteFileBytes(TempPath("ヘッダー.hdr"), header);
    WriteFileBytes(TempPath("表紙.frm"), J("御見積書"));  // short: the rest stays blank
  }
};

TEST_F(SettingsChainTest, LoadsTheFourFilesFromTheProgramFolder) {
  WriteAll();
  CDovDoc doc;
  // With no profile entry, each path is the file's name under the temporary folder.
  EXPECT_EQ(doc.labourListPath, J(TempPath("労務単価.rab")));
  EXPECT_EQ(doc.coverFormPath, J(TempPath("表紙.frm")));
  EXPECT_EQ(doc.labourCount, 3);
  EXPECT_EQ(FieldTrimmed(doc.labourLines[2], labour_line::kTrade), "T3");
  // Lines past labourCount read empty: three records fill entries 0-2.
  EXPECT_EQ(doc.labourLines[3], "");
  // These expectations (Labour1 23, CalcMode 1, CompositeRounding 3) come from ValidSettingsImage
  // unchanged.
  EXPECT_EQ(doc.EnzanCodeSet[Labour1], 23);
  EXPECT_EQ(doc.MarumeDigits, 3);
  EXPECT_EQ(doc.CalcMode, 1);
  EXPECT_EQ(doc.CompositeRounding, 3);
  EXPECT_EQ(doc.headerForm.items[header_form::HeaderLeft].text, Padded("HEAD", 30));
  // The short cover file is padded to the full 752 characters before it is decoded.
  ASSERT_EQ(doc.coverFormImage.size(), 752u);
  EXPECT_EQ(doc.coverForm.items[cover_form::Heading].text, Padded(J("御見積書"), 12));
  EXPECT_FALSE(profile_.Has("Roumu_Section", "Roumu_File")) << "the default is not written back";
}

// A list of the 100 lines the program holds is taken whole; one line more and
// the list is refused whole, its limit named, never read up to line 100.
TEST_F(SettingsChainTest, ProfilePathsWinAndLongListsAreRefusedWhole) {
  WriteAll();
  WriteFileBytes(TempPath("other.rab"), Labour(100));
  // A path in the profile is used instead of the default, and here it points to exactly 100
  // records.
  profile_.WriteString("Roumu_Section", "Roumu_File", TempPath("other.rab"));
  {
    CDovDoc doc;
    EXPECT_EQ(doc.labourListPath, TempPath("other.rab"));
    EXPECT_EQ(doc.labourCount, 100);
    EXPECT_EQ(FieldTrimmed(doc.labourLines[99], labour_line::kTrade), "T100");
  }
  // Both 120 records and 100 records plus a partial one exceed 100 lines, so each is refused.
  for (const std::string& more : {Labour(120), Labour(100) + "short"}) {
    WriteFileBytes(TempPath("other.rab"), more);
    prompter_.Expect(Answer::kOk, "職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。\n" +
                                      TempPath("other.rab") + " : ファイルが大きすぎます。");
    CDovDoc doc;
    EXPECT_EQ(prompter_.Pending(), 0u);
    // A refused list keeps its path but loads no lines.
    EXPECT_EQ(doc.labourListPath, TempPath("other.rab"));
    EXPECT_EQ(doc.labourCount, 0);
  }
}

TEST_F(SettingsChainTest, AShortLastRecordIsKept) {
  WriteAll();
  // Two full records plus a 7-byte tail give three lines, and the tail is kept as read.
  WriteFileBytes(TempPath("労務単価.rab"), Labour(2) + " 9 last");
  CDovDoc doc;
  EXPECT_EQ(doc.labourCount, 3);
  EXPECT_EQ(doc.labourLines[2], " 9 last");
}

// A file of the chain missing or there but unreadable: the other files are read
// all the same, and one message names it, with what it means for the figures.
TEST_F(SettingsChainTest, AMissingFileIsSaidOnceAndTheOthersAreRead) {
  // Only the labour and settings messages append a line about what the missing data means for the
  // figures; the header and cover messages do not.
  const std::string labourKept =
      "\n労務単価を使う行は、ファイルの複合単価と金額のままにします。その行を編集すると労務単価なしで計算します。";
  const std::string rowsKept = "\n行はファイルの金額のままにします。編集した行は標準の設定で計算します。";
  struct Case {
    const char* missing;
    std::string message;
    int labourCount;
    int calcMode;
  } cases[] = {
      {"労務単価.rab", "デフォルトで労務単価.rabファイルが存在しません設定しなおしてください。" + labourKept, 0, 1},
      {"設定.stt", "デフォルトで設定.sttファイルが存在しません設定しなおしてください。" + rowsKept, 3, 0},
      {"ヘッダー.hdr", "デフォルトでヘッダー.hdrファイルが存在しません設定しなおしてください。", 3, 1},
      {"表紙.frm", "デフォルトで表紙.frmファイルが存在しません設定しなおしてください。", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    WriteAll();
    // Removing one file per pass, after WriteAll restored all four, shows that each of them is
    // reported on its own.
    std::remove(TempPath(c.missing).c_str());
    prompter_.Expect(Answer::kOk, c.message);
    CDovDoc doc;
    EXPECT_EQ(prompter_.Pending(), 0u);
    EXPECT_EQ(prompter_.LastShown(), c.message);
    EXPECT_EQ(doc.labourCount, c.labourCount);
    // Without the settings file CalcMode is 0; with it, the image's 1 is read.
    EXPECT_EQ(doc.CalcMode, c.calcMode);
    EXPECT_EQ(doc.rowCount, 1) << "the document is created all the same";
    // The cover heading appears exactly when the cover file was there.
    EXPECT_EQ(doc.coverForm.items[cover_form::Heading].text == Padded(J("御見積書"), 12),
              std::string(c.missing) != "表紙.frm");
    if (c.calcMode == 0) {
      // Without a settings file, the codes are unset: Subtotal reads 0 and does not match a blank
      // 分類.
      EXPECT_EQ(doc.EnzanCodeSet[Subtotal], 0) << "unset codes";
      EXPECT_FALSE(doc.EnzanCodeSet.Is(Subtotal, 0));
    }
  }
}

// Something under a settings file's name that is no file of its kind (a folder, a
// named pipe, one byte more than its record) is named for what it is, never called
// missing; the other files are read all the same. A record one byte over is
// refused as its editor refuses it, not read in part.
TEST_F(SettingsChainTest, AFileThereThatCannotBeReadIsNamedNotCalledMissing) {
  struct File {
    const char* name;
    // The largest size each reader accepts; one byte more must be refused.
    size_t most;  // what its reader takes
    int labourCount;
    int calcMode;
    const char* meaning;  // what the estimate does without it
  } files[] = {
      {"労務単価.rab", labour_line::kMaxFileBytes, 0, 1,
       "\n労務単価を使う行は、ファイルの複合単価と金額のままにします。その行を編集すると労務単価なしで計算します。"},
      {"設定.stt", settings_record::kLength, 3, 0, "\n行はファイルの金額のままにします。編集した行は標準の設定で計算します。"},
      {"ヘッダー.hdr", header_form::kLength, 3, 1, ""},
      {"表紙.frm", cover_form::kLength, 3, 1, ""},
  };
  enum Kind { kFolder, kPipe, kOneByteOver };
  for (const File& f : files) {
    for (Kind kind : {kFolder, kPipe, kOneByteOver}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(kind));
      WriteAll();
      const std::string path = TempPath(f.name);
      // The file is removed first so that a folder or pipe can be created under the same name.
      std::remove(path.c_str());
      std::string expected;
      switch (kind) {
        case kFolder:
          std::filesystem::create_directory(path);
          expected = "ファイルが読み込めません。\n" + path + " : フォルダーです。";
          break;
        case kPipe:
          // mkfifo creates a named pipe under the file's name.
          ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
          expected = "ファイルが読み込めません。\n" + path + " : 通常のファイルではありません (名前付きパイプ、装置など)。";
          break;
        case kOneByteOver:
          WriteFileBytes(path, std::string(f.most + 1, ' '));
          // A list says so with its limit.
          expected = f.labourCount == 0 ? "職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。\n" + path +
                                              " : ファイルが大きすぎます。"
                                        : path + "ファイルは大きすぎるため使用できません。他のファイルを選択してください。";
          break;
      }
      // The same meaning line as for a missing file follows, so the figures are treated the same
      // whichever way the file fails.
      expected += f.meaning;
      prompter_.Expect(Answer::kOk, expected);
      CDovDoc doc;
      EXPECT_EQ(prompter_.Pending(), 0u);
      EXPECT_EQ(prompter_.LastShown(), expected);
      EXPECT_EQ(doc.labourCount, f.labourCount);
      EXPECT_EQ(doc.CalcMode, f.calcMode);
      // remove_all clears a folder as well as a file, so the next WriteAll can write the real
      // file.
      std::filesystem::remove_all(path);
    }
  }
}

TEST_F(SettingsChainTest, AFaultyCodeWarnsOnceAndKeepsTheValues) {
  WriteAll();
  std::string settings = ValidSettingsImage();
  // Blank characters 24-27 and the "0000" at 40-43 both decode as code 0, and the codes are marked
  // faulty.
  settings.replace(24, 4, "    ");
  settings.replace(40, 4, "0000");
  WriteFileBytes(TempPath("設定.stt"), settings);
  prompter_.Expect(Answer::kOk, "計算が出来ない可能性があります。演算分類の設定を確認してください。");
  CDovDoc doc;
  EXPECT_EQ(doc.EnzanCodeSet[SpareCode], 0);
  EXPECT_EQ(doc.EnzanCodeSet[ItemInnerTotal], 0);
  // The faulty codes only warn: the other codes (HyousiTotal 8) and CalcMode 1 are kept, not reset
  // as they are when the file is missing.
  EXPECT_EQ(doc.EnzanCodeSet[HyousiTotal], 8);
  EXPECT_EQ(doc.CalcMode, 1);
}
