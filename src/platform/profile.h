// The per-user profile (the registry under "Ruvo"/"dov"): strings and ints by
// section and entry. The window system supplies a persistent one; tests and the
// default use the in-memory one.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dov {

// Sections, entries and values are CP932. Values that belong together (the
// recent-file list, a window's placement, a dialog's settings) are written inside
// a ProfileBatch: they reach the store together, in one write.
class Profile {
 public:
  virtual ~Profile() = default;
  // The value written last, whether the store has it yet or a batch still holds it.
  std::string GetString(const std::string& section, const std::string& entry, const std::string& defaultValue);
  void WriteString(const std::string& section, const std::string& entry, const std::string& value);
  int GetInt(const std::string& section, const std::string& entry, int defaultValue);
  void WriteInt(const std::string& section, const std::string& entry, int value);

  // Batches nest; the outermost one's end writes what they held.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  struct Value {
    std::string section, entry, value;
  };

 protected:
  // The value the store holds; false when it has none.
  virtual bool Read(const std::string& section, const std::string& entry, std::string& value) = 0;
  // Writes the values into the store in one write, those it holds already left out.
  virtual void Store(const std::vector<Value>& values) = 0;

 private:
  int batchDepth_ = 0;
  std::vector<Value> pending_;
};

// Holds the profile's writes while it lives and writes them in one piece at its
// end: no reader of the store, and no crash in between, sees part of the group.
class ProfileBatch {
 public:
  explicit ProfileBatch(Profile& profile) : profile_(profile) { profile_.BeginBatch(); }
  ~ProfileBatch() { profile_.EndBatch(); }
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

 private:
  Profile& profile_;
};

// A profile in memory; its store counts the writes it took.
class MemoryProfile : public Profile {
 public:
  bool Has(const std::string& section, const std::string& entry) const;
  // What the store holds, as another reader of it sees it ("" when nothing).
  std::string Stored(const std::string& section, const std::string& entry) const;
  // The writes of the store so far.
  int Writes() const { return writes_; }
  void Clear() { values_.clear(); }

 protected:
  bool Read(const std::string& section, const std::string& entry, std::string& value) override;
  void Store(const std::vector<Value>& values) override;

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
  int writes_ = 0;
};

// The program's profile; an in-memory one until another is installed.
Profile& AppProfile();
void SetAppProfile(Profile* profile);  // nullptr restores the in-memory default

// The program folder, with a trailing '/': the read-only default files the
// program keeps beside itself (the executable's folder in a build tree,
// share/dov/starter in an installed one). Tests set it to a temporary folder.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);

// The user's own folder, with a trailing '/': the user's copies of the settings
// files, backups of never-saved estimates and the files the program proposes to
// write. Empty (the current folder) until the window system sets it.
const std::string& UserFolder();
void SetUserFolder(const std::string& folder);

// The user's home folder, with a trailing '/': where the file dialogs start before
// the user opened or saved any file of their kind. Empty (the current folder)
// until the window system sets it.
const std::string& HomeFolder();
void SetHomeFolder(const std::string& folder);

}  // namespace dov
