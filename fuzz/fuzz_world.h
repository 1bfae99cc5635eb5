// What every harness shares. Each input starts from the state of a fresh run: the
// program's globals reset, an empty in-memory profile, a private program folder
// holding the default settings files, message boxes answered with their first
// button (OK, Yes), modal dialogs cancelled, file and font dialogs cancelled.
// A broken property aborts, so the fuzzer keeps the input that showed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace dov {
class CDovDoc;
}

namespace dovfuzz {

class FirstButtonPrompter : public dov::Prompter {
 public:
  dov::Answer Ask(const std::string& text, dov::Buttons buttons, dov::Icon icon) override;
  int shown = 0;
};

// Runs a modal dialog's start (init, show), then presses OK when okNext was set
// (once), else cancels it.
class CancellingRunner : public dov::DialogRunner {
 public:
  int RunModal(dov::CDialog& dlg) override;
  void ShowModeless(dov::CDialog& dlg) override { dlg.RunInit(); }
  int runs = 0;
  bool okNext = false;
};

class World {
 public:
  // The world reset for the next input.
  static World& Fresh();

  // A CP932 path in the program folder for a UTF-8 file name.
  std::string Path(std::string_view nameUtf8) const;
  const std::string& Folder() const { return folder_; }
  // Writes or reads a whole file (CP932 path); aborts when the harness cannot.
  void Write(const std::string& path, std::string_view bytes) const;
  std::string Read(const std::string& path) const;
  // The default settings files (labour list, settings, header and cover form).
  void WriteDefaultSettingsFiles() const;

  dov::MemoryProfile profile;
  FirstButtonPrompter prompter;
  CancellingRunner dialogs;

 private:
  World();
  void Reset();
  std::string folder_;
};

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The estimate's settings record written back the way its editors write it: from
// what the estimate read (or the file in force, when it read nothing), with
// beforeWrite run just before the write. False when the editor would refuse.
bool StoreSettingsAsEditor(dov::CDovDoc& doc, const std::function<void()>& beforeWrite = [] {});

// Aborts with what failed when ok is false.
void Check(bool ok, const char* what);
// Aborts when the bytes differ, showing where.
void CheckSame(const std::string& expected, const std::string& actual, const char* what);

}  // namespace dovfuzz
