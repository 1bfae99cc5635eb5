// The address book as a user keeps it: entries corrected, added and deleted, then
// saved; and an addressee sent from it to the cover sheet of an open estimate.
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <sstream>

#include "address/adress_dialogs.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "fixtures.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "platform/number.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/file_choice_dialogs.h"
#include "settings/hyousi_dialog.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

namespace ids = dov::adress_ids;

// One 203-byte entry: "%4s %-40s %-40s %-40s %-40s %-8s %-12s %-12s" of CP932 fields.
std::string Entry(const char* no, const char* name, const char* address, const char* postal, const char* phone) {
  auto pad = [](const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); };
  std::string r = std::string(4 - std::string(no).size(), ' ') + no;
  r += " " + pad(dov::Cp(name), 40) + " " + pad(dov::Cp(address), 40) + " " + pad("", 40) + " " + pad("", 40);
  r += " " + pad(postal, 8) + " " + pad(phone, 12) + " " + pad("", 12);
  return r;
}

// The lists the program keeps beside the estimates, as the user keeps them: the
// address book (相手先登録) and the panel labour-factor table (盤労務費計算).
struct KeptList {
  const char* name;
  int command;
  const dov::ProfileFile& file;
  int dialog, list, number, text, extra, add, insert, remove;
  const char* extraText;  // typed into `extra` with every new line
  const char* full;       // the refusal of a line past the 9,999 the reader takes back
  const char* tooLarge;   // a file of more lines, as it opens
  std::string (*line)(const std::string& no, const std::string& name);  // as the editor writes it
};
const KeptList kKeptLists[] = {
    {"address book", dov::ID_ADRESS, dov::profile_files::kAdress, ids::IDD_ADRESS, ids::IDC_ADRESS_LIST,
     ids::IDC_NUMBER, ids::IDC_NAME, ids::IDC_POSTAL, ids::IDC_ADD, ids::IDC_INSERT, ids::IDC_DELETE, "530-0001",
     "相手先は9999件まで登録できます。これ以上は追加できません。",
     "相手先は9999件まで登録できます。このファイルはそれより大きいため読み込めません。",
     [](const std::string& no, const std::string& name) { return Entry(no.c_str(), name.c_str(), "", "530-0001", ""); }},
    {"panel table", 32837, dov::profile_files::kBanRoumu, dov::settings_dialog_ids::kBanRoumu, dov::ban_ids::kList,
     dov::ban_ids::kNo, dov::ban_ids::kName, dov::ban_ids::kFactor, dov::ban_ids::kAppend, dov::ban_ids::kInsert,
     dov::ban_ids::kDelete, "0.5", "歩掛表は9999行まで登録できます。これ以上は追加できません。",
     "歩掛表は9999行まで登録できます。このファイルはそれより大きいため読み込めません。",
     [](const std::string& no, const std::string& name) {
       return dov::FormatBukakeRecord(no, dov::Cp(name), "", "   0.5");
     }},
};

// A user's name for line i of a long list.
std::string NameOf(int i) { return "東西建設" + std::to_string(i); }

// A click on line `line` of the list, as the user selects it.
void ClickLine(dov::qt::TemplateDialog& d, int listId, int line) {
  auto* list = qobject_cast<QListWidget*>(d.Control(listId));
  ASSERT_NE(list, nullptr);
  ASSERT_LT(line, list->count());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(line)).center());
}

int LineCount(dov::qt::TemplateDialog& d, int listId) {
  auto* list = qobject_cast<QListWidget*>(d.Control(listId));
  return list ? list->count() : -1;
}

class AddressFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    book_ = Entry("0001", "東西建設株式会社", "東京都千代田区丸の内１－１", "100-0005", "03-1111-2222") +
            Entry("0003", "北陸電設工業", "金沢市広坂２－３", "920-0962", "076-222-3333") +
            Entry("0009", "中央設備株式会社", "名古屋市中区栄４－５", "460-0008", "052-333-4444");
    // The address book where the program keeps it (the user's copy).
    bookPath_ = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kAdress));
    WriteBytes(bookPath_, book_);
    WriteBytes(Path("cover.DOV"), EstimateFileBytes());
    ASSERT_TRUE(Open(Path("cover.DOV")));
  }
  static QListWidget* List(dov::qt::TemplateDialog& d) {
    return qobject_cast<QListWidget*>(d.Control(ids::IDC_ADRESS_LIST));
  }
  // A double click on line `line` of the address list, as the user loads an entry.
  static void DoubleClickLine(dov::qt::TemplateDialog& d, int line) {
    QListWidget* list = List(d);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(line, list->count());
    const QPoint at = list->visualItemRect(list->item(line)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The eighteen cover strings of a saved estimate.
  static std::vector<std::string> Cover(const std::string& bytes) {
    dov::ArchiveReader in(bytes);
    int32_t rows = 0;
    in.ReadInt32(rows);
    std::vector<std::string> cover(dov::kCoverCount);
    for (std::string& s : cover) in.ReadString(s);
    EXPECT_FALSE(in.Failed());
    return cover;
  }
  // The list's command given from the estimate window, every window it opens
  // answered from the queue.
  void RunListCommand(const KeptList& l) {
    FocusGrid();
    ASSERT_TRUE(Menu(l.command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
  }
  // The list opened again shows `count` lines; ｷｬﾝｾﾙ.
  void ExpectLinesShown(const KeptList& l, int count) {
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          EXPECT_EQ(LineCount(d, l.list), count);
          Click(d, dov::IDCANCEL);
        },
        false));
    RunListCommand(l);
  }
  std::string book_, bookPath_;
};

TEST_F(AddressFlowTest, EntriesCorrectedAddedAndDeletedAreSavedRenumbered) {
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    ASSERT_EQ(List(d)->count(), 3);
    // The second entry loaded, its telephone corrected.
    DoubleClickLine(d, 1);
    EXPECT_EQ(TextOf(d, ids::IDC_NAME), "北陸電設工業");
    EXPECT_EQ(TextOf(d, ids::IDC_NUMBER), "0003");
    TypeInto(d, ids::IDC_PHONE, "076-999-0000");
    Click(d, ids::IDC_CORRECT);
    EXPECT_EQ(TextOf(d, ids::IDC_NAME), "");
    // A new entry typed and appended under the number typed.
    TypeInto(d, ids::IDC_NUMBER, "7");
    TypeInto(d, ids::IDC_NAME, "南北電機株式会社");
    TypeInto(d, ids::IDC_ADDRESS1, "大阪市北区梅田１－２");
    TypeInto(d, ids::IDC_POSTAL, "530-0001");
    Click(d, ids::IDC_ADD);
    ASSERT_EQ(List(d)->count(), 4);
    // The first entry deleted: the others are numbered again from 0001.
    QTest::mouseClick(List(d)->viewport(), Qt::LeftButton, Qt::NoModifier,
                      List(d)->visualItemRect(List(d)->item(0)).center());
    Click(d, ids::IDC_DELETE);
  }));  // 保存
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  const std::string expected = Entry("0001", "北陸電設工業", "金沢市広坂２－３", "920-0962", "076-999-0000") +
                               Entry("0002", "中央設備株式会社", "名古屋市中区栄４－５", "460-0008", "052-333-4444") +
                               Entry("0003", "南北電機株式会社", "大阪市北区梅田１－２", "530-0001", "");
  EXPECT_EQ(dovqttest::ReadFile(bookPath_), expected);
}

// Typing past a field's byte limit keeps what was typed first, in order; a
// character typed into the full field, or pasted over its middle, changes nothing
// or only what fits.
TEST_F(AddressFlowTest, AnOverLongNameKeepsItsFirstFortyBytesAsTyped) {
  const QString fitting = "東西建設株式会社東西建設株式会社東西建設";  // 40 bytes
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, ids::IDC_NUMBER, "4");
    TypeInto(d, ids::IDC_NAME, fitting + "株式会社ＡＢＣ");
    EXPECT_EQ(TextOf(d, ids::IDC_NAME), fitting.toStdString());
    QWidget* name = d.Control(ids::IDC_NAME);
    QTest::keyClick(name, Qt::Key_Home, Qt::ControlModifier);
    TypeText(name, "新");
    EXPECT_EQ(TextOf(d, ids::IDC_NAME), fitting.toStdString());
    // Room made at the front takes the next character typed there, nothing more.
    QTest::keyClick(name, Qt::Key_Delete);
    TypeText(name, "南北");
    EXPECT_EQ(TextOf(d, ids::IDC_NAME), ("南" + fitting.mid(1)).toStdString());
    TypeInto(d, ids::IDC_PHONE, "03-1234-56789");
    EXPECT_EQ(TextOf(d, ids::IDC_PHONE), "03-1234-5678");
    Click(d, ids::IDC_ADD);
  }));  // 保存
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(bookPath_),
            book_ + Entry("4", ("南" + fitting.mid(1)).toStdString().c_str(), "", "", "03-1234-5678"));
}

// Tab goes on to the next field, as in every dialog; it is no character of a field.
TEST_F(AddressFlowTest, TabMovesOnToTheNextField) {
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    d.Control(ids::IDC_NUMBER)->setFocus();
    TypeText(d.Control(ids::IDC_NUMBER), "5\t");
    ASSERT_EQ(QApplication::focusWidget(), d.Control(ids::IDC_NAME));
    TypeText(QApplication::focusWidget(), "南北電機\t");
    ASSERT_EQ(QApplication::focusWidget(), d.Control(ids::IDC_ADDRESS1));
    TypeText(QApplication::focusWidget(), "大阪市北区");
    Click(d, ids::IDC_ADD);
  }));  // 保存
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(bookPath_), book_ + Entry("5", "南北電機", "大阪市北区", "", ""));
}

TEST_F(AddressFlowTest, AnAddresseeSentToTheCoverSheetIsSavedWithTheEstimate) {
  namespace cover = dov::hyousi_ids;
  const int recipient = cover::kEdit[dov::kCoverRecipient];
  const int remarks = cover::kEdit[dov::kCoverRemarks];
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    EXPECT_EQ(TextOf(d, recipient), "東西建設株式会社");
    TypeInto(d, remarks, "現場説明会済");
    // The address book cancelled after loading an entry: nothing changes.
    ClickAnswering(d, cover::kAddressCall, {InDialog([](dov::qt::TemplateDialog& book) { DoubleClickLine(book, 2); },
                                                     false)});
    EXPECT_EQ(TextOf(d, recipient), "東西建設株式会社");
    EXPECT_EQ(TextOf(d, remarks), "現場説明会済");
    // The third entry sent with 表紙へ送る, its name edited first.
    ClickAnswering(d, cover::kAddressCall, {InDialog([](dov::qt::TemplateDialog& book) {
                                              DoubleClickLine(book, 2);
                                              TypeInto(book, ids::IDC_NAME, "中央設備株式会社　名古屋支店");
                                              Click(book, ids::IDC_SEND_TO_COVER);
                                            }, false)});
    EXPECT_EQ(TextOf(d, recipient), "中央設備株式会社　名古屋支店");
    EXPECT_EQ(TextOf(d, remarks), "現場説明会済");
  }));
  ASSERT_TRUE(Menu(32774));  // 表紙作成
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::vector<std::string> saved = Cover(dovqttest::ReadFile(Path("cover.DOV")));
  EXPECT_EQ(dov::ToUtf8(saved[dov::kCoverRecipient]), "中央設備株式会社　名古屋支店");
  EXPECT_EQ(dov::ToUtf8(saved[dov::kCoverRemarks]), "現場説明会済");
  EXPECT_EQ(dov::ToUtf8(saved[dov::kCoverName1]), "事務所ビル電気設備工事");
  EXPECT_FALSE(saved[dov::kCoverMadeYear].empty()) << "the creation date filled by the dialog";
  // The address book itself is untouched by 表紙へ送る and by ｷｬﾝｾﾙ.
  EXPECT_EQ(dovqttest::ReadFile(bookPath_), book_);
  // The rows are the ones opened.
  const std::string rows = dovqttest::ReadFile(Path("cover.DOV"));
  EXPECT_NE(SavedRow(rows, "00020009"), "");
  EXPECT_NE(SavedRow(rows, "00030005"), "");
}


TEST_F(AddressFlowTest, AnEnvelopeLayoutInANewFilePrintsBothSidesToPdf) {
  // The layout file named new in its file choice, in a folder with a Japanese name.
  const std::string layoutPath = Path("封筒/新封筒.APS");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("封筒"))));
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    ClickAnswering(d, dov::kBrowseButton, {TypeFileName(layoutPath)});
  }));
  FocusGrid();
  ASSERT_TRUE(Menu(32856));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  const std::string front = Path("封筒/front.pdf"), back = Path("封筒/back.pdf");
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& book) {
    // 印刷設定: the missing file offered and created, the layout typed: every
    // item well inside an A4 sheet (the texts run leftwards, turned round).
    ClickAnswering(book, ids::IDC_PRINT_SETTINGS,
                   {ClickMessage("OK", "新しく"), InDialog([](dov::qt::TemplateDialog& editor) {
                      for (size_t k = 0; k < ids::kItemControls.size(); ++k) {
                        const ids::ItemControls& item = ids::kItemControls[k];
                        TypeInto(editor, item.x, "500");
                        TypeInto(editor, item.y, QString::number(20 + 8 * static_cast<int>(k)));
                        TypeInto(editor, item.size, "40");
                      }
                      TypeInto(editor, ids::IDC_FP_HONORIFIC, "御中");
                      TypeInto(editor, ids::IDC_FP_COMPANY1, "株式会社光電設");
                      TypeInto(editor, ids::IDC_FP_ADDRESS1, "横浜市西区高島２－６");
                      TypeInto(editor, ids::IDC_FP_POSTAL, "220-0011");
                    })});
    // The third entry on the envelope, then the sender's side.
    DoubleClickLine(book, 2);
    ClickAnswering(book, ids::IDC_ENVELOPE_PRINT, {InDialog([&](dov::qt::TemplateDialog& envelope) {
                     ClickAnswering(envelope, ids::IDC_EP_PRINT_ADRESS, {PrintToPdf(front)});
                     ClickAnswering(envelope, ids::IDC_EP_PRINT_SENDER, {PrintToPdf(back)});
                   }, false)});
  }, false));
  FocusGrid();
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  const std::string layout = dovqttest::ReadFile(layoutPath);
  ASSERT_EQ(layout.size(), static_cast<size_t>(dov::print_set::kLength));
  EXPECT_EQ(layout.substr(0, 14), dov::Cp("株式会社光電設"));
  EXPECT_EQ(layout.substr(dov::print_set::kHonorific.pos, 4), dov::Cp("御中"));
  EXPECT_EQ(layout.substr(dov::print_set::ItemX(11).pos, 4), "500 ");

  const std::string frontText = PdfText(front);
  for (const char* want : {"中央設備株式会社御中", "名古屋市中区栄４－５", "4 6 0 - 0 0 0 8"})
    EXPECT_NE(frontText.find(want), std::string::npos) << want << " in\n" << frontText;
  const std::string backText = PdfText(back);
  for (const char* want : {"株式会社光電設", "横浜市西区高島２－６", "220-0011"})
    EXPECT_NE(backText.find(want), std::string::npos) << want << " in\n" << backText;
}

// An estimate renamed as an envelope layout (28 KB, more than the 386 bytes of its
// record): refused where it is chosen, by 参照 and typed into the box, the choice
// left open. Named in force already, the layout editor's OK says so and asks where
// the layout goes: the file named keeps every byte, the new one holds the layout
// and is the one in force.
TEST_F(AddressFlowTest, AnEnvelopeLayoutLargerThanItsRecordIsRefusedAndKeptWhole) {
  const dov::FileChoiceSpec& choice = dov::file_choices::kAdressPrint;
  const std::string large = Path("封筒.APS"), fresh = Path("新しい封筒.APS");
  const std::string held = EstimateFileBytes();
  ASSERT_GT(held.size(), 28000u);
  WriteBytes(large, held);
  const std::string inForce = dov::ToUtf8(dov::ProfilePath(choice.file));
  const QString refused =
      QString::fromStdString(large) + QString::fromUtf8("ファイルは大きすぎるため使用できません。他のファイルを選択してください。");
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& d) {
        ClickAnswering(d, dov::kBrowseButton, {TypeFileName(large), ClickMessage("OK", refused)});
        EXPECT_TRUE(d.isVisible()) << "the choice closed after 参照";
        TypeInto(d, choice.pathId, QString::fromStdString(large));
        ClickAnswering(d, dov::IDOK, {ClickMessage("OK", refused)});
        EXPECT_TRUE(d.isVisible()) << "the choice closed at OK";
        Click(d, dov::IDCANCEL);
      },
      false));
  FocusGrid();
  ASSERT_TRUE(Menu(32856));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(choice.file)), inForce);

  dov::AppProfile().WriteString(choice.file.section, choice.file.entry, dov::PathFromNative(large));
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& book) {
        ClickAnswering(book, ids::IDC_PRINT_SETTINGS,
                       {InDialog([](dov::qt::TemplateDialog& editor) {
                          TypeInto(editor, ids::IDC_FP_COMPANY1, "株式会社光電設");
                        }),
                        ClickMessage("OK", refused), SaveDialog(fresh)});
      },
      false));
  FocusGrid();
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_TRUE(dovqttest::ReadFile(large) == held) << "the layout in force was written over";
  const std::string layout = dovqttest::ReadFile(fresh);
  ASSERT_EQ(layout.size(), static_cast<size_t>(dov::print_set::kLength));
  EXPECT_EQ(layout.substr(0, 14), dov::Cp("株式会社光電設"));
  EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(choice.file)), fresh);
}

// A list at the 9,999 lines its reader takes back: a line more, added or
// inserted, is refused with its message and what was typed stays; a line deleted
// makes room for it. The list saved holds the user's lines and opens again whole.
TEST_F(AddressFlowTest, ListsAtTheirLimitRefuseALineMoreAndOpenAgainWhole) {
  for (const KeptList& l : kKeptLists) {
    SCOPED_TRACE(l.name);
    std::string file;
    for (int i = 1; i <= 9999; ++i) file += l.line(dov::Format("%04d", i), NameOf(i));
    const std::string path = dov::ToUtf8(dov::ProfilePath(l.file));
    WriteBytes(path, file);
    const ModalHandler full = ClickMessage("OK", QString::fromUtf8(l.full));
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
      ASSERT_EQ(LineCount(d, l.list), 9999);
      TypeInto(d, l.number, "9999");
      TypeInto(d, l.text, "南北電機");
      TypeInto(d, l.extra, l.extraText);
      ClickAnswering(d, l.add, {full});
      EXPECT_EQ(TextOf(d, l.text), "南北電機") << "what was typed is kept";
      ClickLine(d, l.list, 3);
      ClickAnswering(d, l.insert, {full});
      EXPECT_EQ(LineCount(d, l.list), 9999);
      EXPECT_EQ(TextOf(d, l.text), "南北電機");
      // The first line deleted: room for the one typed.
      ClickLine(d, l.list, 0);
      Click(d, l.remove);
      ASSERT_EQ(LineCount(d, l.list), 9998);
      Click(d, l.add);
      EXPECT_EQ(LineCount(d, l.list), 9999);
    }));  // 保存
    RunListCommand(l);

    // Lines 2 to 9,999 numbered again from 0001, then the line typed.
    std::string expected;
    for (int i = 2; i <= 9999; ++i) expected += l.line(dov::Format("%04d", i - 1), NameOf(i));
    expected += l.line("9999", "南北電機");
    EXPECT_TRUE(dovqttest::ReadFile(path) == expected) << "the list saved is not the user's";
    ExpectLinesShown(l, 9999);
  }
}

// A list of 10,000 lines (one more than its reader takes back) is said to be too
// large, naming the limit, and shows none; the user types a line and saves,
// answering every question with yes and first typing the file's own name: the
// file keeps every byte, and the list goes to the new name given, which is the list in force from
// then on.
TEST_F(AddressFlowTest, ListsTooLargeToReadKeepTheirBytesWhateverTheAnswers) {
  for (const KeptList& l : kKeptLists) {
    SCOPED_TRACE(l.name);
    std::string file;
    for (int i = 1; i <= 10000; ++i) file += l.line(dov::Format("%04d", i % 10000), NameOf(i));
    const std::string path = dov::ToUtf8(dov::ProfilePath(l.file));
    const std::string fresh = Path(std::string("新しい") + l.file.defaultName);
    WriteBytes(path, file);
    const QString tooLarge =
        QString::fromStdString(path) + QString::fromUtf8("ファイルは大きすぎるため使用できません。他のファイルを選択してください。");
    answers_.Next(ClickMessage("OK", QString::fromUtf8(l.tooLarge) + "\n" + QString::fromStdString(path) +
                                         QString::fromUtf8(" : ファイルが大きすぎます。")));
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
      EXPECT_EQ(LineCount(d, l.list), 0);
      TypeInto(d, l.number, "0001");
      TypeInto(d, l.text, "南北電機");
      TypeInto(d, l.extra, l.extraText);
      Click(d, l.add);
    }));  // 保存: said, then the save dialog, where the user types the file's own name first
    answers_.Next(ClickMessage("OK", tooLarge));
    answers_.Next(SaveDialog(path));
    answers_.Next(ClickMessage("OK", tooLarge));
    answers_.Next(SaveDialog(fresh));
    RunListCommand(l);
    EXPECT_TRUE(dovqttest::ReadFile(path) == file) << "the list that could not be read was written over";
    EXPECT_EQ(dovqttest::ReadFile(fresh), l.line("0001", "南北電機"));
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(l.file)), fresh);
    ExpectLinesShown(l, 1);
  }
}

// The file in force is a folder the list cannot be read from, while the user's own
// list lies under the default name in the user's folder (500 lines). The list typed
// is saved with the save dialog kept as it opens: the name it proposes holds no
// file, so the user's own list keeps every byte and the list typed goes beside it.
TEST_F(AddressFlowTest, TheSaveDialogProposesNoFileOfTheUsers) {
  for (const KeptList& l : kKeptLists) {
    SCOPED_TRACE(l.name);
    const std::string own = dov::ToUtf8(dov::UserFolder()) + l.file.defaultName;
    std::string ownBytes;
    for (int i = 1; i <= 500; ++i) ownBytes += l.line(dov::Format("%04d", i), NameOf(i));
    WriteBytes(own, ownBytes);
    const std::string folder = Path(std::string("読めない") + l.file.defaultName);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    dov::AppProfile().WriteString(l.file.section, l.file.entry, dov::Cp(folder));
    std::string proposed;
    answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが読み込めません。\n") + QString::fromStdString(folder) +
                                         QString::fromUtf8(" : フォルダーです。")));
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
      EXPECT_EQ(LineCount(d, l.list), 0);
      TypeInto(d, l.number, "0001");
      TypeInto(d, l.text, "南北電機");
      TypeInto(d, l.extra, l.extraText);
      Click(d, l.add);
    }));  // 保存: said, then the save dialog, kept as it opens
    answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが読み込めないため上書きできません。")));
    answers_.Next(KeepProposedName(&proposed));
    RunListCommand(l);

    const std::string name = l.file.defaultName;
    const size_t dot = name.find_last_of('.');
    EXPECT_EQ(proposed, dov::ToUtf8(dov::UserFolder()) + name.substr(0, dot) + "2" + name.substr(dot));
    EXPECT_TRUE(dovqttest::ReadFile(own) == ownBytes) << "the user's own list was written over";
    EXPECT_EQ(dovqttest::ReadFile(proposed), l.line("0001", "南北電機"));
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(l.file)), proposed);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
  }
}

// Another program adds a line to the list while its editor is open on it. The
// user's 保存 asks first: いいえ writes nothing and the editor stays with every
// line; はい then writes the editor's list. The list saved is what the user kept.
TEST_F(AddressFlowTest, AListChangedOnDiskWhileOpenIsWrittenOnlyWhenTheUserSaysSo) {
  const QString question = QString::fromUtf8("ファイルは読み込んだ後に変更されています。");
  for (const KeptList& l : kKeptLists) {
    SCOPED_TRACE(l.name);
    const std::string path = dov::ToUtf8(dov::ProfilePath(l.file));
    std::string file;
    for (int i : {1, 3, 9}) file += l.line(dov::Format("%04d", i), NameOf(i));
    WriteBytes(path, file);
    const std::string outside = file + l.line("0010", "他社の登録");
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          ASSERT_EQ(LineCount(d, l.list), 3);
          TypeInto(d, l.number, "0004");
          TypeInto(d, l.text, "南北電機");
          TypeInto(d, l.extra, l.extraText);
          Click(d, l.add);
          WriteBytes(path, outside);  // the other program's line
          ClickAnswering(d, dov::IDOK, {ClickMessage("いいえ", question)});
          EXPECT_TRUE(d.isVisible()) << "declined, the editor closed";
          EXPECT_EQ(LineCount(d, l.list), 4);
          EXPECT_TRUE(dovqttest::ReadFile(path) == outside) << "declined, yet written";
          ClickAnswering(d, dov::IDOK, {ClickMessage("はい", question)});
        },
        false));
    RunListCommand(l);
    EXPECT_TRUE(dovqttest::ReadFile(path) == file + l.line("0004", "南北電機")) << "the list saved is not the user's";
    ExpectLinesShown(l, 4);
  }
}

// The list in force is a folder as its editor opens: it says it cannot read it
// and shows no line. While the user adds an entry, another program puts a list of
// four entries in its place. 保存 asks before writing over it: いいえ leaves the
// four entries byte for byte and the editor with the entry typed; はい writes the
// editor's list at the same name, which then opens again.
TEST_F(AddressFlowTest, AListUnreadableAtItsOpenAndReadableAtItsSaveIsWrittenOnlyWhenTheUserSaysSo) {
  const QString question = QString::fromUtf8("ファイルは読み込んだ後に変更されています。");
  for (const KeptList& l : kKeptLists) {
    SCOPED_TRACE(l.name);
    const std::string path = dov::ToUtf8(dov::ProfilePath(l.file));
    std::filesystem::remove_all(path);
    ASSERT_TRUE(std::filesystem::create_directory(path));
    std::string theirs;
    for (int i = 1; i <= 4; ++i) theirs += l.line(dov::Format("%04d", i), "他社の登録" + std::to_string(i));
    answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが読み込めません。\n") + QString::fromStdString(path) +
                                         QString::fromUtf8(" : フォルダーです。")));
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          ASSERT_EQ(LineCount(d, l.list), 0);
          TypeInto(d, l.number, "0001");
          TypeInto(d, l.text, "南北電機");
          TypeInto(d, l.extra, l.extraText);
          Click(d, l.add);
          std::filesystem::remove(path);
          WriteBytes(path, theirs);  // the other program's list
          ClickAnswering(d, dov::IDOK, {ClickMessage("いいえ", question)});
          EXPECT_TRUE(d.isVisible()) << "declined, the editor closed";
          EXPECT_EQ(LineCount(d, l.list), 1);
          EXPECT_TRUE(dovqttest::ReadFile(path) == theirs) << "declined, yet written";
          ClickAnswering(d, dov::IDOK, {ClickMessage("はい", question)});
        },
        false));
    RunListCommand(l);
    EXPECT_TRUE(dovqttest::ReadFile(path) == l.line("0001", "南北電機")) << "the list saved is not the user's";
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(l.file)), path);
    ExpectLinesShown(l, 1);
  }
}

// Where the ink of a page image (a binary greymap) lies, as fractions of the
// page's width and height: left, top, right, bottom.
struct Ink {
  double left = 1, top = 1, right = 0, bottom = 0;
  int width = 0, height = 0;
};
Ink InkOf(const std::string& pgm) {
  std::istringstream in(pgm);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  Ink ink;
  ink.width = w;
  ink.height = h;
  const std::string pixels = pgm.substr(static_cast<size_t>(in.tellg()));
  if (magic != "P5" || pixels.size() < static_cast<size_t>(w) * h) return ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (static_cast<unsigned char>(pixels[static_cast<size_t>(y) * w + x]) < 128) {
        ink.left = std::min(ink.left, double(x) / w);
        ink.right = std::max(ink.right, double(x + 1) / w);
        ink.top = std::min(ink.top, double(y) / h);
        ink.bottom = std::max(ink.bottom, double(y + 1) / h);
      }
  return ink;
}

// The first envelope on a fresh profile: the starter layout is copied into the
// user's folder at the first start, so no question about a missing layout comes,
// and the recipient side prints on a 長形3号 envelope with every word of the
// recipient, spread over the envelope as the layout places it: the name down the
// middle, the address down the right, the postal code at the top; the sender side
// likewise.
TEST_F(AddressFlowTest, TheFirstEnvelopeOnAFreshProfilePrintsTheRecipientReadably) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::string starter = dovqttest::ReadFile((exe / "宛先印刷設定.aps").string());
  ASSERT_EQ(starter.size(), static_cast<size_t>(dov::print_set::kLength)) << "the starter layout";
  // The program's folder with the starter layout, no layout named in the profile
  // and none in the user's folder: the program started again, as for the first time.
  const dov::ProfileFile& file = dov::profile_files::kAdressPrint;
  WriteBytes(Path("宛先印刷設定.aps"), starter);
  const std::string copy = dov::ToUtf8(dov::UserFolder()) + "宛先印刷設定.aps";
  std::filesystem::remove(copy);
  dov::AppProfile().WriteString(file.section, file.entry, "");
  Restart();
  EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(file)), copy);
  EXPECT_TRUE(dovqttest::ReadFile(copy) == starter) << "the starter layout was not copied";
  ASSERT_TRUE(Open(Path("cover.DOV")));

  const std::string front = Path("front.pdf"), back = Path("back.pdf");
  std::filesystem::remove(front);
  std::filesystem::remove(back);
  answers_.ClearSeen();
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& book) {
        DoubleClickLine(book, 2);  // 中央設備株式会社, 名古屋市中区栄４－５, 460-0008
        ClickAnswering(book, ids::IDC_ENVELOPE_PRINT, {InDialog([&](dov::qt::TemplateDialog& envelope) {
                         ClickAnswering(envelope, ids::IDC_EP_PRINT_ADRESS, {PrintToPdf(front)});
                         ClickAnswering(envelope, ids::IDC_EP_PRINT_SENDER, {PrintToPdf(back)});
                       }, false)});
      },
      false));
  FocusGrid();
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_TRUE(answers_.Seen().filter("message:").isEmpty()) << answers_.Seen().join(" | ").toStdString();

  // The vertical lines read one character a line, in order.
  const std::string text = PdfText(front);
  auto inOrder = [&](const std::string& in, const char* utf8) {
    const QString chars = QString::fromUtf8(utf8);
    size_t at = 0;
    for (const QChar c : chars) {
      at = in.find(QString(c).toStdString(), at);
      if (at == std::string::npos) return false;
    }
    return true;
  };
  for (const char* want : {"中央設備株式会社御中", "名古屋市中区栄４－５", "見積書在中"})
    EXPECT_TRUE(inOrder(text, want)) << want << " in\n" << text;
  EXPECT_NE(text.find("4 6 0 - 0 0 0 8"), std::string::npos) << text;
  EXPECT_TRUE(inOrder(PdfText(back), "（会社名）")) << PdfText(back);

  // The pages are the envelope. The recipient's ink spreads over it (not a speck
  // at a corner), the postal code at the envelope's top: turned round as printed,
  // the page's bottom. The sender's texts (the starter's placeholders) stand away
  // from the page's edges.
  Ink ink[2];
  for (int side = 0; side < 2; ++side) {
    const std::string& pdf = side == 0 ? front : back;
    const std::vector<std::string> pages =
        dovqttest::PdfPageImages(pdf, dovqttest::OutputPath(side == 0 ? "starter-envelope-front" : "starter-envelope-back"));
    ASSERT_EQ(pages.size(), 1u) << pdf;
    ink[side] = InkOf(pages[0]);
    EXPECT_NEAR(ink[side].width, 120 / 25.4 * 100, 3) << pdf << ": 長形3号, 120 mm wide";
    EXPECT_NEAR(ink[side].height, 235 / 25.4 * 100, 3) << pdf << ": 235 mm high";
  }
  EXPECT_GT(ink[0].right - ink[0].left, 0.5);
  EXPECT_GT(ink[0].bottom - ink[0].top, 0.5);
  EXPECT_GT(ink[0].bottom, 0.9);
  EXPECT_LT(ink[0].top, 0.4);
  EXPECT_GT(ink[1].left, 0.1);
  EXPECT_GT(ink[1].top, 0.1);
  EXPECT_LT(ink[1].left, ink[1].right);
  EXPECT_LT(ink[1].top, ink[1].bottom);
}

}  // namespace
}  // namespace e2e
