// Reading, opening and saving a full estimate (9,999 rows in 100 items) and a
// full master (30,000 rows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "master/mst_doc.h"
#include "estimate_fixture.h"
#include "platform/archive.h"

namespace {

struct Fixture {
  dovbench::ProgramFolder folder;
  std::string estimate = folder.Path("big.DOV");

  Fixture() { folder.Write("big.DOV", dovbench::PlainEstimateBytes(false)); }
};

Fixture& Files() {
  static Fixture f;
  return f;
}

void BM_OpenEstimate9999(benchmark::State& state) {
  Fixture& f = Files();
  for (auto _ : state) {
    auto doc = std::make_unique<dov::CDovDoc>();
    if (!doc->OnOpenDocument(f.estimate)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(doc->rowCount);
  }
}
BENCHMARK(BM_OpenEstimate9999)->Unit(benchmark::kMillisecond);

// The file read alone (13.5 MB): what opening spends before it parses.
void BM_ReadEstimateFile9999(benchmark::State& state) {
  Fixture& f = Files();
  int64_t size = 0;
  for (auto _ : state) {
    std::string data;  // as an open reads it: into a new string
    if (!dov::ReadWholeFile(f.estimate, data, UINT64_MAX)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
    size = static_cast<int64_t>(data.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_ReadEstimateFile9999)->Unit(benchmark::kMillisecond);

// Saving the document as it stands: its figures are those the save before wrote.
void BM_SaveEstimate9999(benchmark::State& state) {
  Fixture& f = Files();
  dov::CDovDoc doc;
  if (!doc.OnOpenDocument(f.estimate)) state.SkipWithError("open failed");
  std::string out = f.folder.Path("saved.DOV");
  if (!doc.OnSaveDocument(out)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (!doc.OnSaveDocument(out)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveEstimate9999)->Unit(benchmark::kMillisecond);

// A save after the 拾出数量 of item 1's first row changed.
void BM_SaveEstimate9999AfterAnEdit(benchmark::State& state) {
  Fixture& f = Files();
  dov::CDovDoc doc;
  if (!doc.OnOpenDocument(f.estimate)) state.SkipWithError("open failed");
  std::string out = f.folder.Path("saved.DOV");
  if (!doc.OnSaveDocument(out)) state.SkipWithError("save failed");
  int n = 0;
  for (auto _ : state) {
    std::string row = doc.GetCurrentRow();
    dov::RowRecord::SetRight(row, 7, ++n % 2 ? "121.5" : "120.5");
    doc.PutCurrentRow(row);
    if (!doc.OnSaveDocument(out)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveEstimate9999AfterAnEdit)->Unit(benchmark::kMillisecond);

// The backup copy of the document as it stands.
void BM_BackupEstimate9999(benchmark::State& state) {
  Fixture& f = Files();
  dov::CDovDoc doc;
  if (!doc.OnOpenDocument(f.estimate)) state.SkipWithError("open failed");
  doc.SetPathName(f.folder.Path("kept.DOV"), false);
  if (!doc.OnSaveDocument(f.folder.Path("kept.DOV"))) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (!doc.WriteBackup()) state.SkipWithError("backup failed");
  }
}
BENCHMARK(BM_BackupEstimate9999)->Unit(benchmark::kMillisecond);

// A master of 30,000 priced rows with labour in 300 categories, saved as it stands.
void BM_SaveMaster30000(benchmark::State& state) {
  Fixture& f = Files();
  dov::ArchiveWriter w;
  w.WriteInt32(30000);
  for (int i = 0; i < 30000; ++i) {
    std::string row = dov::RowRecord::Blank();
    dov::RowRecord::SetItemNo(row, 1 + i / 100);
    dov::RowRecord::SetRowNo(row, 1 + i % 100);
    dov::RowRecord::SetText(row, 5, "CV 3C-5.5sq cable");
    dov::RowRecord::SetRight(row, 13, std::to_string(100 + i % 900));
    dov::RowRecord::SetRight(row, 21, "0.012");
    dov::RowRecord::SetRight(row, 27, "1.1");
    dov::RowRecord::SetRight(row, 93, "1");
    w.WriteString(row);
  }
  f.folder.Write("big.MST", w.Data());
  dov::MstDoc doc;
  if (!doc.OnOpenDocument(f.folder.Path("big.MST"))) state.SkipWithError("open failed");
  const std::string out = f.folder.Path("saved.MST");
  if (!doc.OnSaveDocument(out)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (!doc.OnSaveDocument(out)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveMaster30000)->Unit(benchmark::kMillisecond);

}  // namespace
