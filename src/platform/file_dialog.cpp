#include "platform/file_dialog.h"

#include <filesystem>
#include <system_error>

#include "platform/app.h"
#include "platform/archive.h"
#include "platform/doctemplate.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace dov {

namespace {
FileDialogRunner* g_runner = nullptr;

// The profile keeps one folder for the documents (the last estimate, master or
// totals the user opened or saved, wherever the dialog was) and one per other
// kind of file, under its upper-cased extension.
constexpr char kFolderSection[] = "Last Folders";
constexpr char kDocumentsEntry[] = "Documents";  // longer than any kind

// A kind is an extension of letters and digits, upper-cased; "" for anything else.
std::string Kind(const std::string& ext) {
  if (ext.empty() || ext.size() > 8) return {};
  std::string kind;
  for (char c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
    kind += c;
  }
  return kind;
}

// A kind the program opens as a document (a template's extension).
bool IsDocumentKind(const std::string& kind) {
  CWinApp* app = CWinApp::Current();
  if (kind.empty() || !app) return false;
  for (const auto& t : app->DocManager().Templates()) {
    const std::string ext = t->GetDocString(CDocTemplate::filterExt);
    if (!ext.empty() && Kind(ext.substr(ext[0] == '.' ? 1 : 0)) == kind) return true;
  }
  return false;
}

// The profile's entry of a kind's folder.
std::string FolderEntry(const std::string& kind) { return IsDocumentKind(kind) ? kDocumentsEntry : kind; }

bool IsFolder(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(NativePath(folder), ec);
}

// The program's own folders (its starter files, the user's copies of its
// settings files) are no place for the user's documents.
bool ProgramsOwn(const std::string& folder) {
  return SamePath(folder, UserFolder()) || SamePath(folder, ProgramFolder());
}
}  // namespace

void RememberFileFolder(const std::string& path, const std::string& kind) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string folder = path.substr(0, slash + 1);
  const size_t dot = path.find_last_of('.');
  const std::string own = dot != std::string::npos && dot > slash ? Kind(path.substr(dot + 1)) : std::string();
  ProfileBatch batch(AppProfile());
  for (const std::string& k : {own, Kind(kind)}) {
    if (k.empty()) continue;
    const std::string entry = FolderEntry(k);
    if (entry == kDocumentsEntry && ProgramsOwn(folder)) continue;
    AppProfile().WriteString(kFolderSection, entry, folder);
  }
}

namespace {
// The folder remembered for a kind; before the first file of the kind, or with its
// folder since removed, the user's home.
std::string StartFolder(const std::string& entry) {
  std::string folder = entry.empty() ? std::string() : AppProfile().GetString(kFolderSection, entry, "");
  return IsFolder(folder) ? folder : HomeFolder();
}
}  // namespace

std::string DocumentsFolder() { return StartFolder(kDocumentsEntry); }

bool RunFileDialog(const FileDialogSpec& spec, std::string& path) {
  if (!g_runner) return false;
  FileDialogSpec shown = spec;
  if (shown.initialFolder.empty()) {
    const std::string kind = Kind(spec.defaultExt);
    shown.initialFolder = StartFolder(kind.empty() ? std::string() : FolderEntry(kind));
  }
  if (!g_runner->Run(shown, path)) return false;
  if (!path.empty()) RememberFileFolder(path, spec.defaultExt);
  return true;
}

void SetFileDialogRunner(FileDialogRunner* runner) { g_runner = runner; }

}  // namespace dov
