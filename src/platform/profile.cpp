/*
 * Keeps the program's profile values by section and entry, writing them straight to the store or,
 * inside a batch, holding them in pending_ until the outermost EndBatch passes them to Store in
 * one call. Reads look in pending_ first, so a read always gets the last value written.
 * MemoryProfile supplies Read and Store over a map and counts a write only when a value changed.
 * Also holds the process-wide profile pointer and the program, user and home folder strings, each
 * kept ending in '/'.
 */
#include "platform/profile.h"

#include "platform/number.h"

namespace dov {

namespace {
bool SameKey(const Profile::Value& v, const std::string& section, const std::string& entry) {
  return v.section == section && v.entry == entry;
}
}  // namespace

std::string Profile::GetString(const std::string& section, const std::string& entry,
                               const std::string& defaultValue) {
  // A value held by an open batch wins over the store's older one.
  for (const Value& v : pending_)
    if (SameKey(v, section, entry)) return v.value;
  std::string value;
  return Read(section, entry, value) ? value : defaultValue;
}

void Profile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  if (batchDepth_ == 0) {
    Store({{section, entry, value}});
    return;
  }
  // A second write to the same key in one batch replaces the held value, so Store gets each key
  // once, in the order of its first write.
  for (Value& v : pending_) {
    if (SameKey(v, section, entry)) {
      v.value = value;
      return;
    }
  }
  pending_.push_back({section, entry, value});
}

int Profile::GetInt(const std::string& section, const std::string& entry, int defaultValue) {
  std::string v = GetString(section, entry, std::string());
  // An empty value counts as none written and gives defaultValue.
  if (v.empty()) return defaultValue;
  return ReadInt(v);
}

void Profile::WriteInt(const std::string& section, const std::string& entry, int value) {
  WriteString(section, entry, std::to_string(value));
}

void Profile::EndBatch() {
  // An EndBatch without a BeginBatch does nothing; with depth 2 the first end only lowers it to 1,
  // and the second one writes.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<Value> values;
  // pending_ is emptied before Store runs, and a batch that held nothing writes nothing.
  values.swap(pending_);
  if (!values.empty()) Store(values);
}

bool MemoryProfile::Read(const std::string& section, const std::string& entry, std::string& value) {
  auto it = values_.find({section, entry});
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

void MemoryProfile::Store(const std::vector<Value>& values) {
  bool changed = false;
  for (const Value& v : values) {
    auto [it, added] = values_.try_emplace({v.section, v.entry}, v.value);
    // A value the store already has is left out; a Store call whose values all match leaves
    // writes_ unchanged.
    if (!added && it->second == v.value) continue;
    it->second = v.value;
    changed = true;
  }
  if (changed) ++writes_;
}

bool MemoryProfile::Has(const std::string& section, const std::string& entry) const {
  return values_.count({section, entry}) != 0;
}

std::string MemoryProfile::Stored(const std::string& section, const std::string& entry) const {
  auto it = values_.find({section, entry});
  return it == values_.end() ? std::string() : it->second;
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
std::string& HomeFolderStore() {
  static std::string folder;
  return folder;
}
std::string WithSlash(const std::string& folder) {
  return !folder.empty() && folder.back() != '/' ? folder + '/' : folder;
}
}  // namespace

Profile& AppProfile() { return g_profile ? *g_profile : DefaultProfile(); }
void SetAppProfile(Profile* profile) { g_profile = profile; }

const std::string& ProgramFolder() { return FolderStore(); }
void SetProgramFolder(const std::string& folder) {
  // An empty program folder becomes "./", while SetUserFolder and SetHomeFolder keep empty as
  // empty; "/opt/x" becomes "/opt/x/".
  std::string f = folder.empty() ? "./" : folder;
  if (f.back() != '/') f.push_back('/');
  FolderStore() = f;
}

const std::string& UserFolder() { return UserFolderStore(); }
void SetUserFolder(const std::string& folder) { UserFolderStore() = WithSlash(folder); }

const std::string& HomeFolder() { return HomeFolderStore(); }
void SetHomeFolder(const std::string& folder) { HomeFolderStore() = WithSlash(folder); }

}  // namespace dov
