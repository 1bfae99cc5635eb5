// The estimate grid on Qt: an estimate window with its tree and grid panes, typing
// into the grid down to the saved file's bytes, and the small dialogs built from
// their templates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <fstream>
#include <memory>
#include <sstream>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "estimate/small_dialogs.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/qt_platform.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "qt_support.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A new estimate in a window of tree and grid panes, as the split frame shows it.
class EstimateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();
    profile_ = std::make_unique<dov::MemoryProfile>();
    dov::SetAppProfile(profile_.get());
    const std::string folder = dir_.path().toStdString();
    dov::SetProgramFolder(folder);
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(4 * k, 4, dov::Format("%04d", k + 1));
    settings.replace(120, 3, "013");
    WriteFile(folder + "/労務単価.rab",
              dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::Cp("電工"), "     18000", "     20000")));
    WriteFile(folder + "/設定.stt", settings);
    WriteFile(folder + "/ヘッダー.hdr", std::string(256, ' '));
    WriteFile(folder + "/表紙.frm", std::string(752, ' '));

    doc_ = std::make_unique<dov::CDovDoc>();
    view_ = std::make_unique<dov::CDovView>();
    doc_->AddView(view_.get());
    window_ = std::make_unique<QSplitter>(Qt::Horizontal);
    window_->addWidget(new QTreeWidget(window_.get()));
    grid_ = new dov::qt::ViewWidget(view_.get(), window_.get());
    window_->addWidget(grid_);
    window_->resize(1400, 500);
    window_->setSizes({400, 1000});
    grid_->CreateView();
    ASSERT_TRUE(doc_->OnNewDocument());
    view_->OnInitialUpdate();
    window_->show();
    dov::Dispatch([&] { view_->OnShowWindow(true); });
    QApplication::setActiveWindow(window_.get());
    grid_->setFocus();
    grid_->Invalidate();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  void TearDown() override {
    grid_->DetachView();
    window_.reset();
    view_.reset();
    doc_.reset();
    dov::SetAppProfile(nullptr);
    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();  // the reset also dropped the window system's runners
  }
  void Key(int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(grid_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(grid_, &release);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (QChar c : text) Key(c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0, QString(c));
  }

  QTemporaryDir dir_;
  std::unique_ptr<dov::MemoryProfile> profile_;
  std::unique_ptr<dov::CDovDoc> doc_;
  std::unique_ptr<dov::CDovView> view_;
  std::unique_ptr<QSplitter> window_;
  dov::qt::ViewWidget* grid_ = nullptr;
};

TEST_F(EstimateWindowTest, ANewEstimateShowsItsGridWithTheCaretOnTheHomeField) {
  EXPECT_TRUE(grid_->hasFocus());
  EXPECT_EQ(view_->currentField, 3);
  EXPECT_GT(view_->cellWidth, 0);
  EXPECT_EQ(grid_->GetCaretPos(), (dov::Point{6 * view_->cellWidth, 2 * view_->linePitch}));
  EXPECT_TRUE(grid_->CaretDrawn());
  EXPECT_GE(view_->rowsPerPage, 5);
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("estimate_window.png"))));
}

TEST_F(EstimateWindowTest, TypedTextAndNumbersReachTheSavedFile) {
  Type("AB");
  Key(Qt::Key_Return, "\r");
  Type(QStringLiteral("照明器具"));
  Key(Qt::Key_Return, "\r");
  Key(Qt::Key_Return, "\r");  // 規格 stays blank
  Key(Qt::Key_1, "1");
  Key(Qt::Key_2, "2");
  Key(Qt::Key_Return, "\r");
  EXPECT_EQ(view_->currentField, 8);
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("estimate_typed.png"))));

  const std::string path = (dir_.path() + "/typed.DOV").toStdString();
  ASSERT_TRUE(doc_->OnSaveDocument(path));
  const std::string bytes = ReadFile(path);
  std::string row = dov::RowRecord::Blank();
  const size_t at = bytes.find("00010001AB  ");
  ASSERT_NE(at, std::string::npos);
  row = bytes.substr(at, dov::RowRecord::kSize);
  EXPECT_EQ(dov::RowRecord::Trimmed(row, 5), dov::Cp("照明器具"));
  EXPECT_EQ(dov::RowRecord::Get(row, 7), "      12");
  EXPECT_EQ(dov::RowRecord::Get(row, 9), "      12");
  EXPECT_EQ(dov::RowRecord::Get(row, 27), "  1.0");
}

TEST(SmallDialogsQtTest, EveryDialogBuildsFromItsTemplate) {
  struct Case {
    std::unique_ptr<dov::CDialog> model;
    const char* file;
  };
  Case cases[5];
  cases[0] = {std::make_unique<dov::CCalcDialog>(), "dialog_142_calc.png"};
  cases[1] = {std::make_unique<dov::CCopyDialog>(), "dialog_156_copy.png"};
  cases[2] = {std::make_unique<dov::CKoumokuDialog>(), "dialog_208_koumoku.png"};
  cases[3] = {std::make_unique<dov::CMoveDialog>(), "dialog_144_move.png"};
  cases[4] = {std::make_unique<dov::CTanniDialog>(), "dialog_183_tanni.png"};
  for (Case& c : cases) {
    dov::qt::TemplateDialog w(*c.model);
    c.model->RunInit();
    w.FlushPending();
    w.show();
    QApplication::processEvents();
    const dov::DialogTemplate& t = c.model->Template();
    EXPECT_EQ(w.windowTitle().toStdString(), dov::ToUtf8(t.caption));
    EXPECT_GT(w.width(), t.cx) << c.file;
    for (const dov::DialogControl& control : t.controls)
      if (control.id != dov::IDC_STATIC) {
        EXPECT_NE(w.Control(control.id), nullptr) << c.file << " " << control.id;
      }
    EXPECT_TRUE(w.grab().save(QString::fromStdString(dovqttest::OutputPath(c.file)))) << c.file;
    w.hide();
  }
}

}  // namespace
