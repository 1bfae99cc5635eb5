// The running program driven only as a user drives it: commands, the real
// template dialogs, names typed into the real file dialog and message boxes
// answered through their buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>

#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include <QComboBox>
#include <QLineEdit>
#include <QEnterEvent>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include "commands/conversion_dialogs.h"
#include "master/mst_dialogs.h"
#include "master/mst_doc.h"
#include "master/mst_edit.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "settings/enzan_dialog.h"
#include "settings/file_choice_dialogs.h"
#include "res/resource.h"
#include "output/print/print_dialogs.h"
#include "platform/cp932.h"
#include "platform/print.h"
#include "qt/main_window.h"
#include "qt/qt_print.h"
#include "qt/template_dialog.h"
#include "modal_steps.h"
#include "qt_support.h"

namespace {

using dovqttest::ModalSteps;
namespace print_ids = dov::print_dialog_ids;
namespace conv_ids = dov::conversion_ids;
namespace mst_ids = dov::mst_dialog_ids;

constexpr int kTextFileOut = 32808;   // テキストファイル出力
constexpr int kDaikaTextOut = 32848;  // 単価表テキストファイル出力

class WindowsQtTest : public dovqttest::NewEstimateQtTest {
 protected:
  void SetUp() override {
    interactive_ = true;
    NewEstimateQtTest::SetUp();
  }
  // A file in the user's folder (UTF-8 name).
  static QString UserFile(const char* name) {
    return QString::fromStdString(dov::ToUtf8(dov::UserFolder())) + QString::fromUtf8(name);
  }
  // A file in the user's home (UTF-8 name).
  static QString HomeFile(const char* name) {
    return QString::fromStdString(dov::ToUtf8(dov::HomeFolder())) + QString::fromUtf8(name);
  }
  // Types ASCII text into the grid, one key a character.
  void Type(const QString& text) {
    for (QChar c : text) {
      int key = c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A + (c.toUpper().unicode() - 'A');
      Key(key, QString(c));
    }
  }
  // Enter until the caret stands on field f (at most a row's fields).
  void EnterUntil(int field) {
    for (int i = 0; i < 40 && view_->currentField != field; ++i) Key(Qt::Key_Return, "\r");
    ASSERT_EQ(view_->currentField, field);
  }
  // Names of rows typed into item 1: name, quantity, unit price.
  void TypeRows(const std::vector<std::array<QString, 3>>& rows) {
    for (const auto& [name, quantity, price] : rows) {
      EnterUntil(5);
      Type(name);
      EnterUntil(7);
      Type(quantity);
      EnterUntil(13);
      Type(price);
      EnterUntil(5);
    }
  }
  // Opens the master written beside the program; its grid.
  dov::qt::ViewWidget* OpenMaster(const std::vector<std::string>& rows) {
    dovqttest::WriteMasterFile(dir_.path().toStdString() + "/ﾏｽﾀｰ.mst", rows);
    window_->Execute(dov::ID_MASTER_FILE_OPEN);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QMdiSubWindow* sub = window_->MdiArea()->activeSubWindow();
    auto* splitter = sub ? qobject_cast<QSplitter*>(sub->widget()) : nullptr;
    auto* grid = splitter ? qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1)) : nullptr;
    EXPECT_TRUE(grid && dynamic_cast<dov::CMstView*>(grid->View()));
    return grid;
  }
  // A left click on 品名 of screen row s of the grid.
  void ClickName(int s) { QTest::mouseClick(grid_, Qt::LeftButton, {}, dovqttest::CellPoint(*view_, 5, s)); }
  QString Folder(const QString& name) {
    const QString path = dir_.path() + "/" + name;
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
};

TEST_F(WindowsQtTest, BothTextExportsWriteIntoAFolderWithAJapaneseName) {
  TypeRows({{"CABLE", "120", "350"}, {"BOX", "8", "1250"}});
  const QString folder = Folder(QString::fromUtf8("ドキュメント"));
  const QString breakdown = folder + QString::fromUtf8("/内訳.TXT"), table = folder + QString::fromUtf8("/単価表.TXT");
  {
    ModalSteps steps;
    steps.Dialog(print_ids::IDD_TEXT, [&](dov::qt::TemplateDialog& d) {
      ModalSteps::Type(d, print_ids::IDC_PATH, breakdown);
      ModalSteps::Click(d, dov::IDOK);
    });
    window_->Execute(kTextFileOut);
  }
  {
    ModalSteps steps;
    steps.Dialog(print_ids::IDD_DAIKA_TEXT, [&](dov::qt::TemplateDialog& d) {
      ModalSteps::Type(d, print_ids::IDC_PATH, table);
      ModalSteps::Click(d, dov::IDOK);
    });
    window_->Execute(kDaikaTextOut);
  }
  const std::string text = dovqttest::ReadFile(breakdown.toStdString());
  EXPECT_NE(text.find("CABLE\t"), std::string::npos) << text;
  EXPECT_NE(text.find("BOX\t"), std::string::npos) << text;
  EXPECT_TRUE(QFile::exists(table));
}

TEST_F(WindowsQtTest, FailedSaveAndOpenNameTheFileAndTheSystemsReason) {
  TypeRows({{"CABLE", "120", "350"}});
  // A name alone is saved in the user's home, where a first start's dialog starts.
  const QString path = HomeFile("見積.DOV");
  {
    // A full disk: the save fails, the estimate stays modified.
    dov::SetWriteFailureAfter(100);
    ModalSteps steps;
    steps.File(QString::fromUtf8("見積")).Message(QString::fromUtf8("保存することに失敗"), "OK");
    window_->Execute(dov::ID_FILE_SAVE);
    dov::SetWriteFailureAfter(-1);
    ASSERT_EQ(steps.Messages().size(), 1);
    EXPECT_EQ(steps.Messages()[0], QString::fromUtf8("ドキュメントを保存することに失敗しました。\n") + path +
                                       QString::fromUtf8(" : ディスクの空き領域が足りません。"));
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_FALSE(QFile::exists(path));
  }
  {
    ModalSteps steps;
    steps.File(QString::fromUtf8("見積"));
    window_->Execute(dov::ID_FILE_SAVE);
  }
  ASSERT_TRUE(QFile::exists(path));
  // A recent file gone since: the open says which and why.
  window_->Execute(dov::ID_FILE_CLOSE);
  ASSERT_TRUE(QFile::remove(path));
  ModalSteps steps;
  steps.Message(QString::fromUtf8("開くことに失敗"), "OK");
  window_->Execute(dov::ID_FILE_MRU_FILE1);
  ASSERT_EQ(steps.Messages().size(), 1);
  EXPECT_EQ(steps.Messages()[0], QString::fromUtf8("ドキュメントを開くことに失敗しました。\n") + path +
                                     QString::fromUtf8(" : ファイルまたはフォルダーが見つかりません。"));
}

TEST_F(WindowsQtTest, ARightClickOnTheBlankLineAfterTheMastersLastRowOpensTheFind) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 60; ++r) rows.push_back(dovqttest::MasterRow(1, r, dov::Format("ROW%02d", r), "100"));
  dov::qt::ViewWidget* grid = OpenMaster(rows);
  ASSERT_NE(grid, nullptr);
  auto* view = static_cast<dov::CMstView*>(grid->View());
  dov::MstDoc* doc = view->GetDocument();
  grid->setFocus();
  for (int i = 0; i < 80 && doc->CurRow <= doc->CategoryRowCount; ++i) QTest::keyClick(grid, Qt::Key_Down);
  ASSERT_EQ(doc->CurRow, 61);
  ASSERT_EQ(view->currentField, 5);
  const QPoint blankLine((view->fieldGeometry.x + 1) * view->cellWidth,
                         view->fieldGeometry.textLine * view->linePitch + view->linePitch / 2);
  QTest::mouseClick(grid, Qt::RightButton, {}, blankLine);
  EXPECT_TRUE(dov::masterFind.MstFindDialog.IsOpen());
  EXPECT_EQ(doc->CategoryRowCount, 60);  // the blank line stays blank
}

TEST_F(WindowsQtTest, FileChoicesTakeTheNameOfANewFile) {
  namespace fc = dov::file_choices;
  struct Case {
    int command;
    const dov::FileChoiceSpec& spec;
    const char* name;
  };
  const Case cases[] = {{32817, fc::kHyousi, "新表紙"},   {32818, fc::kHeadder, "新ヘッダー"},
                        {32819, fc::kSettei, "新設定"},   {32820, fc::kRoumu, "新労務"},
                        {32842, fc::kAdress, "新住所"},   {32843, fc::kBan, "新分電盤"},
                        {32844, fc::kSeigyo, "新制御盤"}, {32845, fc::kHaisen, "新配線"},
                        {32860, fc::kSyoumei, "新照明"},  {32856, fc::kAdressPrint, "新宛先"}};
  const int labourLines = doc_->labourCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool document = c.spec.kind != dov::FileChoiceSpec::kProfileOnly;
    const QString path = UserFile(c.name) + "." + c.spec.extension;
    const std::string inForce = dovqttest::ReadFile(dov::ToUtf8(dov::ProfilePath(c.spec.file)));
    {
      ModalSteps steps;
      steps.Dialog(c.spec.resourceId, [](dov::qt::TemplateDialog& d) { ModalSteps::Click(d, dov::kBrowseButton); })
          .File(QString::fromUtf8(c.name));
      // A document's file: the question.
      if (document) steps.Message(QString::fromUtf8("ファイルが存在しません。新しくファイルを作成しますか？"), "はい");
      steps.Dialog(c.spec.resourceId, [&](dov::qt::TemplateDialog& d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.Control(c.spec.pathId))->text(), path);
        ModalSteps::Click(d, dov::IDOK);
      });
      window_->Execute(c.command);
    }
    EXPECT_EQ(dov::AppProfile().GetString(c.spec.file.section, c.spec.file.entry, ""), dov::FromUtf8(path.toStdString()));
    // A document's choice creates a copy of the file in force; a profile-only one
    // records the name.
    EXPECT_EQ(QFile::exists(path), document);
    if (document) {
      EXPECT_EQ(dovqttest::ReadFile(path.toStdString()), inForce);
    }
  }
  EXPECT_EQ(doc_->settingsPath, dov::FromUtf8(UserFile("新設定.STT").toStdString()));
  EXPECT_EQ(doc_->labourCount, labourLines);
}

TEST_F(WindowsQtTest, SettingsEditorsKeepWhatWasTypedWhenTheirFileCannotBeWritten) {
  const QString form = QString::fromStdString(dov::ToUtf8(doc_->coverFormPath));
  // 表紙ﾌｫｰﾑ設定 on a full disk: told so, asked where; cancelling keeps the editor and
  // its text, and the next OK writes the file.
  QString kept;
  {
    ModalSteps steps;
    steps.Dialog(dov::settings_dialog_ids::kForm, [](dov::qt::TemplateDialog& d) {
           dov::SetWriteFailureAfter(0);
           ModalSteps::Type(d, 1153, QString::fromUtf8("御見積書"));
           ModalSteps::Click(d, dov::IDOK);
         })
        .Message(QString::fromUtf8("ファイルが作成できません。"), "OK")
        .File("")
        .Dialog(dov::settings_dialog_ids::kForm, [&](dov::qt::TemplateDialog& d) {
          kept = qobject_cast<QLineEdit*>(d.Control(1153))->text();
          dov::SetWriteFailureAfter(-1);
          ModalSteps::Click(d, dov::IDOK);
        });
    window_->Execute(dov::ID_COVER_FORM_SETTING);
  }
  dov::SetWriteFailureAfter(-1);
  EXPECT_EQ(kept, QString::fromUtf8("御見積書"));
  EXPECT_EQ(dovqttest::ReadFile(form.toStdString()).substr(0, 8), dov::Cp("御見積書"));

  // An estimate that never found its settings file nor its header form (one
  // message names both): 演算分類設定's OK creates the settings file where it was
  // looked for. The header form put there afterwards is the one in force: its
  // editor reads it and writes it back there, the profile left as it was.
  const QString settings = QString::fromStdString(dov::ToUtf8(doc_->settingsPath));
  const std::string headerBytes = dovqttest::ReadFile(dov::ToUtf8(doc_->headerFormPath));
  ASSERT_TRUE(QFile::remove(settings));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(dov::ToUtf8(doc_->headerFormPath))));
  {
    ModalSteps steps;
    steps.Message(QString::fromUtf8("設定.sttファイルが存在しません設定しなおしてください。\n"
                                    "行はファイルの金額のままにします。編集した行は標準の設定で計算します。\n"
                                    "デフォルトでヘッダー.hdrファイルが存在しません"), "OK");
    window_->Execute(dov::ID_FILE_NEW_MENU);
  }
  dov::CDovDoc* fresh = dov::estimateGlobals.CurrentDovDoc;
  ASSERT_NE(fresh, doc_);
  EXPECT_EQ(fresh->settingsPath, doc_->settingsPath);
  EXPECT_EQ(fresh->headerFormPath, doc_->headerFormPath);
  EXPECT_FALSE(fresh->headerFormRead.Read());
  {
    ModalSteps steps;
    steps.Dialog(dov::settings_dialog_ids::kEnzan, [](dov::qt::TemplateDialog& d) {
      for (int k = 0; k < 26; ++k) ModalSteps::Type(d, dov::enzan_ids::kCodeEdit[k], QString::number(2001 + k));
      ModalSteps::Click(d, dov::IDOK);
    });
    window_->Execute(32802);
  }
  const std::string bytes = dovqttest::ReadFile(settings.toStdString());
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(bytes.substr(0, 8), "20012002");
  EXPECT_EQ(bytes.substr(100, 4), "2026");
  const std::string header = dov::ToUtf8(fresh->headerFormPath);
  std::string inForce = headerBytes;
  inForce.replace(0, 7, "OUTSIDE");  // the left header text, which the estimate never read
  ASSERT_TRUE(dov::WriteFileAtomic(fresh->headerFormPath, inForce));
  const std::string profiled = dov::AppProfile().GetString("Headder_Section", "Headder_Form", "");
  {
    ModalSteps steps;
    steps.Dialog(dov::settings_dialog_ids::kHedder, [](dov::qt::TemplateDialog& d) {
      EXPECT_EQ(qobject_cast<QLineEdit*>(d.Control(1142))->text(), "OUTSIDE");
      ModalSteps::Type(d, 1143, QString::fromUtf8("見積内訳書"));
      ModalSteps::Click(d, dov::IDOK);
    });
    window_->Execute(32810);
  }
  const std::string written = dovqttest::ReadFile(header);
  ASSERT_EQ(written.size(), 256u);
  EXPECT_EQ(written.substr(0, 7), "OUTSIDE");
  EXPECT_EQ(written.substr(43, 10), dov::Cp("見積内訳書"));
  EXPECT_EQ(dov::ToUtf8(fresh->headerFormPath), header);
  EXPECT_EQ(dov::AppProfile().GetString("Headder_Section", "Headder_Form", ""), profiled);
}

TEST_F(WindowsQtTest, PastedRowsLeaveTheItemsTotalUpToDateOnScreenAndSaved) {
  TypeRows({{"CABLE", "120", "350"}, {"BOX", "8", "1250"}});
  // A 小計 row on the empty line after the rows.
  ClickName(3);
  {
    ModalSteps steps;
    steps.Dialog(conv_ids::IDD_GOUKEI, [](dov::qt::TemplateDialog& d) {
      // Each label wider than its box shows from its start ("　小　計　", not "計"), as
      // the window system's edit does; the focused box may show where its caret is.
      for (int id : {conv_ids::IDC_SAIMOKU_LABEL, conv_ids::IDC_SHOU_LABEL, conv_ids::IDC_CHUU_LABEL,
                     conv_ids::IDC_SOU_LABEL, conv_ids::IDC_NAI_LABEL}) {
        auto* c = qobject_cast<QComboBox*>(d.Control(id));
        ASSERT_TRUE(c && c->lineEdit()) << id;
        EXPECT_FALSE(c->currentText().isEmpty()) << id;
        const bool focused = d.focusWidget() == c || d.focusWidget() == c->lineEdit();
        if (!focused) {
          EXPECT_EQ(c->lineEdit()->cursorPosition(), 0) << id;
        }
      }
      ModalSteps::Click(d, dov::IDOK);
    });
    window_->Execute(32866);
  }
  // The 小計 row: the row carrying an operation-class code.
  auto total = [](const dov::CDovDoc& d) {
    for (int r = 0; r < d.rowsInItem; ++r)
      if (dov::RowRecord::Int(d.WorkingRows[r], 33) != 0) return dov::RowRecord::Number(d.WorkingRows[r], 17);
    return -1.0;
  };
  ASSERT_EQ(total(*doc_), 52000);

  // 行複写 of rows 1..2, pasted before the 小計 row.
  {
    ModalSteps steps;
    steps.Message(QString::fromUtf8("行単位でデーターをコピー"), "OK");
    window_->Execute(32794);
  }
  ClickName(1);
  {
    ModalSteps steps;
    steps.Dialog(dov::small_dialog_ids::IDD_COPY, [](dov::qt::TemplateDialog& d) { ModalSteps::Click(d, dov::IDOK); })
        .Message(QString::fromUtf8("張り付けを押してください"), "OK");
    ClickName(2);
  }
  ClickName(3);
  const int rows = doc_->rowsInItem;
  window_->Execute(dov::ID_EDIT_PASTE);
  ASSERT_EQ(doc_->rowsInItem, rows + 2);
  EXPECT_EQ(total(*doc_), 104000);  // before any click into a number field

  const QString path = dir_.path() + "/pasted.DOV";
  {
    ModalSteps steps;
    steps.File(path);
    window_->Execute(dov::ID_FILE_SAVE);
  }
  dov::CDovDoc saved;
  ASSERT_TRUE(saved.OnOpenDocument(dov::FromUtf8(path.toStdString())));
  saved.currentItem = 1;
  saved.LoadItemRows();
  EXPECT_EQ(total(saved), 104000);
}

TEST_F(WindowsQtTest, EachPrintKindSetsItsPaperAndOrientation) {
  TypeRows({{"CABLE", "120", "350"}, {"BOX", "8", "1250"}});
  auto* backend = dynamic_cast<dov::qt::QtPrintBackend*>(dov::CurrentPrintBackend());
  ASSERT_NE(backend, nullptr);
  struct Case {
    int box;  // the print kind ticked in 印刷設定 (0: as it opens, 内訳書印刷)
    bool landscape;
  };
  const Case cases[] = {{0, true}, {print_ids::IDC_A4, false}, {print_ids::IDC_SOUKATSU, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // A printer left the other way round by the kind before.
    backend->Printer().setPageOrientation(c.landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
    const std::string pdf = dovqttest::OutputPath("print_kind_" + std::to_string(c.box) + ".pdf");
    std::remove(pdf.c_str());
    backend->SetPdfOutput(pdf);
    auto pick = [&](dov::qt::TemplateDialog& d) {
      if (c.box) ModalSteps::Click(d, c.box);
      ModalSteps::Click(d, dov::IDOK);
    };
    {
      ModalSteps steps;
      steps.Dialog(print_ids::IDD_INSATU, pick);
      window_->Execute(dov::ID_FILE_PRINT_DIRECT);
    }
    backend->SetPdfOutput("");
    const std::string info = dovqttest::RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    EXPECT_NE(info.find(c.landscape ? "842 x 595 pts (A4)" : "595 x 842 pts (A4)"), std::string::npos)
        << info;
    // The preview shows the same page.
    bool previewLandscape = !c.landscape;
    {
      ModalSteps steps;
      steps.Dialog(print_ids::IDD_INSATU, pick).Then(
          [](QWidget* w) { return qobject_cast<QPrintPreviewDialog*>(w) != nullptr; },
          [&](QWidget* w) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
            previewLandscape = preview->printer()->pageLayout().orientation() == QPageLayout::Landscape;
            preview->reject();
          });
      window_->Execute(dov::ID_FILE_PRINT_PREVIEW);
    }
    EXPECT_EQ(previewLandscape, c.landscape);
  }
}

TEST_F(WindowsQtTest, AJobThatSetsNoOrientationPrintsAsThePrinterSetUpChose) {
  TypeRows({{"CABLE", "120", "350"}});
  auto* backend = dynamic_cast<dov::qt::QtPrintBackend*>(dov::CurrentPrintBackend());
  ASSERT_NE(backend, nullptr);
  // Prints the active window to a PDF (the estimate through its 印刷設定 as it
  // opens: 内訳書印刷, landscape); the PDF's page line.
  auto print = [&](const std::string& name, bool estimate = false) {
    const std::string pdf = dovqttest::OutputPath(name);
    std::remove(pdf.c_str());
    backend->SetPdfOutput(pdf);
    {
      ModalSteps steps;
      if (estimate)
        steps.Dialog(print_ids::IDD_INSATU, [](dov::qt::TemplateDialog& d) { ModalSteps::Click(d, dov::IDOK); });
      window_->Execute(dov::ID_FILE_PRINT_DIRECT);
    }
    backend->SetPdfOutput("");
    return dovqttest::RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
  };
  const std::string landscape = "842 x 595 pts (A4)", portrait = "595 x 842 pts (A4)";
  EXPECT_NE(print("job_breakdown.pdf", true).find(landscape), std::string::npos);
  ASSERT_NE(OpenMaster({dovqttest::MasterRow(1, 1, "CABLE", "350")}), nullptr);
  EXPECT_NE(print("job_master_after_breakdown.pdf").find(portrait), std::string::npos)
      << "the printer as set up, not as the breakdown left it";

  // ﾌﾟﾘﾝﾀの設定 turned landscape: the master follows it, a breakdown kind still sets its own.
  {
    ModalSteps steps;
    steps.Then([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
               [](QWidget* w) {
                 auto* dialog = qobject_cast<QPrintDialog*>(w);
                 dialog->printer()->setPageOrientation(QPageLayout::Landscape);
                 dialog->accept();
               });
    window_->Execute(dov::ID_FILE_PRINT_SETUP);
  }
  EXPECT_NE(print("job_master_after_setup.pdf").find(landscape), std::string::npos);
}

// The popup of the menu bar whose title starts with title.
QMenu* MenuBarPopup(QMainWindow& w, const QString& title) {
  for (QAction* a : w.menuBar()->actions())
    if (a->menu() && a->text().startsWith(title)) return a->menu();
  return nullptr;
}

// The entry of a menu (searched through its submenus) whose text is text.
QAction* MenuEntry(QMenu* menu, const QString& text, QMenu** owner) {
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      if (QAction* found = MenuEntry(a->menu(), text, owner)) return found;
    } else if (a->text() == text) {
      *owner = menu;
      return a;
    }
  }
  return nullptr;
}

TEST_F(WindowsQtTest, AHighlightedMenuEntryShowsItsPromptAndAClosedMenuTheIdleText) {
  struct Case {
    const char* popup;
    const char* entry;
    const char* prompt;  // "" for a command without one
  };
  const Case cases[] = {
      {"編集", "合計入力", "合計行を追加します。"},
      {"ﾌｧｲﾙ", "EXCEL出力", "EXCEL出力"},
      {"ﾌｧｲﾙ", "単価表テキストファイル出力", "指定したファイルを複合単価表テキストファイルに変換します"},
      {"表紙", "表紙作成", "内訳の表紙を作成します。"},
      {"設定", "ﾍｯﾀｰ設定", "ﾍｯﾀｰ､ﾌｯﾀｰを設定します"},
      {"設定", "設定ﾌｧｲﾙ選択", "設定ﾌｧｲﾙを選択します。"},
      {"設定", "盤労務ﾌｧｲﾙ選択", ""},
      {"メニュー", "照明器具労務計算", "照明器具の労務費を計算します。"},
      {"メニュー", "その他労務費削除", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    QMenu* popup = MenuBarPopup(*window_, QString::fromUtf8(c.popup));
    ASSERT_NE(popup, nullptr);
    popup->popup(window_->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    QMenu* owner = nullptr;
    QAction* entry = MenuEntry(popup, QString::fromUtf8(c.entry), &owner);
    ASSERT_NE(entry, nullptr);
    if (owner != popup) {
      // Open the submenu the way the mouse does: onto its entry in the popup.
      QTest::mouseMove(popup, popup->actionGeometry(owner->menuAction()).center());
      QTest::keyClick(popup, Qt::Key_Right);
    }
    QTest::mouseMove(owner, owner->actionGeometry(entry).center());
    EXPECT_EQ(window_->StatusText(0), QString::fromUtf8(c.prompt));
    QTest::keyClick(owner, Qt::Key_Escape);
    if (owner != popup) QTest::keyClick(popup, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(window_->StatusText(0), QString::fromUtf8("ﾚﾃﾞｨ"));
  }
  // A toolbar button under the mouse shows its command's prompt too.
  QWidget* button = window_->CommandButton(32837);
  ASSERT_NE(button, nullptr);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(window_->StatusText(0), QString::fromUtf8("盤の労務費を計算します。"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(window_->StatusText(0), QString::fromUtf8("ﾚﾃﾞｨ"));
}

// The category item of a dialog's tree whose text contains name.
QTreeWidgetItem* TreeItem(dov::qt::TemplateDialog& d, int id, const QString& name) {
  auto* tree = qobject_cast<QTreeWidget*>(d.Control(id));
  if (!tree) return nullptr;
  auto found = tree->findItems(name, Qt::MatchContains | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// A double click on a category of a dialog's tree, as the mouse gives it.
void DoubleClick(dov::qt::TemplateDialog& d, int id, const QString& name) {
  auto* tree = qobject_cast<QTreeWidget*>(d.Control(id));
  QTreeWidgetItem* item = TreeItem(d, id, name);
  ASSERT_TRUE(tree && item) << name.toStdString();
  // The window system's sequence: press, release, double click, release.
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(WindowsQtTest, DoubleClicksOnCategoriesNotYetSelectedPickThem) {
  std::vector<std::string> rows;
  for (int c = 1; c <= 8; ++c)
    for (int r = 1; r <= 2; ++r) rows.push_back(dovqttest::MasterRow(c, r, dov::Format("CAT%d", c), "100"));
  dov::qt::ViewWidget* grid = OpenMaster(rows);
  ASSERT_NE(grid, nullptr);
  dov::MstDoc* doc = static_cast<dov::CMstView*>(grid->View())->GetDocument();
  const std::string before = dovqttest::ReadFile(dir_.path().toStdString() + "/ﾏｽﾀｰ.mst");

  // 単価変換削除: categories 3 and 7 double-clicked make the range 3..7.
  QString first, last, firstShown, lastShown;
  {
    ModalSteps steps;
    steps.Message(QString::fromUtf8("分類毎に単価を変換"), "OK")
        .Dialog(dov::CMbunSerectDialog::kResourceId,
                [&](dov::qt::TemplateDialog& d) {
                  DoubleClick(d, conv_ids::IDC_CATEGORY_TREE, "CAT3");
                  DoubleClick(d, conv_ids::IDC_CATEGORY_TREE, "CAT7");
                  first = qobject_cast<QLineEdit*>(d.Control(conv_ids::IDC_START))->text();
                  last = qobject_cast<QLineEdit*>(d.Control(conv_ids::IDC_END))->text();
                  ModalSteps::Click(d, dov::IDOK);
                })
        .Dialog(mst_ids::IDD_MTANKA_HENKAN, [&](dov::qt::TemplateDialog& d) {
          firstShown = qobject_cast<QLineEdit*>(d.Control(mst_ids::IDC_FIRST))->text();
          lastShown = qobject_cast<QLineEdit*>(d.Control(mst_ids::IDC_LAST))->text();
          ModalSteps::Click(d, dov::IDCANCEL);
        });
    window_->Execute(32812);
  }
  EXPECT_EQ(first.toStdString(), "3");
  EXPECT_EQ(last.toStdString(), "7");
  EXPECT_EQ(firstShown.toStdString(), "3");
  EXPECT_EQ(lastShown.toStdString(), "7");

  // 分類移動: a double click on category 5 goes there.
  {
    ModalSteps steps;
    steps.Dialog(mst_ids::IDD_BUN_MOVE, [&](dov::qt::TemplateDialog& d) { DoubleClick(d, mst_ids::IDC_TREE, "CAT5"); });
    window_->Execute(32793);
  }
  EXPECT_EQ(doc->CurCategory, 5);
  EXPECT_EQ(dovqttest::ReadFile(dir_.path().toStdString() + "/ﾏｽﾀｰ.mst"), before);
}

}  // namespace
