#include "platform/file_dialog.h"

namespace dov {

namespace {
FileDialogRunner* g_runner = nullptr;
}

bool RunFileDialog(const FileDialogSpec& spec, std::string& path) {
  if (!g_runner) return false;
  return g_runner->Run(spec, path);
}

void SetFileDialogRunner(FileDialogRunner* runner) { g_runner = runner; }

}  // namespace dov
