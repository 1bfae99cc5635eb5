#include "settings/settings_common.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "estimate/dov_doc.h"
#include "platform/archive.h"
#include "platform/file_dialog.h"
#include "platform/file_guard.h"
#include "platform/framework_messages.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/record_file.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_messages.h"

namespace dov {

std::string ProfilePath(const ProfileFile& file) {
  return AppProfile().GetString(file.section, file.entry, ProgramFolder() + Cp(file.defaultName));
}

std::string TooLargeText(const ProfileFile& file, const std::string& path) {
  if (file.tooLarge) return afxmsg::FileFailure(*file.tooLarge, path, EFBIG);
  return FormatMessage(settingsmsg::kTooLargeToChoose, {path});
}

std::string StartFolderFor(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return UserFolder();
  const std::string folder = path.substr(0, slash + 1);
  std::error_code ec;
  // The program folder's defaults are read-only: a new file goes beside the user's copies.
  if (!std::filesystem::is_directory(NativePath(folder), ec) || SamePath(folder, ProgramFolder())) return UserFolder();
  return folder;
}

CDovDoc* SettingsDocument() { return CDovDoc::Front(); }

namespace {

enum class Verdict { kWrite, kRefused, kKept };

// The store's guard, the same for the file in force and for a name given in its
// save dialog: a file a window of the program has open is never written, and
// neither is one there that the editors could not read back as their kind (no
// regular file, larger than its format, unreadable): its bytes are not the list
// or record the editor showed (kRefused, said why). A missing file may be made.
// With the stamp of what the editor read (the file in force), a file that is not
// the very bytes read (changed since, or unread then and readable now) is written
// over only when the user says so; answered no, nothing is written and the editor
// stays open (kKept).
Verdict StoreMayWrite(const std::string& path, const ProfileFile& file, const FileStamp* read = nullptr) {
  if (!OutputFileFree(path)) return Verdict::kRefused;
  std::string held;
  if (ReadRecordFile(path, held, file.most, file.text)) {
    if (!read || read->Holds(held)) return Verdict::kWrite;
    return MessageBox(FormatMessage(settingsmsg::kChangedSinceRead, {path}), Buttons::kYesNoDefaultNo,
                      Icon::kWarning) == Answer::kYes
               ? Verdict::kWrite
               : Verdict::kKept;
  }
  const int error = LastFileError();
  if (error == ENOENT || error == ENOTDIR) return Verdict::kWrite;
  if (error == EFBIG)
    MessageBox(TooLargeText(file, path), Buttons::kOk, Icon::kWarning);
  else
    MessageBox(afxmsg::FileFailure(settingsmsg::kUnreadNotWritten, path, error), Buttons::kOk, Icon::kWarning);
  return Verdict::kRefused;
}

// Whether nothing at all lies at path: no file, folder, link or pipe.
bool NothingAt(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(NativePath(path), ec).type() == std::filesystem::file_type::not_found;
}

}  // namespace

std::string ProposedNameIn(const std::string& folder, const std::string& name, const std::string& defaultName) {
  if (!name.empty() && NothingAt(folder + name)) return name;
  if (NothingAt(folder + defaultName)) return defaultName;
  const size_t dot = defaultName.find_last_of('.');
  const std::string stem = defaultName.substr(0, dot), ext = dot == std::string::npos ? "" : defaultName.substr(dot);
  for (int n = 2; n < 10000; ++n) {
    const std::string numbered = stem + std::to_string(n) + ext;
    if (NothingAt(folder + numbered)) return numbered;
  }
  return {};
}

namespace {

// The save dialog for a new place of file; false when cancelled. The name it
// proposes holds no file, whatever the user keeps of it.
bool AskWhereToCreate(const ProfileFile& file, const std::string& path, std::string& chosen) {
  const std::string name = Cp(file.defaultName);
  std::string ext = name.substr(name.find_last_of('.') + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FileDialogSpec spec;
  spec.open = false;
  spec.defaultExt = ext;
  spec.filter = ext + "(*." + ext + ")|*." + ext + "|" + Cp("全て") + "(*.*)|*.*|";
  spec.initialFolder = StartFolderFor(path);
  spec.initialName =
      ProposedNameIn(spec.initialFolder, path.empty() ? std::string() : path.substr(path.find_last_of('/') + 1), name);
  // The dialog stays for another name where the guard refuses one.
  spec.check = [&file](const std::string& name) { return StoreMayWrite(name, file) == Verdict::kWrite; };
  return RunFileDialog(spec, chosen) && !chosen.empty();
}

// The write itself, private to the store: only StoreSettingsFile, which first
// guards the file in force, reaches it.
bool WriteSettingsBytes(std::string& path, std::string_view bytes, const ProfileFile& file, const Message* failure) {
  if (!path.empty() && WriteFileAtomic(path, bytes)) return true;
  std::string chosen;
  for (;;) {
    const std::string& failed = chosen.empty() ? path : chosen;
    if (!failed.empty())
      MessageBox(afxmsg::FileFailure(failure ? *failure : settingsmsg::kCannotCreate, failed, LastFileError()),
                 Buttons::kOk, Icon::kWarning);
    if (!AskWhereToCreate(file, chosen.empty() ? path : chosen, chosen)) return false;
    if (WriteFileAtomic(chosen, bytes)) break;
  }
  path = chosen;
  AppProfile().WriteString(file.section, file.entry, path);
  return true;
}

}  // namespace

bool StoreSettingsFile(std::string& path, std::string_view bytes, const ProfileFile& file, const Message* failure,
                       FileStamp* read) {
  std::string target = path;
  if (!target.empty()) {
    switch (StoreMayWrite(target, file, read)) {
      case Verdict::kWrite: break;
      // Refused, the user has been told why and names the file the bytes go to.
      case Verdict::kRefused: target.clear(); break;
      case Verdict::kKept: return false;
    }
  }
  if (!WriteSettingsBytes(target, bytes, file, failure)) return false;
  path = std::move(target);
  if (read) *read = FileStamp::Of(bytes);
  return true;
}

namespace {

// An estimate's member of one settings file: the file, the document's path,
// stamp and image of it (none for the labour-rate list, held as lines), the
// image's length and the most the estimate reads of the file.
struct EstimateMember {
  const ProfileFile& file;
  std::string CDovDoc::*path;
  FileStamp CDovDoc::*read;
  std::string CDovDoc::*image;
  size_t length;
  uint64_t most;
};

EstimateMember MemberOf(CDovDoc::SettingsFile which) {
  using F = CDovDoc::SettingsFile;
  switch (which) {
    case F::kLabourList:
      return {profile_files::kRoumu, &CDovDoc::labourListPath, &CDovDoc::labourListRead, nullptr, 0,
              labour_line::kMaxFileBytes};
    case F::kSettings:
      return {profile_files::kSettei, &CDovDoc::settingsPath, &CDovDoc::settingsRead, &CDovDoc::settingsImage,
              settings_record::kLength, settings_record::kLength};
    case F::kHeaderForm:
      return {profile_files::kHeadder, &CDovDoc::headerFormPath, &CDovDoc::headerFormRead, &CDovDoc::headerFormImage,
              header_form::kLength, header_form::kLength};
    default:
      return {profile_files::kHyousi, &CDovDoc::coverFormPath, &CDovDoc::coverFormRead, &CDovDoc::coverFormImage,
              cover_form::kLength, cover_form::kLength};
  }
}

// What the estimate holds of the file, as its editors write it: the image as
// long as its record, the list's records.
std::string HeldContents(const CDovDoc& doc, const EstimateMember& m) {
  if (m.image) return ImageFromFile(doc.*m.image, m.length);
  std::vector<std::string> lines;
  const int count = std::clamp(doc.labourCount, 0, labour_line::kMaxLines);
  for (int i = 0; i < count; ++i) lines.push_back(doc.labourLines[i]);
  return LabourFileBytes(lines);
}

}  // namespace

std::string& EstimatePath(CDovDoc& doc, CDovDoc::SettingsFile which) { return doc.*MemberOf(which).path; }
FileStamp& EstimateStamp(CDovDoc& doc, CDovDoc::SettingsFile which) { return doc.*MemberOf(which).read; }

bool TakeEditedFile(CDovDoc& doc, CDovDoc::SettingsFile which, EditedFile& edited) {
  const EstimateMember m = MemberOf(which);
  const FileStamp& read = doc.*m.read;
  edited.path = (doc.*m.path).empty() ? ProfilePath(m.file) : doc.*m.path;
  if (read.Read()) {
    edited.image = HeldContents(doc, m);
    edited.read = read;
    return true;
  }
  std::string bytes;
  if (ReadRecordFile(edited.path, bytes, m.most, m.file.text)) {
    edited.image = m.image ? ImageFromFile(bytes, m.length) : LabourFileBytes(LabourFileLines(bytes));
    edited.read = FileStamp::Of(bytes);
    return true;
  }
  const int error = LastFileError();
  if (read.state == FileStamp::State::kAbsent && !FileRefused(error)) {
    edited.image = HeldContents(doc, m);
    edited.read = read;
    return true;
  }
  MessageBox(error == EFBIG && m.file.tooLarge ? TooLargeText(m.file, edited.path)
                                               : afxmsg::FileFailure(settingsmsg::kUnreadNotEdited, edited.path, error),
             Buttons::kOk, Icon::kWarning);
  return false;
}

bool StoreEditedFile(CDovDoc& doc, CDovDoc::SettingsFile which, EditedFile& edited, std::string changed) {
  const EstimateMember m = MemberOf(which);
  if (!m.image) return false;  // the labour-rate list is stored by its editor
  if (changed.size() < m.length) changed.resize(m.length, ' ');
  if (!StoreSettingsFile(edited.path, std::string_view(changed).substr(0, m.length), m.file, nullptr, &edited.read))
    return false;
  doc.*m.image = changed;
  doc.*m.path = edited.path;
  doc.*m.read = edited.read;
  edited.image = std::move(changed);
  return true;
}

bool ListTakesOneMore(CDialog& dialog, int listId, int most, const Message& full, int focusId) {
  if (dialog.ListGetCount(listId) < most) return true;
  MessageBox(full, Buttons::kOk, Icon::kWarning);
  dialog.GotoDlgCtrl(focusId);
  return false;
}

bool CSettingsDialog::TakeRecord() {
  CDovDoc* doc = SettingsDocument();
  if (!doc) MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
  if (!doc || !TakeEditedFile(*doc, CDovDoc::SettingsFile::kSettings, edited_)) {
    EndDialog(IDCANCEL);
    return false;
  }
  record_.assign(ImageText(edited_.image));
  return true;
}

void CSettingsDialog::WriteOption(int column, char c) {
  if (!SettingsDocument()) {
    MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
    EndDialog(IDCANCEL);
    return;
  }
  keptImage_ = edited_.image;
  if (c != '\0') keptImage_[static_cast<size_t>(column)] = c;
  kept_ = true;
  record_.assign(ImageText(keptImage_));
  if (!writeOnCommit_ && !Commit()) return;
  EndDialog(IDOK);
}

bool CSettingsDialog::StoreRecord(std::string changed) {
  CDovDoc* doc = SettingsDocument();
  return doc && StoreEditedFile(*doc, CDovDoc::SettingsFile::kSettings, edited_, std::move(changed));
}

bool CSettingsDialog::Commit() {
  if (!kept_ || !StoreRecord(keptImage_)) return false;
  kept_ = false;
  return true;
}

}  // namespace dov
