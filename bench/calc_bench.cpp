// Recalculation speed: the current item after Enter and the whole document, each
// from figures that are not yet settled (as after an edit or a load).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calc/calc_document.h"
#include "calc/dov_calc_document.h"
#include "estimate/dov_doc.h"
#include "calc/recalculator.h"
#include "estimate/row_record.h"
#include "platform/number.h"
#include "bench_estimate.h"

namespace {

using namespace dov;
using namespace benchdata;

void BM_RecalcItem9999Rows(benchmark::State& state) {
  MemoryCalcDocument doc;
  Setup(doc, 1, 9999, 9999);
  const auto fresh = doc.items;
  int passesRows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc.items = fresh;
    doc.LoadItem(1);
    Recalculator calc(doc);
    state.ResumeTiming();
    calc.RecalcItem();
    benchmark::DoNotOptimize(doc.Row(1));
    passesRows = calc.lastPasses;
  }
  state.counters["passes"] = passesRows;
}
BENCHMARK(BM_RecalcItem9999Rows)->Unit(benchmark::kMillisecond);

// Enter on an item already settled: one changed row, the item recalculated.
void BM_RecalcItemAfterEdit(benchmark::State& state) {
  MemoryCalcDocument doc;
  Setup(doc, 1, 9999, 9999);
  doc.LoadItem(1);
  // The grid view keeps its engine, as it keeps its document.
  Recalculator calc(doc);
  calc.RecalcItem();
  doc.StoreItemRows();
  int k = 0, passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string row = doc.Row(100);
    Put(row, 7, FixedText(1 + (++k % 50), 0));
    doc.SetRow(100, row);
    state.ResumeTiming();
    calc.RecalcItem();
    passes = calc.lastPasses;
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_RecalcItemAfterEdit)->Unit(benchmark::kMillisecond);

void BM_RecalcDocument9999RowsIn100Items(benchmark::State& state) {
  MemoryCalcDocument doc;
  Setup(doc, 100, 100, 99);
  const auto fresh = doc.items;
  for (auto _ : state) {
    state.PauseTiming();
    doc.items = fresh;
    doc.LoadItem(1);
    Recalculator calc(doc);
    state.ResumeTiming();
    calc.RecalcEveryItem();
    benchmark::DoNotOptimize(doc.grandTotal);
  }
}
BENCHMARK(BM_RecalcDocument9999RowsIn100Items)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same document with its figures settled (as saved), recalculated by a fresh
// engine as on opening, and by the engine that settled it.
void BM_RecalcSettledDocument9999RowsIn100Items(benchmark::State& state) {
  MemoryCalcDocument doc;
  Setup(doc, 100, 100, 99);
  doc.LoadItem(1);
  Recalculator kept(doc);
  kept.RecalcEveryItem();
  const auto settled = doc.items;
  const bool fresh = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    doc.items = settled;
    doc.LoadItem(1);
    Recalculator opened(doc);
    Recalculator& calc = fresh ? opened : kept;
    state.ResumeTiming();
    calc.RecalcEveryItem();
    benchmark::DoNotOptimize(doc.grandTotal);
  }
}
BENCHMARK(BM_RecalcSettledDocument9999RowsIn100Items)->Arg(1)->Arg(0)->ArgName("fresh")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the estimate document: its row slots, working rows and index.
void BM_RecalcEstimateDocument9999RowsIn100Items(benchmark::State& state) {
  MemoryCalcDocument source;
  Setup(source, 100, 100, 99);
  CDovDoc doc;
  for (auto _ : state) {
    state.PauseTiming();
    LayInto(doc, source);
    DovCalcDocument calcDoc(doc);
    Recalculator calc(calcDoc);
    state.ResumeTiming();
    calc.RecalcEveryItem();
    benchmark::DoNotOptimize(doc.grandTotal);
  }
}
BENCHMARK(BM_RecalcEstimateDocument9999RowsIn100Items)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
