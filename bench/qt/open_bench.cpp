// Opening a full estimate (9,999 rows in 100 items) in the running program: the
// shell offscreen, the estimate's split frame with its real item tree and grid.
#include <benchmark/benchmark.h>

#include "app/dov_app.h"
#include "platform/window.h"
#include "running_program.h"

namespace {

// 開く's open: the document read and computed, the frame, tree and grid made and
// filled, the window tiled and drawn.
void BM_OpenEstimateInProgram(benchmark::State& state) {
  dovbench::RunningProgram& p = dovbench::TheProgram();
  const std::string estimate = p.folder.Path("big.DOV");
  p.folder.Write("big.DOV", dovbench::PlainEstimateBytes(true));
  for (auto _ : state) {
    dov::Dispatch([&] { dov::theApp.OpenByExtension(estimate); });
    QApplication::processEvents();
    state.PauseTiming();
    if (p.Windows() != 1) state.SkipWithError("the estimate did not open");
    p.CloseAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenEstimateInProgram)->Unit(benchmark::kMillisecond);

}  // namespace
