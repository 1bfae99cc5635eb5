// Reading, opening and saving a full estimate: 9,999 rows in 100 items.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/number.h"
#include "platform/profile.h"

namespace {

struct Fixture {
  std::string dir;
  std::string estimate;

  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovbench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    dov::SetProgramFolder(dir);
    Write("労務単価.rab", std::string(45, '\0'));
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(4 * k, 4, dov::Format("%04d", k + 1));
    Write("設定.stt", settings);
    Write("ヘッダー.hdr", std::string(256, ' '));
    Write("表紙.frm", std::string(752, ' '));

    dov::ArchiveWriter w;
    w.WriteInt32(9999);
    for (int i = 0; i < 18; ++i) w.WriteString(i == 0 ? "name" : "");
    for (int i = 0; i < 9999; ++i) {
      std::string row = dov::RowRecord::Blank();
      dov::RowRecord::SetItemNo(row, 1 + i / 100);
      dov::RowRecord::SetRowNo(row, 1 + i % 100);
      dov::RowRecord::SetText(row, 5, "CV 3C-5.5sq cable");
      dov::RowRecord::SetRight(row, 7, "120.5");
      dov::RowRecord::SetRight(row, 13, "1250");
      row.replace(294, 8, "00120003");
      w.WriteString(row);
    }
    estimate = dir + "/big.DOV";
    Write("big.DOV", w.Data());
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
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
    if (!dov::ReadWholeFile(f.estimate, data)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
    size = static_cast<int64_t>(data.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_ReadEstimateFile9999)->Unit(benchmark::kMillisecond);

void BM_SaveEstimate9999(benchmark::State& state) {
  Fixture& f = Files();
  dov::CDovDoc doc;
  if (!doc.OnOpenDocument(f.estimate)) state.SkipWithError("open failed");
  std::string out = f.dir + "/saved.DOV";
  for (auto _ : state) {
    if (!doc.OnSaveDocument(out)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveEstimate9999)->Unit(benchmark::kMillisecond);

}  // namespace
