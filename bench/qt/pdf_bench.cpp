// Printing every breakdown page of a full estimate (9,999 rows in 100 items, 500
// pages) to PDF through the Qt printer, as 印刷 does after its dialogs, with the
// header form the program ships. The estimate's figures differ from row to row, as
// a real one's do; the second benchmark repeats one row's figures throughout.
//   dov_qt_bench [benchmark flags]        runs the benchmarks
//   dov_qt_bench pdf out.pdf [repeated]   writes the PDF once (to compare page images)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate_fixture.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "qt/qt_platform.h"
#include "running_program.h"
#include "qt/qt_print.h"

namespace {

// Confirms every dialog as it opens (the print selection keeps 内訳書印刷).
class ConfirmingRunner : public dov::DialogRunner {
 public:
  int RunModal(dov::CDialog& dlg) override {
    dlg.RunInit();
    dlg.UserClick(dov::IDOK);
    return dlg.Result();
  }
  void ShowModeless(dov::CDialog& dlg) override { dlg.RunInit(); }
};

struct Estimate {
  dovbench::ProgramFolder folder;
  // The forms and settings come from the folder, whatever the user's profile holds.
  dov::MemoryProfile profile;
  dov::Profile* userProfile = &dov::AppProfile();
  std::unique_ptr<dov::CDovDoc> doc;
  std::unique_ptr<dov::CDovView> view = std::make_unique<dov::CDovView>();

  explicit Estimate(bool varied) {
    dov::SetAppProfile(&profile);
    folder.UseStarterForms();
    folder.Write("in.DOV", varied ? dovbench::VariedEstimateFileBytes(9999) : dovbench::EstimateFileBytes(9999, false));
    doc = std::make_unique<dov::CDovDoc>();  // reads the forms
    if (!doc->OnOpenDocument(folder.Path("in.DOV"))) std::abort();
    doc->AddView(view.get());
    view->LoadRowBuffer();
  }
  ~Estimate() {
    doc->RemoveView(view.get());
    dov::SetAppProfile(userProfile);
  }

  void PrintTo(const std::string& pdf) {
    ConfirmingRunner runner;
    dov::SetDialogRunner(&runner);
    dov::qt::QtPrintBackend backend;
    backend.SetPdfOutput(pdf);
    dov::SetPrintBackend(&backend);
    dov::OnFilePrintDirect(*view);
    dov::SetPrintBackend(nullptr);
    dov::SetDialogRunner(nullptr);
  }
};

void BM_BreakdownPdf500Pages(benchmark::State& state) {
  Estimate e(true);
  const std::string pdf = e.folder.Path("out.pdf");
  for (auto _ : state) e.PrintTo(pdf);
}
BENCHMARK(BM_BreakdownPdf500Pages)->Unit(benchmark::kMillisecond);

// Printed again with nothing changed since the last print: the estimate is
// settled already.
void BM_BreakdownPdf500PagesPrintedAgain(benchmark::State& state) {
  Estimate e(true);
  const std::string pdf = e.folder.Path("out.pdf");
  e.PrintTo(pdf);
  for (auto _ : state) e.PrintTo(pdf);
}
BENCHMARK(BM_BreakdownPdf500PagesPrintedAgain)->Unit(benchmark::kMillisecond);

// Printed after the quantity of item 1's first row changed (outside the timing),
// as typed: the print calculates it.
void BM_BreakdownPdf500PagesAfterAnEdit(benchmark::State& state) {
  Estimate e(true);
  const std::string pdf = e.folder.Path("out.pdf");
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.doc->currentItem = 1;
    e.view->LoadItemRows();
    e.doc->currentRow = 1;
    std::string row = e.doc->GetCurrentRow();
    dov::RowRecord::SetRight(row, 7, ++k % 2 ? "130.5" : "120.5");
    e.doc->PutCurrentRow(row);
    e.view->LoadRowBuffer();
    state.ResumeTiming();
    e.PrintTo(pdf);
  }
}
BENCHMARK(BM_BreakdownPdf500PagesAfterAnEdit)->Unit(benchmark::kMillisecond);

void BM_BreakdownPdf500PagesRepeatedFigures(benchmark::State& state) {
  Estimate e(false);
  const std::string pdf = e.folder.Path("out.pdf");
  for (auto _ : state) e.PrintTo(pdf);
}
BENCHMARK(BM_BreakdownPdf500PagesRepeatedFigures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  dov::qt::InstallQtPlatform();
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "pdf") == 0) {
    Estimate e(argc == 3);
    e.PrintTo(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  dovbench::EndTheProgram();
  return 0;
}
