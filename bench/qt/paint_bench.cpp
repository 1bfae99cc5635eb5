// Enter and open with the painting of the real window: the running program
// offscreen, its main window 1280×900, an estimate of one item of 9,999 rows
// (the estimate of bench/enter_bench.cpp, which times the Enter without painting).
// Each Enter (open) is timed on its own from the key press (the open's start)
// until the window has been repainted; p50 and p95 are reported in milliseconds,
// with the grid's paint events per step.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/dov_app.h"
#include "bench_estimate.h"
#include "estimate/grid/grid_view.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/window.h"
#include "qt/view_widget.h"
#include "running_program.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"

namespace {

using Clock = std::chrono::steady_clock;

// Paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The main thread's processor time in seconds: steadier than the clock on a
// machine that others share.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Milliseconds of each step, on the clock and in the main thread's processor
// time, reported as p50 and p95.
struct StepTimes {
  std::vector<double> ms, cpuMs;
  Clock::time_point start;
  double cpuStart = 0;
  void Start() {
    cpuStart = ThreadSeconds();
    start = Clock::now();
  }
  void Stop(benchmark::State& state) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    cpuMs.push_back((ThreadSeconds() - cpuStart) * 1e3);
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1e3);
  }
  static void Put(benchmark::State& state, const char* name, std::vector<double>& v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    state.counters[std::string(name) + "p50_ms"] = v[v.size() / 2];
    state.counters[std::string(name) + "p95_ms"] = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  }
  void Report(benchmark::State& state) {
    Put(state, "", ms);
    Put(state, "cpu_", cpuMs);
  }
};

// The estimate of the calculation benchmarks (one item of 9,999 rows in sections
// closed by their calculation rows) as a file, its calculation codes those of the
// program folder's settings (class k: k + 1).
const std::string& OneItemEstimate() {
  dovbench::RunningProgram& p = dovbench::TheProgram();
  static const std::string path = [&] {
    dov::MemoryCalcDocument source;
    benchdata::Setup(source, 1, 9999, 9999);
    std::vector<std::string> rows = source.items.front();
    for (std::string& row : rows) {
      const int code = static_cast<int>(dov::ReadNumber(dov::RowRecord::Get(row, 33)));
      if (code > 1000) dov::RowRecord::SetRight(row, 33, std::to_string(code - 1000));
    }
    p.folder.Write("item.DOV", dovbench::EstimateFileOfRows(rows));
    return p.folder.Path("item.DOV");
  }();
  return path;
}

// The grid pane of the active window.
dov::qt::ViewWidget* ActiveGrid() {
  QMdiSubWindow* sub = dovbench::TheProgram().Window().MdiArea()->activeSubWindow();
  if (!sub) return nullptr;
  for (auto* w : sub->findChildren<dov::qt::ViewWidget*>())
    if (dynamic_cast<dov::GridView*>(w->View())) return w;
  return nullptr;
}

// The middle of field f's cell on screen row s, from the grid's own layout.
QPoint FieldPoint(dov::GridView& grid, int field, int screenRow) {
  int& screen = grid.GridDoc()->CurrentScreenRow();
  const int keepScreen = screen, keepField = grid.currentField;
  screen = screenRow;
  grid.SelectField(field);
  const QPoint at((grid.fieldGeometry.x + 1) * grid.cellWidth,
                  grid.fieldGeometry.textLine * grid.linePitch + grid.linePitch / 2);
  screen = keepScreen;
  grid.SelectField(keepField);
  return at;
}

void Click(QWidget* w, QPoint at) {
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void Key(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// 開く on the estimate, until its window is drawn on the screen.
void BM_OpenOneItemEstimatePainted(benchmark::State& state) {
  dovbench::RunningProgram& p = dovbench::TheProgram();
  const std::string& estimate = OneItemEstimate();
  StepTimes times;
  for (auto _ : state) {
    times.Start();
    dov::Dispatch([&] { dov::theApp.OpenByExtension(estimate); });
    QApplication::processEvents();
    times.Stop(state);
    if (p.Windows() != 1) state.SkipWithError("the estimate did not open");
    p.CloseAll();
  }
  times.Report(state);
}
BENCHMARK(BM_OpenOneItemEstimatePainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// A file opened in the running program (the one-item estimate by default), its
// window maximised; its grid's widget, none (the state told) when it did not open.
dov::qt::ViewWidget* OpenMaximised(benchmark::State& state, const std::string& path = OneItemEstimate()) {
  dovbench::RunningProgram& p = dovbench::TheProgram();
  dov::Dispatch([&] { dov::theApp.OpenByExtension(path); });
  QApplication::processEvents();
  dov::qt::ViewWidget* widget = ActiveGrid();
  if (p.Windows() != 1 || !widget) {
    state.SkipWithError("the file did not open");
    return nullptr;
  }
  p.Window().MdiArea()->activeSubWindow()->showMaximized();
  QApplication::processEvents();
  return widget;
}

// A totals file with a category of 9,999 rows, settled: category 2 (its heading,
// 9,997 rows of the user's figures, its 小計) summed up by its summary row in
// category 1 beside 計, as a conversion makes it (big = 2); or category 1 alone,
// 9,998 rows and 計, as a totals typed by hand (big = 1).
const std::string& BigCategoryTotals(int big) {
  static std::map<int, std::string> paths;
  std::string& path = paths[big];
  if (!path.empty()) return path;
  auto row = [](int c, int r, const std::string& name, int qty, int price, char mark, int identity) {
    std::string line = dov::RowRecord::Blank();
    dov::RowRecord::SetItemNo(line, c);
    dov::RowRecord::SetRowNo(line, r);
    dov::RowRecord::SetText(line, 5, name);
    if (qty) dov::RowRecord::SetRight(line, 9, std::to_string(qty));
    if (price) dov::RowRecord::SetRight(line, 13, std::to_string(price));
    dov::TotalMark::Put(line, {mark, identity});
    return line;
  };
  const std::string shiki = dov::FromUtf8("式");
  std::vector<std::string> lines;
  const int first = big == 2 ? 2 : 1, last = 9998;
  if (big == 2) {
    lines.push_back(row(1, 1, dov::FromUtf8("分類集計"), 0, 0, dov::TotalMark::kNone, 0));
    lines.push_back(row(1, 2, dov::FromUtf8("電線類"), 1, 0, dov::TotalMark::kSummary, 30));
    dov::RowRecord::SetText(lines.back(), 11, shiki);
    lines.push_back(row(1, 3, dov::FromUtf8("　計"), 0, 0, dov::TotalMark::kSubtotal, 0));
    lines.push_back(row(2, 1, dov::FromUtf8("電線類"), 0, 0, dov::TotalMark::kNone, 0));
  }
  for (int r = first; r <= last; ++r)
    lines.push_back(row(big, r, dov::FromUtf8("ＩＶ線 ") + std::to_string(r), 1 + r % 40, 100 + r % 900,
                        dov::TotalMark::kNone, 0));
  lines.push_back(big == 2 ? row(2, 9999, dov::FromUtf8("　小計"), 0, 0, dov::TotalMark::kSubtotal, 30)
                           : row(1, 9999, dov::FromUtf8("　計"), 0, 0, dov::TotalMark::kSubtotal, 0));
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(lines.size()) + 1);
  for (const std::string& l : lines) w.WriteString(l);
  w.WriteString(dov::CTotalDoc::kMarksLine);
  const std::string name = "big" + std::to_string(big) + ".TTL";
  dovbench::TheProgram().folder.Write(name, w.Take());
  path = dovbench::TheProgram().folder.Path(name);
  return path;
}

// In the estimate's window maximised: a click on 数量 of screen row 5, a digit
// typed, then Enter, timed until the grid is repainted.
void BM_EnterWithRepaint(benchmark::State& state) {
  dovbench::RunningProgram& p = dovbench::TheProgram();
  dov::qt::ViewWidget* widget = OpenMaximised(state);
  if (!widget) return;
  auto& grid = dynamic_cast<dov::GridView&>(*widget->View());
  PaintCounter counter;
  widget->installEventFilter(&counter);
  StepTimes times;
  int k = 0, paints = 0;
  for (auto _ : state) {
    Click(widget, FieldPoint(grid, 7, 5));
    const int digit = 1 + k++ % 9;
    Key(widget, Qt::Key_0 + digit, QString::number(digit));
    QApplication::processEvents();
    counter.paints = 0;
    times.Start();
    Key(widget, Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    times.Stop(state);
    paints += counter.paints;
  }
  widget->removeEventFilter(&counter);
  times.Report(state);
  state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
  p.CloseAll();
}
BENCHMARK(BM_EnterWithRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The same Enter with a change 元に戻す could take back held (品名 of screen row 3
// cut before each Enter) and with none (the name only pasted back), which the
// Enter ends by storing a new quantity: 元に戻す's look at what the document
// stores costs the Enter little. Run under callgrind
// (bench/enter_instructions.sh), only the Enter is counted: its instructions,
// held against none.
void BM_EnterWithChangeHeld(benchmark::State& state) {
  const bool held = state.range(0) != 0;
  dovbench::RunningProgram& p = dovbench::TheProgram();
  dov::qt::ViewWidget* widget = OpenMaximised(state);
  if (!widget) return;
  auto& grid = dynamic_cast<dov::GridView&>(*widget->View());
  auto command = [&](int id) {
    dov::Dispatch([&] { grid.OnCommand(id); });
    QApplication::processEvents();
  };
  Click(widget, FieldPoint(grid, 5, 3));
  command(dov::ID_EDIT_COPY);
  StepTimes times;
  int k = 0;
  for (auto _ : state) {
    Click(widget, FieldPoint(grid, 5, 3));
    command(dov::ID_EDIT_PASTE);
    if (held) command(dov::ID_EDIT_CUT);
    Click(widget, FieldPoint(grid, 7, 5));
    const int digit = 1 + k++ % 9;
    Key(widget, Qt::Key_0 + digit, QString::number(digit));
    QApplication::processEvents();
    times.Start();
    CALLGRIND_TOGGLE_COLLECT;
    Key(widget, Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    CALLGRIND_TOGGLE_COLLECT;
    times.Stop(state);
  }
  times.Report(state);
  p.CloseAll();
}
BENCHMARK(BM_EnterWithChangeHeld)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A click on a quantity of screen row 5, a digit typed and Enter, timed (and, under
// callgrind, counted: bench/enter_instructions.sh) until the grid is repainted,
// in the window maximised: of the one-item estimate (0, 拾出数量), of a totals
// whose category 2 holds 9,999 rows (2, 積算数量), of a totals whose category 1
// does (1). A step that changes one row of a totals category settles only what
// follows from it, as the estimate's does.
void BM_ClickAndEnter(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  dovbench::RunningProgram& p = dovbench::TheProgram();
  dov::qt::ViewWidget* widget = OpenMaximised(state, kind == 0 ? OneItemEstimate() : BigCategoryTotals(kind));
  if (!widget) return;
  auto& grid = dynamic_cast<dov::GridView&>(*widget->View());
  if (kind == 2) {
    // Category 2 chosen in the tree.
    auto* tree = p.Window().MdiArea()->activeSubWindow()->findChild<QTreeWidget*>();
    if (!tree || tree->topLevelItemCount() != 1 || tree->topLevelItem(0)->childCount() < 2) {
      state.SkipWithError("no category 2 in the tree");
      return;
    }
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    Key(tree, Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    if (grid.GridDoc()->CurrentItem() != 2) {
      state.SkipWithError("category 2 is not shown");
      return;
    }
  }
  const int field = kind == 0 ? 7 : 9;
  int k = 0;
  auto step = [&] {
    Click(widget, FieldPoint(grid, field, 5));
    const int digit = 1 + k++ % 9;
    Key(widget, Qt::Key_0 + digit, QString::number(digit));
    Key(widget, Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
  };
  step();  // the first input settles what the open read
  StepTimes times;
  for (auto _ : state) {
    times.Start();
    CALLGRIND_TOGGLE_COLLECT;
    step();
    CALLGRIND_TOGGLE_COLLECT;
    times.Stop(state);
  }
  times.Report(state);
  p.CloseAll();
}
BENCHMARK(BM_ClickAndEnter)->Arg(0)->Arg(2)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
