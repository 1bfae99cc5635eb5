/*
 * Helpers for the Qt tests. They cover output paths, whole-file reads and shell commands; taking
 * Qt's PDFs apart from the page tree to each page's inflated content stream and its strokes;
 * rendering pages with pdftoppm; writing program and master files; locating grid cells; and
 * driving the backup timer and keys. NewEstimateQtTest::SetUp starts the shell in the temporary
 * folder of QtProgramTest and opens a new estimate.
 */
#include "qt_support.h"

#include <QDir>
#include <zlib.h>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/cp932.h"
#include "platform/app.h"
#include "platform/doctemplate.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "qt/main_window.h"
#include "res/resource.h"
#include "x_server_keys.h"

namespace dovqttest {

std::string OutputPath(const std::string& name) {
  const char* out = std::getenv("DOV_TEST_OUT");
  // An empty DOV_TEST_OUT counts as unset. The folder is created on each call, so callers may
  // write at once.
  QString dir = out && *out ? QString::fromLocal8Bit(out) : QDir::tempPath();
  QDir().mkpath(dir);
  return (dir + "/" + QString::fromStdString(name)).toStdString();
}

namespace {

// The bytes of object n of a PDF ("n 0 obj" to "endobj"); empty when it is missing.
std::string_view PdfObject(std::string_view pdf, int n) {
  const std::string head = std::to_string(n) + " 0 obj";
  for (size_t at = pdf.find(head); at != std::string_view::npos; at = pdf.find(head, at + 1)) {
    // Only a match at the start of a line counts, so object 1 is not found inside "11 0 obj".
    if (at > 0 && pdf[at - 1] != '\n' && pdf[at - 1] != '\r') continue;
    const size_t end = pdf.find("endobj", at);
    // Without "endobj", the object runs to the end of the file.
    return pdf.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  }
  return {};
}

// The object numbers of the references ("n 0 R") in text, in order.
std::vector<int> References(std::string_view text) {
  std::vector<int> refs;
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // Words are split on whitespace, so "n 0 R" must stand apart from brackets: "/Kids [ 3 0 R 5 0 R
  // ]" gives 3 and 5. A word that only starts with R also counts.
  for (size_t i = 2; i < words.size(); ++i)
    if (words[i].rfind("R", 0) == 0 && words[i - 1] == "0") refs.push_back(std::atoi(words[i - 2].c_str()));
  return refs;
}

std::string Inflate(std::string_view data) {
  std::string out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char buf[65536];
  int rc = Z_OK;
  // The loop ends at Z_STREAM_END or on any error, keeping what was inflated so far, so damaged
  // data gives a partial stream.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return out;
}

}  // namespace

std::vector<std::string> PdfPageContents(const std::string& path) {
  const std::string pdf = ReadFile(path);
  std::vector<std::string> pages;
  // The page tree's kids, each page's content object, its stream.
  for (size_t at = pdf.find("/Type /Pages"); at != std::string::npos; at = pdf.find("/Type /Pages", at + 1)) {
    const size_t kids = pdf.find("/Kids", at);
    if (kids == std::string::npos) continue;
    const size_t close = pdf.find(']', kids);
    for (int page : References(std::string_view(pdf).substr(kids, close - kids))) {
      const std::string_view object = PdfObject(pdf, page);
      const size_t contents = object.find("/Contents");
      if (contents == std::string_view::npos) continue;
      // Only the references on the /Contents line are read, and only the first content stream of
      // each page is kept.
      const std::vector<int> refs = References(object.substr(contents, object.find('\n', contents) - contents));
      if (refs.empty()) continue;
      const std::string_view stream = PdfObject(pdf, refs.front());
      size_t begin = stream.find("stream");
      const size_t end = stream.rfind("endstream");
      if (begin == std::string_view::npos || end == std::string_view::npos) continue;
      // Skips the word "stream" and its end of line (CR LF or LF) before the data.
      begin += 6;
      if (stream[begin] == '\r') ++begin;
      if (stream[begin] == '\n') ++begin;
      pages.push_back(Inflate(stream.substr(begin, end - begin)));
    }
    break;
  }
  return pages;
}

// Numbers are remembered as the operand for the next "w". The q and Q operators save and restore
// the width, and an unmatched Q is ignored. For example, "q 2 w 0 0 m 10 0 l S Q 0 0 m 5 5 l S"
// counts one stroke at width 2 and one at width 1.
PageStrokes StrokesOf(const std::string& content) {
  PageStrokes strokes;
  std::istringstream in(content);
  double width = 1, operand = 0;
  std::vector<double> saved;
  std::string previous;
  for (std::string word; in >> word; previous = word) {
    if (word == "q") {
      saved.push_back(width);
    } else if (word == "Q") {
      if (!saved.empty()) {
        width = saved.back();
        saved.pop_back();
      }
    } else if (word == "w") {
      width = operand;
    } else if (word == "S" || word == "s" || word == "B" || word == "b") {
      ++strokes.widths[width];
    } else if (word == "f" && previous == "h") {
      ++strokes.filledOutlines;
    } else {
      char* end = nullptr;
      const double value = std::strtod(word.c_str(), &end);
      if (end && *end == '\0') operand = value;
    }
  }
  return strokes;
}

std::vector<std::string> PdfPageImages(const std::string& pdf, const std::string& prefix) {
  // pdftoppm numbers the pages with as many digits as the last needs.
  const std::filesystem::path folder = std::filesystem::path(prefix).parent_path();
  const std::string stem = std::filesystem::path(prefix).filename().string() + "-";
  auto pages = [&] {
    std::vector<std::pair<int, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(stem, 0) != 0 || entry.path().extension() != ".pgm") continue;
      files.emplace_back(std::atoi(name.c_str() + stem.size()), entry.path().string());
    }
    return files;
  };
  // Deletes an earlier run's images first, since a shorter document would otherwise return stale
  // extra pages.
  for (const auto& [page, file] : pages()) std::filesystem::remove(file);  // of an earlier run
  RunCommand("pdftoppm -r 100 -gray '" + pdf + "' '" + prefix + "' 2>/dev/null");
  std::vector<std::pair<int, std::string>> files = pages();
  // Sorting is by the parsed page number, so page 10 follows page 9 whatever the zero padding.
  std::sort(files.begin(), files.end());
  std::vector<std::string> images;
  for (const auto& [page, file] : files) images.push_back(ReadFile(file));
  return images;
}

long DifferingPixels(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  long differing = 0;
  // Compares byte by byte, header included. An 8-bit greymap has one byte per pixel.
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return differing;
}

std::string RunCommand(const std::string& command) {
  std::string out;
  // Only standard output is captured. A command that cannot be started gives an empty string.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

void WriteDefaultProgramFiles(const std::string& folder) {
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  };
  std::string settings(1024, ' ');
  // Writes codes 0001 to 0026 into the first 104 bytes: k = 0 puts "0001" at offset 0, and k = 25
  // puts "0026" at offset 100.
  for (int k = 0; k < 26; ++k) settings.replace(4 * static_cast<size_t>(k), 4, dov::Format("%04d", k + 1));
  settings.replace(120, 3, "013");
  write("労務単価.rab", dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::Cp("電工"), "     18000", "     20000")));
  write("設定.stt", settings);
  write("ヘッダー.hdr", std::string(256, ' '));
  write("表紙.frm", std::string(752, ' '));
}

QPoint CellPoint(dov::GridView& view, int field, int screenRow) {
  // Where the cell is: the grid's geometry of the field on that screen row.
  int& screen = view.GridDoc()->CurrentScreenRow();
  const int keepScreen = screen, keepField = view.currentField;
  screen = screenRow;
  view.SelectField(field);
  const dov::FieldGeometry g = view.fieldGeometry;
  screen = keepScreen;
  view.SelectField(keepField);
  // The point is at x = (g.x + 1) × cellWidth and at the middle of the text line: g.x 4, cellWidth
  // 8, textLine 2 and linePitch 20 give (40, 50).
  return QPoint((g.x + 1) * view.cellWidth, g.textLine * view.linePitch + view.linePitch / 2);
}

void FireBackupTimer(QWidget* grid) {
  QTimer* backup = nullptr;
  for (QTimer* t : grid->findChildren<QTimer*>())
    if (t->isActive() && t->interval() == dov::CDovView::kBackupInterval) backup = t;
  ASSERT_NE(backup, nullptr) << "no backup timer in the window";
  QTimerEvent tick(backup->timerId());
  // Delivers the tick now instead of waiting, then lets the events it posted run.
  QApplication::sendEvent(backup, &tick);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

std::string MasterRow(int category, int row, const std::string& name, const std::string& price) {
  std::string r = dov::RowRecord::Blank();
  // The key is two four-digit numbers: category 12, row 3 gives "00120003".
  r.replace(0, 8, dov::Format("%04d", category) + dov::Format("%04d", row));
  dov::RowRecord::SetText(r, 5, name);
  dov::RowRecord::SetText(r, 6, dov::Cp("CV 5.5sq"));
  dov::RowRecord::SetText(r, 11, "m");
  dov::RowRecord::SetRight(r, 13, price);
  dov::RowRecord::SetRight(r, 27, "1.0");
  return r;
}

void WriteMasterFile(const std::string& path, const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  std::ofstream(path, std::ios::binary) << w.Take();
}

std::string ReadFile(const std::string& path) {
  // Read whole, not a character at a time: the tests read files of many megabytes.
  std::error_code ec;
  // Missing files and directories give an empty string.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Trims to what was read, in case the file shrank after its size was taken.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void NewEstimateQtTest::SetUp() {
  QtProgramTest::SetUp();
  if (HasFatalFailure()) return;
  const std::string folder = dir_.path().toStdString();
  // The program files must be in the folder before the shell starts so that it finds them.
  WriteDefaultProgramFiles(folder);
  shell_ = std::make_unique<dov::qt::QtShell>(interactive_);
  dov::SetProgramFolder(dov::FromUtf8(folder));
  ASSERT_TRUE(shell_->Start({}));
  window_ = shell_->Window();
  ASSERT_NE(window_, nullptr);
  window_->show();
  window_->Execute(dov::ID_FILE_NEW_MENU);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // The new estimate must be the only frame. Its splitter holds the tree and the grid, and the
  // grid is its second widget.
  ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 1);
  auto* splitter = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList().front()->widget());
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  grid_ = qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1));
  ASSERT_NE(grid_, nullptr);
  view_ = dynamic_cast<dov::CDovView*>(grid_->View());
  ASSERT_NE(view_, nullptr);
  doc_ = view_->GetDocument();
  ASSERT_NE(doc_, nullptr);
}

void PressChord(QWidget* target, int key, Qt::KeyboardModifiers mods, LetGo order,
                const std::function<void()>& settle) {
  QPointer<QWidget> pressedIn(target);
  QTest::keyPress(target, static_cast<Qt::Key>(key), mods);  // the modifier keys first, as QTest presses
  settle();
  // Falls back to the widget first pressed in while it still exists (the QPointer clears when it
  // is destroyed), then to the active window.
  auto focused = [&]() -> QWidget* {
    if (QWidget* w = QApplication::focusWidget()) return w;
    if (pressedIn) return pressedIn;
    return QApplication::activeWindow();
  };
  auto letGo = [&](int k, Qt::KeyboardModifiers held) {
    if (QWidget* w = focused()) QTest::simulateEvent(w, false, k, held, QString(), false);
  };
  static constexpr struct {
    Qt::KeyboardModifier mod;
    Qt::Key key;
  } kModifierKeys[] = {{Qt::MetaModifier, Qt::Key_Meta},
                       {Qt::AltModifier, Qt::Key_Alt},
                       {Qt::ControlModifier, Qt::Key_Control},
                       {Qt::ShiftModifier, Qt::Key_Shift}};
  Qt::KeyboardModifiers held = mods;
  // Releases Meta, Alt, Control and Shift in that order. Each release carries the modifiers still
  // held, itself included: Ctrl+Shift let go first sends Control with both, then Shift with Shift,
  // then the key with none.
  auto letGoOfModifiers = [&] {
    for (const auto& m : kModifierKeys) {
      if (!(held & m.mod)) continue;
      letGo(m.key, held);
      held &= ~m.mod;
    }
  };
  if (order == LetGo::kModifiersFirst) letGoOfModifiers();
  letGo(key, held);
  if (order == LetGo::kKeyFirst) letGoOfModifiers();
  settle();
}

// The filter is on the application, so it sees key events for every object. It returns false, so
// events are still delivered.
KeyCounter::KeyCounter(int key) : key_(key) { qApp->installEventFilter(this); }

bool KeyCounter::eventFilter(QObject*, QEvent* e) {
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // One event passed on to parent widgets reaches the filter again with the same pointer, type and
  // time stamp; that repeat is not counted.
  if (k->key() != key_ || (k == last_ && e->type() == lastType_ && k->timestamp() == lastTime_)) return false;
  last_ = k;
  lastType_ = e->type();
  lastTime_ = k->timestamp();
  ++(e->type() == QEvent::KeyPress ? presses : releases);
  return false;
}

namespace {
QWidget* KeyboardFocus(const QPointer<QWidget>& fallback) {
  if (QWidget* w = QApplication::focusWidget()) return w;
  return fallback ? fallback.data() : QApplication::activeWindow();
}
}  // namespace

void HoldKey(QWidget* target, int key, int repeats, const std::function<void()>& whileHeld) {
  // Only F1 to F12 can be held, because the X key is chosen by its function number, 1 to 12.
  ASSERT_TRUE(key >= Qt::Key_F1 && key <= Qt::Key_F12) << "a function key";
  QPointer<QWidget> pressedIn(target);
  KeyCounter seen(key);
  if (QGuiApplication::platformName() == "xcb") {
    XServerKeyHold held(key - Qt::Key_F1 + 1);
    ASSERT_TRUE(held.Pressed());
    // Waits up to a minute for the first press plus `repeats` auto-repeats.
    const bool repeated = QTest::qWaitFor([&] { return seen.presses > repeats; }, 60000);
    whileHeld();
    held.Release();
    ASSERT_TRUE(repeated) << "the X server repeated the key " << seen.presses - 1 << " times";
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.releases > 0; }, 60000)) << "the key's release never came";
    EXPECT_EQ(seen.releases, 1) << "the program heard a release before the user let go";
    return;
  }
  // The time is static so stamps keep rising across calls. With repeats = 2, the press is at 2000,
  // the repeat pairs at 2040 and 2080, and the final release at 2120.
  static quint64 time = 1000;
  auto send = [&](QEvent::Type type) {
    QKeyEvent e(type, key, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(KeyboardFocus(pressedIn), &e);
  };
  time += 1000;
  send(QEvent::KeyPress);
  whileHeld();
  for (int i = 0; i < repeats; ++i) {
    time += 40;
    send(QEvent::KeyRelease);
    send(QEvent::KeyPress);
    whileHeld();
  }
  time += 40;
  send(QEvent::KeyRelease);
}

dov::qt::ViewWidget* OpenThroughTemplate(dov::qt::MainWindow* window, int resourceId) {
  // Uses the first template with the id. It gives null when none matches, when opening fails, or
  // when the active frame's widget is not a ViewWidget.
  for (const auto& t : dov::CWinApp::Current()->DocManager().Templates()) {
    if (t->ResourceId() != resourceId) continue;
    if (!t->OpenDocumentFile("")) return nullptr;
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QMdiSubWindow* sub = window->MdiArea()->activeSubWindow();
    return sub ? qobject_cast<dov::qt::ViewWidget*>(sub->widget()) : nullptr;
  }
  return nullptr;
}

}  // namespace dovqttest
