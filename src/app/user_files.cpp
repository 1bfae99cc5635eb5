#include "app/user_files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "master/mst_file.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "settings/settings_common.h"

namespace dov {

namespace {

// The largest of the starter files (the master's format holds the most).
constexpr uint64_t kStarterFileMaxBytes = kMaxMasterFileBytes;

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(NativePath(path), ec);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(NativePath(path), ec);
}

// Something is there (a file, a folder, a named pipe; a link, to what it reaches).
bool Taken(const std::string& path) {
  std::error_code ec;
  const auto type = std::filesystem::status(NativePath(path), ec).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

std::string ProgramFolderFor(const std::string& exeFolder) {
  const std::string folder = WithSlash(exeFolder);
  // A folder of its own: under a ~/.local prefix share/dov is the user's folder.
  const std::string installed = folder + "../share/dov/starter/";
  if (IsFolder(installed)) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(NativePath(installed), ec);
    return ec ? installed : WithSlash(PathFromNative(canonical.string()));
  }
  return folder;
}

std::string UserFolderFromEnvironment() {
  // XDG: a relative XDG_DATA_HOME is invalid and is ignored.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return WithSlash(PathFromNative(data)) + "dov/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return WithSlash(PathFromNative(home)) + ".local/share/dov/";
  return {};
}

std::string HomeFolderFromEnvironment() {
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? WithSlash(PathFromNative(home)) : std::string();
}

bool PrepareUserFiles() {
  const std::string& user = UserFolder();
  if (user.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(NativePath(user), ec);
  if (!IsFolder(user)) return false;
  static constexpr ProfileFile kMaster{"Master_Section", "Master_Dat", "ﾏｽﾀｰ.mst"};
  const ProfileFile* files[] = {&profile_files::kRoumu,       &profile_files::kSettei,
                                &profile_files::kHeadder,     &profile_files::kHyousi,
                                &profile_files::kBanRoumu,    &profile_files::kSeigyoRoumu,
                                &profile_files::kHaisenRoumu, &profile_files::kSyoumeiRoumu,
                                &profile_files::kAdress,      &profile_files::kAdressPrint,
                                &kMaster};
  bool ok = true;
  ProfileBatch batch(AppProfile());
  for (const ProfileFile* f : files) {
    const std::string name = Cp(f->defaultName);
    const std::string copy = user + name;
    // A file the user chose stays; the user's copy, once deleted, comes back.
    const std::string current = AppProfile().GetString(f->section, f->entry, "");
    if (!current.empty() && !SamePath(current, copy)) continue;
    const std::string original = ProgramFolder() + name;
    const bool created = f == &profile_files::kAdress || f == &profile_files::kAdressPrint;
    if (!IsFile(copy) && !IsFile(original) && !created) continue;  // read (and reported) as before
    // Only where nothing is: whatever else stands under the copy's name stays,
    // and its readers name it.
    if (!Taken(copy) && IsFile(original)) {
      std::string bytes;
      if (!ReadWholeFile(original, bytes, kStarterFileMaxBytes) || !WriteFileAtomic(copy, bytes)) {
        ok = false;
        continue;
      }
    }
    AppProfile().WriteString(f->section, f->entry, copy);
  }
  return ok;
}

}  // namespace dov
