// The common file-open and file-save dialogs, through a replaceable runner: the
// window system shows a real one, tests answer from a script.
#pragma once

#include <functional>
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
  // The folder the dialog starts in (CP932); left empty, RunFileDialog sets it:
  // for a document's kind (an estimate, master or totals, whichever), the folder
  // of the last document the user opened or saved; for another kind, that of the
  // last file of the kind; before the first, the user's home folder.
  std::string initialFolder;
  // A save dialog's check of the file named, before the dialog asks about one that
  // exists: false keeps the dialog open with the name, for another (the check has
  // said why). None: every name goes.
  std::function<bool(const std::string& path)> check;
};

class FileDialogRunner {
 public:
  virtual ~FileDialogRunner() = default;
  // True with the chosen CP932 path on OK; false on Cancel. A name spec.check
  // refuses is no choice: the dialog stays.
  virtual bool Run(const FileDialogSpec& spec, std::string& path) = 0;
};

// Runs the dialog, started in its initial folder; without a runner it is
// cancelled. The folder of the path chosen is remembered for the dialog's kind.
bool RunFileDialog(const FileDialogSpec& spec, std::string& path);
// Remembers the folder of path, a file opened or saved, in the profile for the
// dialogs of its kind (its extension) and of kind, when given. A document's
// folder is remembered for every document dialog, except one of the program's
// own folders (its starter files, the user's copies of its settings files and
// master), which are no place for the user's documents.
void RememberFileFolder(const std::string& path, const std::string& kind = {});
// Where the user's documents go, as the document dialogs start: the folder of the
// last document opened or saved, else the user's home. A name the program proposes
// for what a never-saved document writes (an export) lies there.
std::string DocumentsFolder();
void SetFileDialogRunner(FileDialogRunner* runner);

}  // namespace dov
