// The address book, the envelope layout editor and the envelope printing dialog
// through the scripted dialog runner.
#include "address/adress_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/archive.h"
#include "platform/print.h"
#include "support/fake_print.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using namespace dov::adress_ids;

// A record numbered `number` with name `name` (UTF-8).
std::string Line(const std::string& number, const std::string& name) {
  // Only fields 0 to 2 are set: the number, the name and an address made from the name. J converts
  // each UTF-8 text, and the rest of the 203-byte record stays blank.
  dov::AdressFields f{};
  f[0] = number;
  f[1] = J(name);
  f[2] = J(name + "の住所");
  return dov::FormatAdressRecord(f);
}

// Each test scripts the address dialog through dialogs_ and answers its questions through
// prompter_ before Run opens it. The book and layout files live in the test's temporary folder.
class AdressDialogTest : public DovTest {
 protected:
  std::string BookPath() const { return TempPath("相手先.adr"); }
  std::string LayoutPath() const { return TempPath("宛先印刷設定.aps"); }
  // The records are joined with no separator, the way the book file holds them, so WriteBook({})
  // leaves an empty file rather than none.
  void WriteBook(const std::vector<std::string>& lines) {
    std::string data;
    for (const std::string& l : lines) data += l;
    WriteFileBytes(BookPath(), data);
  }
  // Every row of the list as its full record text, ready to compare with what Line built.
  static std::vector<std::string> ListLines(dov::CDialog& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.ListGetCount(IDC_ADRESS_LIST); ++i) out.push_back(d.ListGetCell(IDC_ADRESS_LIST, i));
    return out;
  }
  // Only the four-byte number column of each row, used to check renumbering.
  static std::vector<std::string> Numbers(dov::CDialog& d) {
    std::vector<std::string> out;
    for (const std::string& l : ListLines(d)) out.push_back(l.substr(0, 4));
    return out;
  }
  // Paths are built in UTF-8 and converted with J before the file is read.
  static std::string Read(const std::string& utf8Path) { return ReadFileBytes(J(utf8Path)); }
  // Opens the address dialog modally; the scripts queued on dialogs_ run inside it and decide
  // which id it returns.
  int Run() {
    dov::CAdressDialog dlg;
    return dlg.DoModal();
  }
};

// Records load as they are, nothing is selected at first, and OK writes them back byte for byte.
TEST_F(AdressDialogTest, LoadsTheFileAndSavesItUnchanged) {
  const std::vector<std::string> lines{Line("0001", "甲"), Line("0002", "乙"), Line("0003", "丙")};
  WriteBook(lines);
  dialogs_.Expect(IDD_ADRESS)
      .Inspect([&](dov::CDialog& d) {
        EXPECT_EQ(ListLines(d), lines);
        EXPECT_EQ(d.ListGetCurSel(IDC_ADRESS_LIST), -1);
      })
      .Ok();
  EXPECT_EQ(Run(), dov::IDOK);
  EXPECT_EQ(Read(BookPath()), lines[0] + lines[1] + lines[2]);
}

// With no book file and the question answered OK, an empty file is created even though the dialog
// itself is cancelled.
TEST_F(AdressDialogTest, AMissingFileIsOfferedAndCreatedEmpty) {
  dialogs_.Expect(IDD_ADRESS).Inspect([](dov::CDialog& d) { EXPECT_EQ(d.ListGetCount(IDC_ADRESS_LIST), 0); }).Cancel();
  prompter_.Expect(dov::Answer::kOk, "相手先.adrファイルが存在しません。新しくファイルを作成しますか？");
  EXPECT_EQ(Run(), dov::IDCANCEL);
  // Seeding data with x shows that ReadWholeFile really found the file and replaced the contents
  // with nothing.
  std::string data = "x";
  EXPECT_TRUE(dov::ReadWholeFile(J(BookPath()), data, UINT64_MAX));
  EXPECT_EQ(data, "");
}

// A file offered in a folder that is not there: its creation fails with the file
// and the reason, and the list stays empty.
TEST_F(AdressDialogTest, AFailedCreationNamesTheFileAndWhy) {
  // The profile entry points the book at a path inside a folder that does not exist.
  const std::string path = TempPath("無い/相手先.adr");
  profile_.WriteString("Adress_Section", "Adress_Data", J(path));
  dialogs_.Expect(IDD_ADRESS).Inspect([](dov::CDialog& d) { EXPECT_EQ(d.ListGetCount(IDC_ADRESS_LIST), 0); }).Cancel();
  prompter_.Expect(dov::Answer::kOk, "相手先.adrファイルが存在しません。新しくファイルを作成しますか？");
  prompter_.Expect(dov::Answer::kOk, "ファイルが作成できません。\n" + path + " : ファイルまたはフォルダーが見つかりません。");
  EXPECT_EQ(Run(), dov::IDCANCEL);
  // The failed creation leaves no folder behind.
  EXPECT_FALSE(std::filesystem::exists(TempPath("無い")));
}

// Here the profile points the book at another file and creation is declined, so that file appears
// only when OK saves the list with its one added record.
TEST_F(AdressDialogTest, DecliningLeavesNoFileUntilSave) {
  profile_.WriteString("Adress_Section", "Adress_Data", J(TempPath("別の.adr")));
  dialogs_.Expect(IDD_ADRESS).SetText(IDC_NAME, "新しい相手").Click(IDC_ADD).Ok();
  prompter_.Expect(dov::Answer::kCancel, "別の.adrファイルが存在しません");
  EXPECT_EQ(Run(), dov::IDOK);
  const std::string saved = Read(TempPath("別の.adr"));
  // One record is 203 bytes, and the name column starts at byte 5, where the five double-byte
  // characters take 10 bytes.
  ASSERT_EQ(saved.size(), 203u);
  EXPECT_EQ(saved.substr(5, 10), J("新しい相手"));
  // The default book path is never written, since the profile sent the dialog to the other file.
  EXPECT_TRUE(Read(BookPath()).empty());
}

// An empty but present file raises no question and is saved back empty.
TEST_F(AdressDialogTest, AnEmptyFileGivesAnEmptyListAndStaysEmpty) {
  WriteBook({});
  dialogs_.Expect(IDD_ADRESS).Ok();
  EXPECT_EQ(Run(), dov::IDOK);
  std::string data = "x";
  EXPECT_TRUE(dov::ReadWholeFile(J(BookPath()), data, UINT64_MAX));
  EXPECT_EQ(data, "");
}

// Add appends the fields as a new record, clears them, moves focus to the number and leaves no row
// selected.
TEST_F(AdressDialogTest, AddAppendsTheFieldsAsTypedAndClearsThem) {
  WriteBook({Line("0001", "甲")});
  const std::string name40 = "あいうえおかきくけこさしすせそたちつてと";
  dialogs_.Expect(IDD_ADRESS)
      .SetText(IDC_NAME, name40)
      .SetText(IDC_ADDRESS1, "大阪市")
      .SetText(IDC_FAX, "06-1111-2222")
      .Click(IDC_ADD)
      .Click(IDC_ADD)  // the fields are empty now: a blank line, number included
      .Inspect([&](dov::CDialog& d) {
        const std::vector<std::string> lines = ListLines(d);
        ASSERT_EQ(lines.size(), 3u);
        // No number was typed, so the four number bytes and their separator stay blank.
        EXPECT_EQ(lines[1].substr(0, 5), "     ");
        EXPECT_EQ(lines[1].substr(5, 40), J(name40));
        // The address column starts at 46, after the 40-byte name and its separator, and the three
        // characters take 6 bytes.
        EXPECT_EQ(lines[1].substr(46, 6), J("大阪市"));
        // The fax column is the last one and runs from byte 191 to the end of the record.
        EXPECT_EQ(lines[1].substr(191), "06-1111-2222");
        // The second Add, with every field empty, still appends a full record of 203 blanks.
        EXPECT_EQ(lines[2], std::string(203, ' '));
        for (int id : kFieldIds) EXPECT_EQ(d.GetDlgItemText(id), "") << id;
        EXPECT_EQ(d.GetFocusId(), IDC_NUMBER);
        EXPECT_EQ(d.ListGetCurSel(IDC_ADRESS_LIST), -1);
      })
      .Cancel();
  EXPECT_EQ(Run(), dov::IDCANCEL);
  EXPECT_EQ(Read(BookPath()), Line("0001", "甲")) << "ｷｬﾝｾﾙ writes nothing";
}

// Double-clicking a row splits its record into the fields, trimmed, so the padded number comes
// back as 12, and focus goes to the number.
TEST_F(AdressDialogTest, DoubleClickLoadsALineIntoTheFields) {
  std::string line = Line("12", "東京電設");
  WriteBook({Line("0001", "甲"), line});
  dialogs_.Expect(IDD_ADRESS)
      .DoubleClick(IDC_ADRESS_LIST, 1)
      .ExpectText(IDC_NUMBER, "12")
      .ExpectText(IDC_NAME, "東京電設")
      .ExpectText(IDC_ADDRESS1, "東京電設の住所")
      .ExpectText(IDC_POSTAL, "")
      .Inspect([](dov::CDialog& d) { EXPECT_EQ(d.GetFocusId(), IDC_NUMBER); })
      .Cancel();
  Run();
}

// Correct overwrites the selected row with the fields, then clears both the fields and the
// selection. A second Correct therefore has no row to replace and only empties the fields.
TEST_F(AdressDialogTest, CorrectReplacesTheSelectedLineOrDiscardsTheFields) {
  WriteBook({Line("0001", "甲"), Line("0002", "乙")});
  dialogs_.Expect(IDD_ADRESS)
      .DoubleClick(IDC_ADRESS_LIST, 1)
      .SetText(IDC_NAME, "乙改")
      .Click(IDC_CORRECT)
      .ExpectText(IDC_NAME, "")
      .SetText(IDC_NAME, "捨てる")
      .Click(IDC_CORRECT)  // nothing selected now
      .ExpectText(IDC_NAME, "")
      .Inspect([](dov::CDialog& d) {
        const std::vector<std::string> lines = ListLines(d);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], Line("0001", "甲"));
        // The number 0002 loaded by the double-click is written back with the corrected name,
        // whose two characters take 4 bytes.
        EXPECT_EQ(lines[1].substr(0, 4), "0002");
        EXPECT_EQ(lines[1].substr(5, 4), J("乙改"));
      })
      .Ok();
  Run();
}

// The typed number 77 never survives. Delete and Insert renumber rows from the acted-on position
// downward as position plus one, while rows above keep their numbers even when those are out of
// order.
TEST_F(AdressDialogTest, DeleteAndInsertRenumberFromTheirPosition) {
  auto numbered = [](std::vector<std::string> numbers) {
    std::vector<std::string> lines;
    for (const std::string& n : numbers) lines.push_back(Line(n, "名" + n));
    return lines;
  };
  struct Case {
    std::vector<std::string> numbers;
    int action;  // IDC_DELETE or IDC_INSERT
    int row;
    std::vector<std::string> after;
  } cases[] = {
      {{"0001", "0002", "0003", "0004", "0005"}, IDC_DELETE, 1, {"0001", "0002", "0003", "0004"}},
      {{"0001", "0002", "0003", "0004", "0005"}, IDC_INSERT, 0, {"0001", "0002", "0003", "0004", "0005", "0006"}},
      {{"0001", "0003", "0009"}, IDC_DELETE, 1, {"0001", "0002"}},
      {{"0001", "0003", "0009"}, IDC_INSERT, 2, {"0001", "0003", "0003", "0004"}},
  };
  // For example, in 0001, 0003, 0009, Delete at row 1 leaves 0009 at row 1, renumbered 0002.
  // Insert at row 2 puts the new row there as 0003 and moves 0009 to row 3 as 0004, while the
  // earlier 0003 keeps its number.
  for (const Case& c : cases) {
    WriteBook(numbered(c.numbers));
    dialogs_.Expect(IDD_ADRESS)
        .SetText(IDC_NUMBER, "77")
        .SetText(IDC_NAME, "挿入分")
        .Select(IDC_ADRESS_LIST, c.row)
        .Click(c.action)
        .Inspect([&](dov::CDialog& d) {
          EXPECT_EQ(Numbers(d), c.after);
          if (c.action == IDC_INSERT) {
            // The inserted row holds the typed name at the selected position, and its three
            // characters take 6 bytes.
            EXPECT_EQ(d.ListGetCell(IDC_ADRESS_LIST, c.row).substr(5, 6), J("挿入分"));
            EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "") << "insert empties the fields";
          } else {
            EXPECT_EQ(d.GetDlgItemText(IDC_NAME), J("挿入分")) << "delete keeps the fields";
          }
          // Focus is checked only after Delete; for Insert the value is compared with itself and
          // always passes.
          EXPECT_EQ(d.GetFocusId(), c.action == IDC_DELETE ? IDC_NUMBER : d.GetFocusId());
        })
        .Cancel();
    Run();
  }
}

// With no row selected, Insert and Delete change nothing, whatever the fields hold.
TEST_F(AdressDialogTest, ListCommandsWithoutASelectionChangeNothing) {
  WriteBook({Line("0001", "甲"), Line("0005", "乙")});
  dialogs_.Expect(IDD_ADRESS)
      .SetText(IDC_NAME, "x")
      .Click(IDC_INSERT)
      .Click(IDC_DELETE)
      .Inspect([](dov::CDialog& d) { EXPECT_EQ(Numbers(d), (std::vector<std::string>{"0001", "0005"})); })
      .Cancel();
  Run();
}

// Send to cover hands over the name field's text, not the selected row, and saves nothing, so the
// Delete made before it leaves the file as it was.
TEST_F(AdressDialogTest, SendToCoverHandsOverTheNameAndWritesNothing) {
  WriteBook({Line("0001", "甲"), Line("0002", "乙社")});
  dialogs_.Expect(IDD_ADRESS).DoubleClick(IDC_ADRESS_LIST, 1).Select(IDC_ADRESS_LIST, 0).Click(IDC_DELETE).Click(IDC_SEND_TO_COVER);
  std::string adressee = "old";
  // ChooseAdresseeForCover returns true when the dialog ends through send to cover.
  EXPECT_TRUE(dov::ChooseAdresseeForCover(adressee));
  EXPECT_EQ(adressee, J("乙社"));
  EXPECT_EQ(Read(BookPath()), Line("0001", "甲") + Line("0002", "乙社"));

  // Right after opening: an empty name; ｷｬﾝｾﾙ hands over nothing.
  dialogs_.Expect(IDD_ADRESS).Click(IDC_SEND_TO_COVER);
  // Sent right after opening, the fields are still empty, so the name handed over is empty.
  EXPECT_TRUE(dov::ChooseAdresseeForCover(adressee));
  EXPECT_EQ(adressee, "");
  dialogs_.Expect(IDD_ADRESS).SetText(IDC_NAME, "x").Cancel();
  adressee = "kept";
  // Cancelling returns false and leaves the caller's string untouched.
  EXPECT_FALSE(dov::ChooseAdresseeForCover(adressee));
  EXPECT_EQ(adressee, "kept");
}

// A save that fails on OK shows the error and keeps the dialog open with its list; a later OK then
// saves.
TEST_F(AdressDialogTest, AFailedSaveKeepsTheDialogTheListAndTheOldFile) {
  WriteBook({Line("0001", "甲")});
  dialogs_.Expect(IDD_ADRESS)
      .SetText(IDC_NAME, "乙")
      .Click(IDC_ADD)
      .Inspect([](dov::CDialog&) { dov::SetWriteFailureAfter(100); })
      .Ok()
      .Inspect([](dov::CDialog& d) {
        // The failed OK did not end the dialog, and the added row is still listed.
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(d.ListGetCount(IDC_ADRESS_LIST), 2);
        // Lifting the failure lets the second OK write both records.
        dov::SetWriteFailureAfter(-1);
      })
      .Ok();
  prompter_.Expect(dov::Answer::kOk, "ファイルが作成できません。");
  EXPECT_EQ(Run(), dov::IDOK);
  // Two records of 203 bytes each make 406.
  EXPECT_EQ(Read(BookPath()).size(), 406u);
}

// Each field takes at most its column width in bytes. The number has 4, so 123456 becomes 1234;
// the postal code has 8, so only four of six double-byte characters fit.
TEST_F(AdressDialogTest, FieldsTakeAtMostTheirWidthInBytes) {
  WriteBook({});
  dialogs_.Expect(IDD_ADRESS)
      .SetText(IDC_NUMBER, "123456")
      .SetText(IDC_POSTAL, "郵便番号です")
      .ExpectText(IDC_NUMBER, "1234")
      .ExpectText(IDC_POSTAL, "郵便番号")
      .Click(IDC_ADD)
      .Ok();
  Run();
  EXPECT_EQ(Read(BookPath()).substr(0, 4), "1234");
  // The postal column starts at byte 169, after the number, four 40-byte columns and their
  // separators.
  EXPECT_EQ(Read(BookPath()).substr(169, 8), J("郵便番号"));
}

// ---------------------------------------------------------------- 印刷設定

TEST_F(AdressDialogTest, FirstLayoutIsCreatedBlankAndWrittenOnOk) {
  // A missing layout file is asked about; answered OK, the editor opens blank and its OK writes
  // the blank record.
  WriteBook({});
  dialogs_.Expect(IDD_ADRESS).Click(IDC_PRINT_SETTINGS).Cancel();
  prompter_.Expect(dov::Answer::kOk, "宛先印刷設定.apsファイルが存在しません");
  dialogs_.Expect(IDD_FPRINT)
      .Inspect([](dov::CDialog& d) {
        // The editor starts with focus on control 1264, which the next test shows is the x field
        // of item 5.
        EXPECT_EQ(d.GetFocusId(), 1264);
        EXPECT_EQ(d.GetDlgItemText(IDC_FP_COMPANY1), "");
        EXPECT_EQ(d.IsDlgButtonChecked(1260), 0);
      })
      .Ok();
  Run();
  const std::string saved = Read(LayoutPath());
  // A blank layout saved from the editor is byte for byte what WritePrintSetRecord makes of empty
  // fields.
  EXPECT_EQ(saved, dov::WritePrintSetRecord({}));
}

// Item 1 shows x in 1270, size in 1272 and its vertical flag in check box 1260. Setting 1264 and
// checking 1258 fills item 5 instead.
TEST_F(AdressDialogTest, TheEditorShowsASavedLayoutAndWritesTheEdits) {
  WriteBook({});
  dov::PrintSetFields f;
  f.company1 = J("ルボ電設");
  f.honorific = J("御中");
  f.items[0] = {"12", "3", "20", true};
  WriteFileBytes(LayoutPath(), dov::WritePrintSetRecord(f));
  dialogs_.Expect(IDD_ADRESS).Click(IDC_PRINT_SETTINGS).Cancel();
  dialogs_.Expect(IDD_FPRINT)
      .ExpectText(IDC_FP_COMPANY1, "ルボ電設")
      .ExpectText(IDC_FP_HONORIFIC, "御中")
      .ExpectText(1270, "12")
      .ExpectText(1272, "20")
      .Inspect([](dov::CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(1260), 1); })
      .SetText(1264, "1234")
      .Check(1258)
      .SetText(IDC_FP_COMMENT, "親展")
      .Ok();
  Run();
  const std::string saved = Read(LayoutPath());
  ASSERT_EQ(saved.size(), 386u);
  // Item 5 starts at 199 + 4 × 17 = 267. Its x, y and size sit in 4-byte columns and its vertical
  // flag is written as 1, each followed by a blank.
  EXPECT_EQ(saved.substr(267, 17), "1234           1 ");
  // The comment column starts at byte 173.
  EXPECT_EQ(saved.substr(173, 4), J("親展"));
  EXPECT_EQ(saved.substr(199, 17), "12   3    20   1 ");
}

// Neither a cancelled editor nor an OK whose write fails changes the layout file, and the failed
// write is reported.
TEST_F(AdressDialogTest, EditorCancelAndFailedWritesKeepTheLayoutFile) {
  WriteBook({});
  dov::PrintSetFields f;
  f.comment = "old";
  const std::string before = dov::WritePrintSetRecord(f);
  WriteFileBytes(LayoutPath(), before);
  // Two clicks open the editor twice, one run for each queued IDD_FPRINT script.
  dialogs_.Expect(IDD_ADRESS).Click(IDC_PRINT_SETTINGS).Click(IDC_PRINT_SETTINGS).Cancel();
  dialogs_.Expect(IDD_FPRINT).SetText(IDC_FP_COMMENT, "new").Cancel();
  dialogs_.Expect(IDD_FPRINT)
      .SetText(IDC_FP_COMMENT, "new")
      .Inspect([](dov::CDialog&) { dov::SetWriteFailureAfter(10); })
      .Ok();
  prompter_.Expect(dov::Answer::kOk, "ファイルが作成できません。");
  Run();
  EXPECT_EQ(Read(LayoutPath()), before);
}

// An empty layout file counts as present: no question is asked, the editor opens blank, and OK
// fills the file with the full 386-byte record.
TEST_F(AdressDialogTest, AnEmptyLayoutFileOpensTheEditorBlankWithoutAQuestion) {
  WriteBook({});
  WriteFileBytes(LayoutPath(), "");
  dialogs_.Expect(IDD_ADRESS).Click(IDC_PRINT_SETTINGS).Cancel();
  dialogs_.Expect(IDD_FPRINT).ExpectText(1270, "").Ok();
  Run();
  EXPECT_EQ(Read(LayoutPath()).size(), 386u);
}

// ---------------------------------------------------------------- 封筒へ印刷

class EnvelopeDialogTest : public AdressDialogTest {
 protected:
  // Each envelope test installs the fake printer first. It then writes a layout with sender
  // company, postal code, comment and honorific, and a one-record book with name, address and
  // postal code in fields 1, 2 and 5.
  void SetUp() override {
    AdressDialogTest::SetUp();
    dov::SetPrintBackend(&printer_);
    dov::PrintSetFields f;
    f.company1 = J("ルボ電設");
    f.postal = "105-0001";
    f.comment = J("請求書在中");
    f.honorific = J("様");
    WriteFileBytes(LayoutPath(), dov::WritePrintSetRecord(f));
    dov::AdressFields a{};
    a[0] = "0001";
    a[1] = J("山田商店");
    a[2] = J("横浜市");
    a[5] = "123-4567";
    WriteBook({dov::FormatAdressRecord(a)});
  }
  void TearDown() override {
    // The printer backend is removed before the base fixture tears down.
    dov::SetPrintBackend(nullptr);
    AdressDialogTest::TearDown();
  }
  FakePrintBackend printer_;
};

// The envelope dialog takes the addressee from the address dialog's fields, including a second
// name typed there but never saved. The sender side comes from the layout.
TEST_F(EnvelopeDialogTest, TheAddressBookFieldsAndTheLayoutFillTheDialog) {
  dialogs_.Expect(IDD_ADRESS).DoubleClick(IDC_ADRESS_LIST, 0).SetText(IDC_NAME2, "経理部").Click(IDC_ENVELOPE_PRINT).Cancel();
  dialogs_.Expect(IDD_ADRESS_PRINT)
      .ExpectText(IDC_EP_TO_NAME1, "山田商店")
      .ExpectText(IDC_EP_TO_NAME2, "経理部")
      .ExpectText(IDC_EP_TO_ADDRESS1, "横浜市")
      .ExpectText(IDC_EP_TO_POSTAL, "123-4567")
      .Inspect([](dov::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_EP_FROM_COMPANY1), Padded(J("ルボ電設"), 40)) << "layout texts keep their padding";
        EXPECT_EQ(d.GetDlgItemText(IDC_EP_COMMENT), Padded(J("請求書在中"), 20));
      })
      .SetText(IDC_EP_TO_NAME1, "書き換え")
      .Click(IDC_EP_PRINT_ADRESS)
      .Click(IDC_EP_PRINT_SENDER)
      .Ok();
  Run();
  // Each print button runs its own job: the print dialog, begin, one page, end.
  EXPECT_EQ(printer_.log, (std::vector<std::string>{"dialog", "begin ", "page 1", "endpage", "end", "dialog", "begin ",
                                                     "page 1", "endpage", "end"}));
  const std::vector<std::string> texts = printer_.dc.Texts();
  // The texts of both jobs collect in one fake device context, the addressee print's first.
  ASSERT_EQ(texts.size(), 11u);
  // The value shown when the dialog opened is printed, not what was typed later.
  EXPECT_EQ(texts[0], "text 0,0 山田商店様  ");
  EXPECT_EQ(texts[1], "text 0,0 経理部");
  // The addressee's postal code is printed with a blank between characters.
  EXPECT_EQ(texts[4], "text 0,0 1 2 3 - 4 5 6 7");
  // Layout texts print with their padding: 20 bytes for the comment and 40 for the company.
  EXPECT_EQ(texts[5], "text 0,0 請求書在中          ");
  EXPECT_EQ(texts[6], "text 0,0 ルボ電設                                ");
  EXPECT_EQ(texts[10], "text 0,0 105-0001");
}

// Cancelling the printer dialog prints nothing and leaves the envelope dialog open.
TEST_F(EnvelopeDialogTest, CancellingThePrintDialogPrintsNothingAndStays) {
  printer_.dialogAnswer = false;
  dialogs_.Expect(IDD_ADRESS).Click(IDC_ENVELOPE_PRINT).Cancel();
  dialogs_.Expect(IDD_ADRESS_PRINT)
      .Click(IDC_EP_PRINT_ADRESS)
      .Inspect([](dov::CDialog& d) { EXPECT_FALSE(d.Ended()); })
      .Cancel();
  Run();
  EXPECT_EQ(printer_.log, std::vector<std::string>{"dialog"});
  EXPECT_TRUE(printer_.dc.Texts().empty());
}

// With the layout file gone and the question declined, the sender side prints from a blank layout,
// drawing 5 texts, and no layout file is created.
TEST_F(EnvelopeDialogTest, AMissingLayoutAskedAndDeclinedPrintsBlankLayout) {
  std::remove(LayoutPath().c_str());
  ASSERT_TRUE(Read(LayoutPath()).empty());
  dialogs_.Expect(IDD_ADRESS).Click(IDC_ENVELOPE_PRINT).Cancel();
  dialogs_.Expect(IDD_ADRESS_PRINT).ExpectText(IDC_EP_FROM_COMPANY1, std::string(40, ' ')).Click(IDC_EP_PRINT_SENDER).Ok();
  prompter_.Expect(dov::Answer::kCancel, "宛先印刷設定.apsファイルが存在しません");
  Run();
  EXPECT_EQ(printer_.dc.Texts().size(), 5u);
  std::string data;
  EXPECT_FALSE(dov::ReadWholeFile(J(LayoutPath()), data, UINT64_MAX)) << "declined: no file";
}

}  // namespace
}  // namespace dovtest
