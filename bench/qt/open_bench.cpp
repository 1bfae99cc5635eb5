// Opening a full estimate (9,999 rows in 100 items) in the running program: the
// shell offscreen, the estimate's split frame with its real item tree and grid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <memory>
#include <string>

#include "app/dov_app.h"
#include "estimate_fixture.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "platform/window.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"

namespace {

// Questions on closing are answered No: nothing is saved between runs.
class DeclinePrompter : public dov::Prompter {
 public:
  dov::Answer Ask(const std::string&, dov::Buttons, dov::Icon) override { return dov::Answer::kNo; }
};

struct Program {
  dovbench::ProgramFolder folder;
  std::string estimate = folder.Path("big.DOV");
  std::unique_ptr<dov::qt::QtShell> shell;
  DeclinePrompter prompter;

  Program() {
    setlocale(LC_NUMERIC, "C");
    std::filesystem::current_path(folder.dir);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.dir));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder.dir));
    folder.Write("big.DOV", dovbench::PlainEstimateBytes(true));

    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();
    shell = std::make_unique<dov::qt::QtShell>(false);
    dov::SetProgramFolder(folder.dir);
    dov::SetPrompter(&prompter);
    shell->Start({});
    shell->Window()->show();
    QApplication::processEvents();
  }
  ~Program() { shell.reset(); }
  int Windows() const { return static_cast<int>(shell->Window()->MdiArea()->subWindowList().size()); }
};

Program& TheProgram() {
  static Program p;
  return p;
}

// 開く's open: the document read and computed, the frame, tree and grid made and
// filled, the window tiled and drawn.
void BM_OpenEstimateInProgram(benchmark::State& state) {
  Program& p = TheProgram();
  for (auto _ : state) {
    dov::Dispatch([&] { dov::theApp.OpenByExtension(p.estimate); });
    QApplication::processEvents();
    state.PauseTiming();
    if (p.Windows() != 1) state.SkipWithError("the estimate did not open");
    p.shell->Window()->Execute(dov::ID_FILE_CLOSE);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenEstimateInProgram)->Unit(benchmark::kMillisecond);

}  // namespace
