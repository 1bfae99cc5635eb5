// The breakdown Excel export (landscape, one line per row) of a full estimate and
// of estimates whose item numbers run to 999 with most items empty.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate_fixture.h"
#include "output/excel/breakdown_export.h"

namespace {

void ExportOf(benchmark::State& state, int rows, bool sparse) {
  dovbench::ProgramFolder folder;
  folder.Write("in.DOV", dovbench::EstimateFileBytes(rows, sparse));
  auto doc = std::make_unique<dov::CDovDoc>();
  if (!doc->OnOpenDocument(folder.Path("in.DOV"))) state.SkipWithError("open failed");
  auto view = std::make_unique<dov::CDovView>();
  doc->AddView(view.get());
  view->LoadRowBuffer();
  const std::string out = folder.Path("out.xlsx");
  for (auto _ : state) {
    std::remove(out.c_str());
    dov::ExportBreakdown(*view, dov::BreakdownOptions{}, out);
  }
  doc->RemoveView(view.get());
}

void BM_BreakdownExcel9999(benchmark::State& state) { ExportOf(state, 9999, false); }
BENCHMARK(BM_BreakdownExcel9999)->Unit(benchmark::kMillisecond);

void BM_BreakdownExcelItemsTo999(benchmark::State& state) { ExportOf(state, static_cast<int>(state.range(0)), true); }
BENCHMARK(BM_BreakdownExcelItemsTo999)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

}  // namespace
