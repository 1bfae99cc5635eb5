// The end-to-end layer: the real program on Qt, offscreen, driven only as a user
// drives it. Modal windows (template dialogs, message boxes, file, print, font and
// preview dialogs) are answered through their own buttons as they open.
#pragma once

#include <QApplication>
#include <QObject>
#include <QStyle>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../qt/qt_support.h"
#include "qt/main_window.h"

class QMdiSubWindow;
class QScrollBar;

namespace dov {
class CDovDoc;
class GridView;
class CFrameWnd;
class CView;
class CDocument;
namespace qt {
class TemplateDialog;
class ViewWidget;
}  // namespace qt
}  // namespace dov

namespace e2e {

// How a modal window is answered: true when the handler dealt with it.
using ModalHandler = std::function<bool(QWidget* modal)>;

// Watches for modal windows while the program runs its modal loops and answers
// each: first by the handlers queued for the next windows, else by the default
// (declining: キャンセル, いいえ, or the only button). Records what it answered.
class ModalAnswerer : public QObject {
 public:
  ModalAnswerer();
  ~ModalAnswerer() override;
  // The next modal window is answered by handler (in the order queued).
  void Next(ModalHandler handler);
  // Every window is first offered to handler; one it answers (true) leaves the
  // queue as it was. For windows that come at no fixed place among the others.
  void Standing(ModalHandler handler) { standing_ = std::move(handler); }
  // Answers queued and not used yet.
  size_t Pending() const { return queue_.size(); }
  void ClearQueue() { queue_.clear(); }
  // Descriptions of the windows answered ("message: <text>", "dialog: <caption>", ...).
  QStringList Seen() const { return seen_; }
  void ClearSeen() { seen_.clear(); }
  // Declines any modal window: キャンセル where there is one, else いいえ, else the only button.
  static bool Decline(QWidget* modal);

 private:
  void Poll();
  void Answer(QWidget* modal);
  QTimer timer_;
  std::vector<ModalHandler> queue_;
  ModalHandler standing_;
  QStringList seen_;
  std::set<QWidget*> answering_;  // windows whose answer is under way
};

// What a modal window is, for the record and for handlers: "message: text",
// "dialog: caption", "file: caption", "print", "preview", "font".
QString Describe(QWidget* modal);

// Handlers for the usual answers.
ModalHandler ClickMessage(const QString& buttonText, const QString& mustContain = {});  // a message box's button
// A message box answered as a user does: once it holds the keyboard, Enter (its
// default button); the question must close.
ModalHandler EnterInMessage(const QString& mustContain);
ModalHandler TypeFileName(const std::string& utf8Path);  // a file dialog: the name typed, then 開く or 保存
// The save dialog a save route must open: answered with the name given, or
// cancelled without one.
ModalHandler SaveDialog(const std::string& utf8Path = {});
// The save dialog kept as it opens: its folder and the name it proposes taken as
// they stand (recorded in *proposed, UTF-8), then 保存.
ModalHandler KeepProposedName(std::string* proposed);
ModalHandler CancelAny();                                // declines whatever opens
// A template dialog: fill runs on it (controls by id), then OK.
ModalHandler InDialog(std::function<void(dov::qt::TemplateDialog&)> fill, bool pressOk = true);
// In the CSV import's dialog: the cell box a user finds under the label they
// read (the nearest box below it that it stands over), text typed there.
void TypeUnderLabel(dov::qt::TemplateDialog& d, const char* label, const QString& text);
// The master's CSV dialog set by its labels as a user sets it: 単位, 単価 and 備考
// from cells 4 to 6. It has no box for a quantity or a category.
void MasterColumns(dov::qt::TemplateDialog& d);

// Types text into a widget: ASCII as key presses, other characters committed by the
// input method; "\n" is Enter, "\t" Tab.
void TypeText(QWidget* target, const QString& text);

// Template dialog helpers: a text typed into control id (its old text replaced),
// a button clicked, a check box set.
void TypeInto(dov::qt::TemplateDialog& dlg, int id, const QString& text);
// The text pasted over control id's whole text with Ctrl+V, as copied elsewhere.
void PasteInto(dov::qt::TemplateDialog& dlg, int id, const QString& text);
// A double click as the window system delivers it: a click, then the double click.
void DoubleClick(QWidget* w, QPoint at);

// Whether the program runs under X11 (tests/desktop/x11_run.sh), where a window
// manager decides which window is active and may refuse a program's request.
bool UnderX11();
// The left button clicked at `at` in w as the user clicks it: under X11 through
// the X server once the screen shows w's window there, so that the window manager
// activates it as it does for a user's click; elsewhere QTest's click, w's window
// activated first.
void UserClick(QWidget* w, QPoint at);
// The user brings window forward as a desktop lets them, nothing in it chosen.
// Under X11 a window the window manager has made active already needs nothing;
// else a click through the X server on its title bar, once the window manager has
// mapped and framed it and nothing lies over that point, which the window manager
// answers by activating it. Waits, however long the machine takes (the test's
// timeout ends a wait that never ends), until it is the active window and has its
// focus widget. Elsewhere the platform's activation, waited for at most a minute;
// false when it did not come.
bool BringForwardAsUser(QWidget* window);
void Click(dov::qt::TemplateDialog& dlg, int id);

// The grid drawn afresh, as the window system's redrawing does, its scroll bars'
// thumbs left where they were.
void DrawAfresh(dov::qt::ViewWidget* grid);
// A grid widget's scroll bar of orientation o; where a part of a scroll bar (an
// arrow, a page area, the slider) is, in its pixels.
QScrollBar* ScrollBarOf(QWidget* grid, Qt::Orientation o);
QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part);

// The middle of field f's cell on screen row s of a grid, from its own layout.
QPoint FieldPointOf(dov::GridView& grid, int field, int screenRow);

// Writes a file of the test (set-up).
void WriteBytes(const std::string& utf8Path, const std::string& bytes);

using dovqttest::FireBackupTimer;

// The running program with the real file dialogs, the program folder holding the
// default files, the main window shown.
class ProgramTest : public dovqttest::QtProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in the test's folder (UTF-8).
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  // Runs a command as its menu item does: the bar's popup opened, the item clicked.
  // False when the item is disabled (or no menu of the window holds it).
  bool Menu(int id);
  // Clicks a toolbar button; false when it is disabled.
  bool ToolButton(int id);
  // A key (with modifiers) pressed and released in the focused widget.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // A key pressed in the focused widget and released in the one focused then, as
  // the window system delivers them: a key that moves the keyboard focus (F6,
  // Ctrl+F6) is released in the pane or window it went to; a chord let go in
  // `order` (dovqttest::PressChord).
  void KeyAsDelivered(int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      dovqttest::LetGo order = dovqttest::LetGo::kKeyFirst);
  // Types text into the focused widget character by character; "\n" is Enter, "\t" Tab.
  void Type(const QString& text);
  // Opens a file through 開く, its name typed into the file dialog.
  bool Open(const std::string& utf8Path);
  // Saves the active document as utf8Path through 名前を付けて保存.
  bool SaveAs(const std::string& utf8Path);
  // A saved file opened afresh (a copy of it, under the settings in force: the
  // open recalculates every item), saved under another name and closed: the bytes
  // of that save. A settled file gives its own bytes back.
  std::string SavedAgain(const std::string& utf8Path);
  void Settle();
  // Drops files on the main window as a file manager does.
  void Drop(const QStringList& files);
  void DropUrls(const QList<QUrl>& urls);
  // Ends the program and starts it again on the same profile with arguments.
  void Restart(const QStringList& arguments = {});

  // The active frame, its active view and its widgets.
  dov::CFrameWnd* ActiveFrame() const;
  QMdiSubWindow* ActiveSub() const;
  QWidget* PaneWidget(int index) const;  // 0 tree, 1 grid of the active split frame
  dov::CView* GridView() const;
  dov::CDocument* ActiveDocument() const;
  int Windows() const;
  // Every document closed by 閉じる, one at a time, each after `before` (answers
  // queued for its questions): a close that leaves its document open fails the
  // test instead of being tried again.
  void CloseEveryWindow(const std::function<void()>& before = {});
  // Makes the main window active again (after a dialog), keeping its active frame.
  void ActivateMainWindow();
  // Makes the grid of the active frame the active pane and gives it the focus.
  void FocusGrid();
  // The middle of field f's cell on screen row s of the active grid (from the
  // grid's own layout), and a click there.
  QPoint FieldPoint(int field, int screenRow);
  void ClickField(int field, int screenRow, Qt::MouseButton button = Qt::LeftButton, bool doubleClick = false);
  // Enter in the grid until the caret stands on field f (at most a row's fields).
  void EnterUntil(int field);
  // Scrolling grid widget `grid` (a view's widget) as a user does: a wheel turn,
  // a click on an arrow or on a page area of its vertical scroll bar, down or up.
  enum class ScrollRoute { kWheel, kArrow, kPage };
  void ScrollStep(QWidget* grid, ScrollRoute route, bool down);
  // The thumb of grid's vertical scroll bar pressed, moved `moves` times by dy
  // pixels (`afterMove` runs after each move, the button still held), released.
  void DragThumb(QWidget* grid, int moves, int dy, const std::function<void(int move)>& afterMove = {});
  // What the active grid (or `grid`) shows is what a fresh drawing of it shows
  // (no figure or row left over from before the step named by `after`).
  void ExpectFreshGrid(const char* after, dov::qt::ViewWidget* grid = nullptr);
  // Totals built from an estimate file by 積算ﾌｧｲﾙを変換 in the totals mode; false
  // when a menu item was disabled or a window went unanswered.
  bool BuildTotals(const std::string& estimateUtf8);
  // CSVﾌｧｲﾙ読込 of the file at utf8Path into the active grid (the estimate's
  // command 32877, the master's 32879): the name typed into its dialog and then
  // `columns` done there, the question answered OK, then `handler` for the window
  // that comes next (the paste prompt, or the message of a refused file).
  void ImportCsv(const std::string& utf8Path, ModalHandler handler, int command = 32877,
                 std::function<void(dov::qt::TemplateDialog&)> columns = {});
  // A row of the saved file, found by its first eight characters ("%04d%04d").
  static std::string SavedRow(const std::string& file, const std::string& key);
  // The rows of item (category) `item` of a saved file in row-number order, each
  // as "品名 規格" (UTF-8).
  static std::vector<std::string> SavedRowTexts(const std::string& file, int item);
  // The estimate saved at utf8Path is settled: opened into a fresh document,
  // recalculated as a whole and saved again, it keeps every byte.
  static void ExpectSettledEstimate(const std::string& utf8Path);
  // An estimate's bytes as the program saves them: opened, recalculated as a
  // whole and saved, so that opening them changes no figure.
  std::string SettledEstimateBytes(const std::string& bytes);
  // The master at utf8Path opened into a fresh document, every row's composite
  // unit price computed again, and saved as outUtf8; false when it did not open.
  static bool RecalculatedMaster(const std::string& utf8Path, const std::string& outUtf8);
  // The master saved at utf8Path is settled: recalculated so, it keeps every byte.
  static void ExpectSettledMaster(const std::string& utf8Path);
  // The totals saved at utf8Path are settled: opened into a fresh document and
  // every category recalculated, they keep every byte.
  static void ExpectSettledTotals(const std::string& utf8Path);
  // The document windows in the order made; window sub's grid widget and view.
  QList<QMdiSubWindow*> Subs() const;
  static dov::qt::ViewWidget* GridWidget(QMdiSubWindow* sub);
  static dov::GridView* Grid(QMdiSubWindow* sub);
  // A real click on field f of screen row s in the grid of window `sub` (which
  // the click activates when it is another).
  void ClickIn(QMdiSubWindow* sub, int field, int screenRow);
  // An estimate file of `bytes` saved as `name` and opened in two tiled windows;
  // windows open before (a master's) stay, tiled with them.
  struct TwoWindowEstimate {
    std::string file;
    QMdiSubWindow* w1 = nullptr;
    QMdiSubWindow* w2 = nullptr;
    dov::CDovDoc* doc = nullptr;
  };
  TwoWindowEstimate OpenInTwoWindows(const char* name, const std::string& bytes);
  // The last node of the tree of window sub whose text begins with prefix, chosen
  // with the keyboard (Return on it).
  void ChooseInTree(QMdiSubWindow* sub, const QString& prefix);
  // A click on the close button of window sub's title bar; on a part of it (the
  // caption: SC_TitleBarLabel).
  void ClickCloseButton(QMdiSubWindow* sub);
  void ClickTitleBar(QMdiSubWindow* sub, QStyle::SubControl part);

  dov::qt::MainWindow* window_ = nullptr;
  ModalAnswerer answers_;

 private:
  // The main window just shown made the active one, as the user has it.
  void ShowsActive();
};

}  // namespace e2e

namespace e2e {

// Clicks button id of dlg, which opens windows of its own (a file dialog, a
// question, another dialog); they are answered in order by handlers, any further
// one declined. The main answerer cannot: its handler is still running on dlg.
void ClickAnswering(dov::qt::TemplateDialog& dlg, int id, std::vector<ModalHandler> handlers);
// The same for any action on dlg (typing, a double click); `what` names it in a failure.
void Answering(dov::qt::TemplateDialog& dlg, const std::function<void()>& action, std::vector<ModalHandler> handlers,
               const std::string& what);
// How many ClickAnswering calls are under way (the answerer stands aside meanwhile).
int& LocalAnswering();
// The text of control id as the dialog holds it (UTF-8).
std::string TextOf(dov::qt::TemplateDialog& dlg, int id);

}  // namespace e2e

namespace e2e {

// The labour-factor dialog answered as a user works out a factor: each line
// double-clicked, its quantity typed over the 1 put there, 歩掛追加; then 内訳に送る.
// `total` and `corrected`, when given, are what its boxes show before sending.
struct FactorPick {
  int line;
  const char* quantity;
};
ModalHandler WorkOutFactor(std::vector<FactorPick> picks, const char* total = nullptr, const char* corrected = nullptr);

// The print dialog told to print into the PDF file utf8Path (the PDF printer chosen).
ModalHandler PrintToPdf(const std::string& utf8Path);
// The text of a PDF (pdftotext -layout).
std::string PdfText(const std::string& path);

}  // namespace e2e
