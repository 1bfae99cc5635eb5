#include "platform/file_dialog.h"

#include <filesystem>
#include <system_error>

#include "platform/archive.h"
#include "platform/profile.h"

namespace dov {

namespace {
FileDialogRunner* g_runner = nullptr;

// The profile keeps one folder per kind of file, under its upper-cased extension.
constexpr char kFolderSection[] = "Last Folders";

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

bool IsFolder(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(NativePath(folder), ec);
}
}  // namespace

void RememberFileFolder(const std::string& path, const std::string& kind) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string folder = path.substr(0, slash + 1);
  const size_t dot = path.find_last_of('.');
  const std::string own = dot != std::string::npos && dot > slash ? Kind(path.substr(dot + 1)) : std::string();
  ProfileBatch batch(AppProfile());
  for (const std::string& k : {own, Kind(kind)})
    if (!k.empty()) AppProfile().WriteString(kFolderSection, k, folder);
}

bool RunFileDialog(const FileDialogSpec& spec, std::string& path) {
  if (!g_runner) return false;
  FileDialogSpec shown = spec;
  if (shown.initialFolder.empty()) {
    const std::string kind = Kind(spec.defaultExt);
    std::string folder = kind.empty() ? std::string() : AppProfile().GetString(kFolderSection, kind, "");
    // A folder since removed gives way to the user's own.
    if (!IsFolder(folder)) folder = UserFolder();
    shown.initialFolder = folder;
  }
  if (!g_runner->Run(shown, path)) return false;
  if (!path.empty()) RememberFileFolder(path, spec.defaultExt);
  return true;
}

void SetFileDialogRunner(FileDialogRunner* runner) { g_runner = runner; }

}  // namespace dov
