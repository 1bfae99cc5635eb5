// Opening a full estimate (9,999 rows in 100 items) in the running program: the
// shell offscreen, the estimate's split frame with its real item tree and grid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/dov_app.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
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
  std::string dir;
  std::string estimate;
  std::unique_ptr<dov::qt::QtShell> shell;
  DeclinePrompter prompter;

  Program() {
    setlocale(LC_NUMERIC, "C");
    std::string pattern = (std::filesystem::temp_directory_path() / "dovopen-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    std::filesystem::current_path(dir);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir));
    Write("労務単価.rab", std::string(45, '\0'));
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(4 * static_cast<size_t>(k), 4, dov::Format("%04d", k + 1));
    settings.replace(120, 3, "013");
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
      row.replace(264, 5, "  1.0");
      row.replace(294, 8, "00120003");
      w.WriteString(row);
    }
    Write("big.DOV", w.Data());
    estimate = dir + "/big.DOV";

    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();
    shell = std::make_unique<dov::qt::QtShell>(false);
    dov::SetProgramFolder(dir);
    dov::SetPrompter(&prompter);
    shell->Start({});
    shell->Window()->show();
    QApplication::processEvents();
  }
  ~Program() {
    shell.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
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
