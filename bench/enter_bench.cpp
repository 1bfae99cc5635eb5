// Enter in the estimate grid on a row of a 9,999-row item: the typed quantity is
// stored, the item recalculated and the visible rows redrawn, as a key press in
// the running program does. Each Enter is timed on its own; p50 and p95 are
// reported (milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_estimate.h"
#include "estimate/dov_view.h"
#include "null_host.h"
#include "estimate_fixture.h"

namespace {

using namespace benchdata;

void BM_EnterOnARowOfA9999RowItem(benchmark::State& state) {
  static dovbench::ProgramFolder folder;
  MemoryCalcDocument source;
  Setup(source, 1, 9999, 9999);
  CDovDoc doc;
  LayInto(doc, source);
  CDovView view;
  NullHost host;
  doc.AddView(&view);
  view.AttachHost(&host);
  view.OnInitialUpdate();
  view.RecalcAll();  // the figures settled, as after opening
  view.OnDraw(host.dc);

  std::vector<double> times;
  const int rowNo = 5000;
  int k = 0;
  for (auto _ : state) {
    // The cursor on the row's take-off quantity, a new quantity typed.
    doc.currentRow = rowNo;
    doc.firstVisibleRow = rowNo - 5;
    doc.currentScreenRow = 5;
    view.SelectField(7);
    view.LoadRowBuffer();
    view.BlankField();
    const std::string qty = std::to_string(1 + (++k % 40));
    const auto start = std::chrono::steady_clock::now();
    dov::Dispatch([&] {
      for (char c : qty) view.OnChar(static_cast<unsigned char>(c));
      view.OnKeyDown(dov::VK_RETURN, 0);
      view.OnChar(13);
    });
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1e3);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
  }
  view.OnDestroy();
}
BENCHMARK(BM_EnterOnARowOfA9999RowItem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
