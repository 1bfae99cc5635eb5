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
#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "app/dov_app.h"
#include "bench_estimate.h"
#include "estimate/grid/grid_view.h"
#include "platform/command_ids.h"
#include "platform/window.h"
#include "qt/view_widget.h"
#include "running_program.h"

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

// The one-item estimate opened in the running program, its window maximised; its
// grid's widget, none (the state told) when it did not open.
dov::qt::ViewWidget* OpenMaximised(benchmark::State& state) {
  dovbench::RunningProgram& p = dovbench::TheProgram();
  dov::Dispatch([&] { dov::theApp.OpenByExtension(OneItemEstimate()); });
  QApplication::processEvents();
  dov::qt::ViewWidget* widget = ActiveGrid();
  if (p.Windows() != 1 || !widget) {
    state.SkipWithError("the estimate did not open");
    return nullptr;
  }
  p.Window().MdiArea()->activeSubWindow()->showMaximized();
  QApplication::processEvents();
  return widget;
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

}  // namespace
