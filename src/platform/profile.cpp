#include "platform/profile.h"

#include "platform/number.h"

namespace dov {

int Profile::GetInt(const std::string& section, const std::string& entry, int defaultValue) {
  std::string v = GetString(section, entry, std::string());
  if (v.empty()) return defaultValue;
  return ReadInt(v);
}

void Profile::WriteInt(const std::string& section, const std::string& entry, int value) {
  WriteString(section, entry, std::to_string(value));
}

std::string MemoryProfile::GetString(const std::string& section, const std::string& entry,
                                     const std::string& defaultValue) {
  auto it = values_.find({section, entry});
  return it == values_.end() ? defaultValue : it->second;
}

void MemoryProfile::WriteString(const std::string& section, const std::string& entry,
                                const std::string& value) {
  values_[{section, entry}] = value;
}

bool MemoryProfile::Has(const std::string& section, const std::string& entry) const {
  return values_.count({section, entry}) != 0;
}

namespace {
MemoryProfile& DefaultProfile() {
  static MemoryProfile p;
  return p;
}
Profile* g_profile = nullptr;
std::string& FolderStore() {
  static std::string folder = "./";
  return folder;
}
std::string& UserFolderStore() {
  static std::string folder;
  return folder;
}
}  // namespace

Profile& AppProfile() { return g_profile ? *g_profile : DefaultProfile(); }
void SetAppProfile(Profile* profile) { g_profile = profile; }

const std::string& ProgramFolder() { return FolderStore(); }
void SetProgramFolder(const std::string& folder) {
  std::string f = folder.empty() ? "./" : folder;
  if (f.back() != '/') f.push_back('/');
  FolderStore() = f;
}

const std::string& UserFolder() { return UserFolderStore(); }
void SetUserFolder(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f.push_back('/');
  UserFolderStore() = f;
}

}  // namespace dov
