// The per-user profile (the registry under "Ruvo"/"dov"): strings and ints by
// section and entry. The window system supplies a persistent one; tests and the
// default use the in-memory one.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace dov {

// Sections, entries and values are CP932.
class Profile {
 public:
  virtual ~Profile() = default;
  virtual std::string GetString(const std::string& section, const std::string& entry,
                                const std::string& defaultValue) = 0;
  virtual void WriteString(const std::string& section, const std::string& entry,
                           const std::string& value) = 0;
  virtual int GetInt(const std::string& section, const std::string& entry, int defaultValue);
  virtual void WriteInt(const std::string& section, const std::string& entry, int value);
};

class MemoryProfile : public Profile {
 public:
  std::string GetString(const std::string& section, const std::string& entry,
                        const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;
  bool Has(const std::string& section, const std::string& entry) const;
  void Clear() { values_.clear(); }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// The program's profile; an in-memory one until another is installed.
Profile& AppProfile();
void SetAppProfile(Profile* profile);  // nullptr restores the in-memory default

// The program folder, with a trailing '/': the read-only default files the
// program keeps beside itself (the executable's folder in a build tree, share/dov
// in an installed one). Tests set it to a temporary folder.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);

// The user's own folder, with a trailing '/': the user's copies of the settings
// files, backups of never-saved estimates and the files the program proposes to
// write. Empty (the current folder) until the window system sets it.
const std::string& UserFolder();
void SetUserFolder(const std::string& folder);

}  // namespace dov
