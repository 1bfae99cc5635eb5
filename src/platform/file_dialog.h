// The common file-open and file-save dialogs, through a replaceable runner: the
// window system shows a real one, tests answer from a script.
#pragma once

#include <string>

namespace dov {

struct FileDialogSpec {
  bool open = true;         // false: a save dialog
  std::string initialName;  // CP932, e.g. "*.DOV"
  std::string defaultExt;   // without the dot
  // The framework's filter: "name|pattern|name|pattern|", CP932.
  std::string filter;
  bool hideReadOnly = true;
  // An open dialog takes only a file that exists; false lets the user name a new
  // one (the settings files' choices, which offer to create it).
  bool mustExist = true;
  bool overwritePrompt = true;
  // The folder the dialog starts in (CP932); RunFileDialog sets it to the folder
  // of the last file of the dialog's kind (its default extension).
  std::string initialFolder;
};

class FileDialogRunner {
 public:
  virtual ~FileDialogRunner() = default;
  // True with the chosen CP932 path on OK; false on Cancel.
  virtual bool Run(const FileDialogSpec& spec, std::string& path) = 0;
};

// Runs the dialog, started in the folder of the last file opened or saved of its
// kind (the user's folder before the first); without a runner it is cancelled.
bool RunFileDialog(const FileDialogSpec& spec, std::string& path);
// Remembers the folder of path, a file opened or saved, for the dialogs of its
// kind (its extension) and of kind, when given.
void RememberFileFolder(const std::string& path, const std::string& kind = {});
void SetFileDialogRunner(FileDialogRunner* runner);

}  // namespace dov
