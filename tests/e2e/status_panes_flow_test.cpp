// The status bar's settings panes (labour-rate list, calculation mode, composite
// rounding) follow the active window through settings dialogs, file choices,
// clicks into other windows, tiling and closing.
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>

#include "app/globals.h"
#include "e2e_support.h"
#include "estimate/settings_records.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "settings/file_choice_dialogs.h"
#include "settings/option_dialogs.h"

namespace e2e {
namespace {

using dov::qt::TemplateDialog;

struct Panes {
  const char* labour;
  const char* mode;
  const char* rounding;
};

class StatusPanesFlowTest : public ProgramTest {
 protected:
  QString Pane(int id) const { return window_->StatusText(dov::MainStatusBar->CommandToIndex(id)); }
  // A blank pane holds full-width blanks only.
  static QString Expected(const char* text, int width) {
    return text ? QString::fromUtf8(text) : QString(width, QChar(0x3000));
  }
  void ExpectPanes(const Panes& p, const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(Pane(dov::ID_INDICATOR_ROUMUFILE), Expected(p.labour, 20));
    EXPECT_EQ(Pane(dov::ID_INDICATOR_CALCMODE), Expected(p.mode, 11));
    EXPECT_EQ(Pane(dov::ID_INDICATOR_ROUNDING), Expected(p.rounding, 16));
  }
  // A click into the grid of another window, as a user switches windows.
  void ClickInto(dov::CFrameWnd* frame) {
    QWidget* w = window_->SubWindowOf(frame)->widget();
    if (auto* split = qobject_cast<QSplitter*>(w)) w = split->widget(1);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
    Settle();
    ASSERT_EQ(ActiveFrame(), frame);
  }
  // Closes the active window, its changes not saved.
  void Close() {
    dov::CFrameWnd* closing = ActiveFrame();
    if (ActiveDocument()->IsModified()) answers_.Next(ClickMessage("いいえ", "変更を保存しますか"));
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    Answered("閉じる");
    ASSERT_NE(ActiveFrame(), closing);
  }
  void Answered(const char* what) {
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
};

TEST_F(StatusPanesFlowTest, ThePanesShowTheActiveDocumentsSettingsAfterEveryChange) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("a.DOV"), EstimateFileBytes());
  // A settings file in labour-cost mode, for one estimate only.
  std::string labourMode = dovqttest::ReadFile(Path("設定.stt"));
  labourMode[dov::settings_record::kCalcModePos] = '0';
  WriteBytes(Path("労務費計上.STT"), labourMode);

  const Panes composite{"複合単価労務費は 労務単価.rab を使用", "複合単価で積算", "複合単価を四捨五入に設定"};
  const Panes compensation{composite.labour, composite.mode, "複合単価を補償用に設定"};
  const Panes labourCost{nullptr, "労務費を計上して積算", nullptr};
  const Panes master{"労務単価.rab", "複合単価で積算", "複合単価を補償用に設定"};

  ASSERT_TRUE(Open(Path("a.DOV")));
  dov::CFrameWnd* a = ActiveFrame();
  ExpectPanes(composite, "open");

  // 複合単価丸め設定 → 補償用切捨てに設定: the grid and the pane agree at once.
  answers_.Next(InDialog([](TemplateDialog& d) { Click(d, dov::option_ids::kCompensation); }));
  FocusGrid();
  ASSERT_TRUE(Menu(32804));
  Answered("複合単価丸め設定");
  ExpectPanes(compensation, "複合単価丸め設定");

  // The master: its own settings, its labour-rate list by name; tiling redraws
  // every window and the active one still speaks.
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  dov::CFrameWnd* masterFrame = ActiveFrame();
  ASSERT_NE(masterFrame, a);
  ExpectPanes(master, "master opened");
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  Settle();
  ExpectPanes(master, "tiled under the master");
  ClickInto(a);
  ExpectPanes(compensation, "back in the estimate");
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  Settle();
  ExpectPanes(compensation, "tiled under the estimate");

  // A second estimate, switched to a labour-cost settings file (a path typed into
  // the box): every open estimate takes it, the master keeps its own.
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW));
  dov::CFrameWnd* b = ActiveFrame();
  ExpectPanes(compensation, "new estimate");
  const int box = dov::file_choices::kSettei.pathId;
  answers_.Next(InDialog([&](TemplateDialog& d) { TypeInto(d, box, QString::fromStdString(Path("労務費計上.STT"))); }));
  FocusGrid();
  ASSERT_TRUE(Menu(32819));
  Answered("設定ﾌｧｲﾙ選択");
  ExpectPanes(labourCost, "設定ﾌｧｲﾙ選択");

  ClickInto(a);
  ExpectPanes(labourCost, "to the first estimate");
  ClickInto(masterFrame);
  ExpectPanes(master, "to the master");
  ClickInto(b);
  ExpectPanes(labourCost, "back to the second estimate");

  // Closing the active window: the one activated next speaks; none left, blank.
  Close();
  ASSERT_NE(ActiveFrame(), nullptr);
  ASSERT_NE(ActiveFrame(), b);
  ExpectPanes(ActiveFrame() == masterFrame ? master : labourCost, "the second estimate closed");
  while (ActiveFrame()) ASSERT_NO_FATAL_FAILURE(Close());
  ExpectPanes({nullptr, nullptr, nullptr}, "every window closed");
}

}  // namespace
}  // namespace e2e
