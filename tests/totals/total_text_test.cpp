/*
 * Tests the tab-separated text export of a totals document: the bytes a new document gives, how
 * one row becomes two text lines, the default .TXT name proposed from a totals path, and a
 * whole-file write that reports a failed create.
 */
#include "totals/total_text.h"

#include "estimate/row_record.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "totals/total_doc.h"
#include "totals/totals_fixture.h"

namespace dovtest {
namespace {

using dov::CTotalDoc;

TEST_F(TotalsTest, NewDocumentWritesTwoLinesOfSevenTabs) {
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const std::string b30(30, ' '), b8(8, ' ');
  // Each row gives two lines of seven tab-ended fields closed by CRLF, so a new document's blank
  // row still writes every field at full width.
  const std::string expected = "    \t" + b30 + "\t" + b8 + "\t    \t\t\t" + b30 + "\t\r\n" +  //
                               "\t" + b30 + "\t" + b8 + "\t\t\t\t\t\r\n";
  EXPECT_EQ(dov::TotalTextBytes(doc), expected);
}

TEST_F(TotalsTest, TextOfARowCutsItsFieldsAndWritesRemarksTwo) {
  std::string row = MakeRow({.item = 2, .row = 3, .name = "ＩＶ線", .spec = "2.0", .qty = "7", .price = "100",
                             .amount = "700", .cls = 30});
  dov::RowRecord::SetText(row, 11, J("ｍ"));
  dov::RowRecord::SetRight(row, 14, "90");
  dov::RowRecord::SetText(row, 19, J("備考一"));
  dov::RowRecord::SetText(row, 20, J("備考二"));
  // The class leads as "0030", the quantity is right-aligned in 8 columns, the price in 10 and the
  // amount in 12; only field 20's remark appears, never field 19's.
  const std::string expected = J("0030\t") + Padded(J("ＩＶ線"), 30) + "\t       7\t" + J("ｍ") + "  \t       100\t" +
                               "         700\t" + Padded(J("備考二"), 30) + "\t\r\n" + "\t" + Padded("2.0", 30) +
                               "\t        \t\t        90\t\t\t\r\n";
  EXPECT_EQ(dov::TotalTextLines(row), expected);
}

TEST_F(TotalsTest, TextFileIsWrittenWholeAndNeverOverTheTotalsFile) {
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(dov::WriteTotalText(doc, TempPath("t.TXT")));
  EXPECT_EQ(ReadFileBytes(TempPath("t.TXT")), dov::TotalTextBytes(doc));

  // A file in a TTL folder goes to the sibling TXT folder, while any other folder is kept and only
  // the extension changes.
  EXPECT_EQ(dov::DefaultTextFileName("/data/TTL/A.TTL"), "/data/TXT/A.TXT");
  EXPECT_EQ(dov::DefaultTextFileName("/data/a.ttl"), "/data/a.TXT");
  EXPECT_EQ(dov::DefaultTextFileName(""), dov::DocumentsFolder() + J("集計表.TXT"));
  // A name without "TTL" that ".TXT" would grow past what the disk holds is cut and
  // marked, so that the box takes the proposal.
  const std::string proposed = dov::DefaultTextFileName(TempPath(std::string(253, 'a') + ".x"));
  // 253 'a's plus ".x" is 255 characters, and ".TXT" would make it 257, so the name is cut back to
  // exactly 255.
  EXPECT_EQ(dov::StoredNameLength(proposed), 255u) << proposed;
  EXPECT_EQ(proposed.rfind(TempPath(std::string(240, 'a')), 0), 0u) << proposed;
  EXPECT_TRUE(proposed.ends_with(".TXT")) << proposed;

  // A failed create names the file and why.
  prompter_.Expect(dov::Answer::kOk,
                   "ファイルが作成できません。\n" + TempPath("no/such/folder/t.TXT") + " : ファイルまたはフォルダーが見つかりません。");
  EXPECT_FALSE(dov::WriteTotalText(doc, TempPath("no/such/folder/t.TXT")));
}

}  // namespace
}  // namespace dovtest
