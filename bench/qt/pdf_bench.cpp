// Printing every breakdown page of a full estimate (9,999 rows in 100 items, 500
// pages) to PDF through the Qt printer, as 印刷 does after its dialogs.
//   dov_qt_bench [benchmark flags]   runs the benchmark
//   dov_qt_bench pdf out.pdf          writes the PDF once (to compare page images)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate_fixture.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "qt/qt_platform.h"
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
  std::unique_ptr<dov::CDovDoc> doc = std::make_unique<dov::CDovDoc>();
  std::unique_ptr<dov::CDovView> view = std::make_unique<dov::CDovView>();

  Estimate() {
    folder.Write("in.DOV", dovbench::EstimateFileBytes(9999, false));
    if (!doc->OnOpenDocument(folder.Path("in.DOV"))) std::abort();
    doc->AddView(view.get());
    view->LoadRowBuffer();
  }
  ~Estimate() { doc->RemoveView(view.get()); }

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
  Estimate e;
  const std::string pdf = e.folder.Path("out.pdf");
  for (auto _ : state) e.PrintTo(pdf);
}
BENCHMARK(BM_BreakdownPdf500Pages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  dov::qt::InstallQtPlatform();
  if (argc == 3 && std::strcmp(argv[1], "pdf") == 0) {
    Estimate e;
    e.PrintTo(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
