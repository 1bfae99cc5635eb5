// Helpers of the Qt tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPoint>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "qt/view_widget.h"

namespace dovqttest {

// A path for an output file of the tests ($DOV_TEST_OUT, else the temporary folder).
std::string OutputPath(const std::string& name);

// What a shell command writes to its standard output (pdftotext reading a PDF back).
std::string RunCommand(const std::string& command);

// The whole contents of a file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

// The content streams of a PDF written by Qt's PDF engine, inflated, in page order.
std::vector<std::string> PdfPageContents(const std::string& pdf);

// How a page's content stream draws its lines: the width in effect at each stroke
// (count by width), and the outlines the engine fills where it could not stroke a
// line ("h f" paths of its stroker).
struct PageStrokes {
  std::map<double, int> widths;
  int filledOutlines = 0;
};
PageStrokes StrokesOf(const std::string& content);

// The pages of a PDF as grey images at 100 dpi (pdftoppm), each image's bytes
// (portable greymap) in page order; prefix names the files written.
std::vector<std::string> PdfPageImages(const std::string& pdf, const std::string& prefix);
// The pixels in which two greymaps of one size differ (-1 when their sizes differ).
long DifferingPixels(const std::string& a, const std::string& b);

// The files beside a new installation of the program, written into folder (a
// UTF-8 path): the labour list, the settings (codes 0001..0026), the header and
// the cover form.
void WriteDefaultProgramFiles(const std::string& folder);

// The middle of field's cell on screen row s of a grid (estimate or master), in
// the grid widget's pixels; the view's cursor stays as it was.
QPoint CellPoint(dov::GridView& view, int field, int screenRow);

// The ten-minute backup timer of an estimate grid's window fired once, as its
// time comes: the window's own timer, its tick delivered now.
void FireBackupTimer(QWidget* grid);

// Which half of a chord is let go first: the key, then its modifiers, or the
// modifiers, then the key (as many people, and tools that type for a user, do).
enum class LetGo { kKeyFirst, kModifiersFirst };
inline const char* Describe(LetGo order) {
  return order == LetGo::kKeyFirst ? "the key let go first" : "the modifiers let go first";
}
// A key held with mods as the window system delivers it: the modifier keys, then
// the key, pressed in target (shortcuts asked first); settle runs; then the key
// and the modifier keys let go in `order`, each in the widget that has the
// keyboard focus at that moment (a key that moves the focus is let go where it
// went), each carrying the modifiers still held; settle runs again.
void PressChord(QWidget* target, int key, Qt::KeyboardModifiers mods, LetGo order,
                const std::function<void()>& settle);

// Counts the presses and releases of one key the program receives, each once.
class KeyCounter : public QObject {
 public:
  explicit KeyCounter(int key);
  int presses = 0, releases = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override;

 private:
  int key_;
  const QKeyEvent* last_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  quint64 lastTime_ = 0;
};

// A key held down, without modifiers, until the window system has repeated it
// `repeats` times, then let go. Under X11 through the X server, whose own
// auto-repeat repeats it; elsewhere as X11 may deliver repeats: release+press pairs
// of one time stamp that carry no repeat flag. Each event goes where the keyboard
// focus is at that moment; whileHeld runs (the events so far handled) before the
// release, after each repeat offscreen.
void HoldKey(QWidget* target, int key, int repeats, const std::function<void()>& whileHeld);

// A master row (key, 品名, 規格 "CV 5.5sq", 単位 "m", 単価, 歩掛 1.0) as CP932 bytes.
std::string MasterRow(int category, int row, const std::string& name, const std::string& price);

// Writes a master file of rows (the archive's count, then each row).
void WriteMasterFile(const std::string& path, const std::vector<std::string>& rows);

// Answers every message box with Cancel and keeps its text (UTF-8).
class CancellingPrompter : public dov::Prompter {
 public:
  dov::Answer Ask(const std::string& text, dov::Buttons, dov::Icon) override {
    shown.push_back(dov::ToUtf8(text));
    return dov::Answer::kCancel;
  }
  std::vector<std::string> shown;
};

// A new document opened through the document template of resourceId (a frame
// with the grid alone for the grid templates), for the running program's main
// window; the view widget of the frame it made active, or null.
dov::qt::ViewWidget* OpenThroughTemplate(dov::qt::MainWindow* window, int resourceId);

// The running program in a temporary folder of its own: its settings kept there,
// the current folder moved into it (never-saved estimates leave their backup in
// the current folder), the program state fresh before and after, the desktop's
// clipboard empty at the start.
class QtProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();
    QApplication::clipboard()->clear();
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path().toStdString());
  }
  void TearDown() override {
    shell_.reset();
    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();  // the backends the reset took away, for the other tests
    std::filesystem::current_path(oldDir_);
  }

  QTemporaryDir dir_;
  std::filesystem::path oldDir_;
  std::unique_ptr<dov::qt::QtShell> shell_;
};

// The running program with a new estimate open (the shell's 新規作成: a split frame
// of tree and grid), its grid, view and document at hand.
class NewEstimateQtTest : public QtProgramTest {
 protected:
  void SetUp() override;
  // A key pressed and released in the grid, with the text it types.
  void Key(int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(grid_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(grid_, &release);
    QApplication::processEvents();
  }

  bool interactive_ = false;  // the real file dialogs (set before SetUp)
  dov::qt::MainWindow* window_ = nullptr;
  dov::qt::ViewWidget* grid_ = nullptr;
  dov::CDovView* view_ = nullptr;
  dov::CDovDoc* doc_ = nullptr;
};

}  // namespace dovqttest
