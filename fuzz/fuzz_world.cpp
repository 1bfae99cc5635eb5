/*
 * Sets up the shared world each fuzz target starts from: a private temporary folder, made the
 * current folder and removed at exit, holding default settings files. Prompts, modal dialogs, font
 * choices and file pickers are replaced by objects that answer at once and count what they were
 * asked. Fresh builds the world once per process and resets program state and counters before
 * every input. Check and CheckSame abort with the broken property's text, CheckSame first printing
 * where the bytes differ.
 */
#include "fuzz_world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/common_dialogs.h"
#include "platform/cp932.h"
#include "platform/file_dialog.h"
#include "platform/in_parallel.h"
#include "platform/number.h"
#include "platform/reset.h"
#include "settings/settings_common.h"

namespace dovfuzz {

namespace {

// Every file picker answers as cancelled, leaving the name untouched, so no route gets a file
// chosen by hand.
class CancelledFiles : public dov::FileDialogRunner {
 public:
  bool Run(const dov::FileDialogSpec&, std::string&) override { return false; }
};

class CancelledFonts : public dov::CommonDialogs {
 public:
  bool ChooseFont(dov::FontSpec&) override { return false; }
};

CancelledFiles cancelledFiles;
CancelledFonts cancelledFonts;

// Spaces with 26 four-digit numbers in bytes 0-103 (k = 2 writes "0003" at offset 8) and "013" at
// bytes 120-122.
std::string ValidSettingsImage() {
  std::string image(dov::settings_record::kLength, ' ');
  for (int k = 0; k < 26; ++k) image.replace(4 * k, 4, dov::Format("%04d", k + 1));
  image.replace(120, 3, "013");
  return image;
}

}  // namespace

// Answers yes to yes/no and yes/no/cancel questions and OK to anything else, so a test can count
// prompts by shown.
dov::Answer FirstButtonPrompter::Ask(const std::string&, dov::Buttons buttons, dov::Icon) {
  ++shown;
  return buttons == dov::Buttons::kYesNo || buttons == dov::Buttons::kYesNoCancel ? dov::Answer::kYes
                                                                                   : dov::Answer::kOk;
}

// okNext covers one run only, since it is cleared before init, so a later dialog cancels unless
// set again. If init already ended the dialog, no click is made; if OK leaves it open, it is
// cancelled.
int CancellingRunner::RunModal(dov::CDialog& dlg) {
  ++runs;
  const bool ok = okNext;
  okNext = false;
  dlg.RunInit();
  if (ok && !dlg.Ended()) dlg.UserClick(dov::IDOK);
  if (!dlg.Ended()) dlg.EndDialog(dov::IDCANCEL);
  return dlg.Result();
}

World::World() {
  // Workers run side by side, one core each: a recalculation starts no threads,
  // which cost more than they give under the sanitizers.
  dov::CoreLimit() = 1;
  // A folder of its own per process (parallel workers each have one), in memory when possible.
  std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/dovfuzz-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr, "a temporary folder");
  folder_ = pattern;
  // Never-saved estimates leave their backup in the current folder.
  std::filesystem::current_path(folder_);
  // A static, because atexit takes a lambda with no captures.
  static std::string removeAtExit;
  removeAtExit = folder_;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(removeAtExit, ec);
  });
  WriteDefaultSettingsFiles();
}

// The static World means the folder and default files are made once per process; Reset runs on
// every call.
World& World::Fresh() {
  static World world;
  world.Reset();
  return world;
}

void World::Reset() {
  dov::ResetProgramState();
  // Clears a write-failure limit an earlier input may have left, so this input's writes are not
  // cut short.
  dov::SetWriteFailureAfter(-1);
  profile.Clear();
  prompter.shown = 0;
  dialogs.runs = 0;
  dialogs.okNext = false;
  dov::SetAppProfile(&profile);
  dov::SetPrompter(&prompter);
  dov::SetDialogRunner(&dialogs);
  dov::SetCommonDialogs(&cancelledFonts);
  dov::SetFileDialogRunner(&cancelledFiles);
  dov::SetProgramFolder(folder_);
}

std::string World::Path(std::string_view nameUtf8) const { return folder_ + "/" + dov::PathFromNative(nameUtf8); }

void World::Write(const std::string& path, std::string_view bytes) const {
  FILE* f = std::fopen(dov::NativePath(path).c_str(), "wb");
  Check(f != nullptr, "the harness writes its file");
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  Check(std::fclose(f) == 0 && ok, "the harness writes its file");
}

std::string World::Read(const std::string& path) const {
  std::string s;
  // No size limit, so the harness reads anything a save wrote; a failed read aborts.
  Check(dov::ReadWholeFile(path, s, UINT64_MAX), "the harness reads a saved file");
  return s;
}

void World::WriteDefaultSettingsFiles() const {
  Write(Path("労務単価.rab"),
        dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::FromUtf8("電工"), "     18000", "     20000")));
  Write(Path("設定.stt"), ValidSettingsImage());
  Write(Path("ヘッダー.hdr"), std::string(dov::header_form::kLength, ' '));
  Write(Path("表紙.frm"), std::string(dov::cover_form::kLength, ' '));
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace dovfuzz

namespace dovfuzz {

void CheckSame(const std::string& expected, const std::string& actual, const char* what) {
  if (expected == actual) return;
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // The dump starts 40 bytes before the first difference: at = 100 shows bytes 60-139, and at = 10
  // starts at 0.
  const size_t from = at < 40 ? 0 : at - 40;
  auto show = [&](const char* name, const std::string& s) {
    std::fprintf(stderr, "%s (%zu bytes) from %zu:", name, s.size(), from);
    for (size_t i = from; i < s.size() && i < from + 80; ++i) std::fprintf(stderr, " %02x", static_cast<unsigned char>(s[i]));
    std::fprintf(stderr, "\n");
  };
  std::fprintf(stderr, "first difference at byte %zu; differing ranges:", at);
  int ranges = 0;
  // Lists at most 12 differing ranges, inclusive, within the shorter string's length.
  for (size_t i = at; i < expected.size() && i < actual.size() && ranges < 12;) {
    if (expected[i] == actual[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < expected.size() && end < actual.size() && expected[end] != actual[end]) ++end;
    std::fprintf(stderr, " %zu-%zu", i, end - 1);
    ++ranges;
    i = end;
  }
  std::fprintf(stderr, "\n");
  show("expected", expected);
  show("actual", actual);
  Check(false, what);
}

// Returns false when the editor refuses to take the file. beforeWrite runs between taking and
// storing, so anything it sets applies only to the write.
bool StoreSettingsAsEditor(dov::CDovDoc& doc, const std::function<void()>& beforeWrite) {
  using namespace dov;
  EditedFile edited;
  if (!TakeEditedFile(doc, CDovDoc::SettingsFile::kSettings, edited)) return false;
  beforeWrite();
  std::string image = edited.image;
  return StoreEditedFile(doc, CDovDoc::SettingsFile::kSettings, edited, std::move(image));
}

}  // namespace dovfuzz
