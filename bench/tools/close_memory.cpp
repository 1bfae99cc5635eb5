// The memory that closing a full estimate (9,999 rows in 100 items) takes while
// its backup is written: the peak resident size during the close, above the
// program with no estimate open.
//   close_memory            prints the figures in MB
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate_fixture.h"

namespace {

// A "Vm..:  n kB" line of /proc/self/status, in MB.
double StatusMb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return -1;
}

// Starts the peak resident size over from the present size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main() {
  dovbench::ProgramFolder folder;
  dovbench::WriteEstimateFile(folder.Path("big.DOV"), 9999, false);
  {
    // The program settled with one small estimate opened and closed.
    dovbench::WriteEstimateFile(folder.Path("small.DOV"), 10, false);
    auto small = std::make_unique<dov::CDovDoc>();
    small->OnOpenDocument(folder.Path("small.DOV"));
    small->SetPathName(folder.Path("small.DOV"), false);
    small->OnCloseDocument();
  }
  const double empty = StatusMb("VmRSS");
  auto doc = std::make_unique<dov::CDovDoc>();
  if (!doc->OnOpenDocument(folder.Path("big.DOV"))) return 1;
  doc->SetPathName(folder.Path("big.DOV"), false);  // the backup goes beside it
  const double open = StatusMb("VmRSS");
  ResetPeak();
  doc->OnCloseDocument();
  const double peak = StatusMb("VmHWM");
  doc.reset();
  std::cout << "empty program " << empty << " MB, estimate open +" << open - empty << " MB, close peak +"
            << peak - empty << " MB above the empty program\n";
  return 0;
}
