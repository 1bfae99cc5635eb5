// What the settings dialogs share: the current estimate whose settings they edit,
// the write of its settings file, and the option dialogs' base (a copy of the
// settings record, one character changed, the file written).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "address/adress_records.h"
#include "estimate/dov_doc.h"
#include "estimate/settings_files.h"
#include "estimate/settings_records.h"
#include "platform/dialog.h"
#include "platform/file_stamp.h"
#include "platform/message.h"

namespace dov {

// The estimate the settings dialogs act on: the one whose window is in front;
// from another kind of window, the current estimate (CurrentDovDoc); or none.
CDovDoc* SettingsDocument();

// A file the profile names: its section and entry, the default file name beside
// the program (UTF-8 here; paths are CP932 inside), and the most its format
// holds (a record: its length; a list: its longest). A larger file is another
// kind of file: refused where it is chosen, never written over by its editor.
// A record's first `text` bytes are text: a zero byte there refuses the file
// (ReadRecordFile). A list too long says so in its own words (tooLarge).
struct ProfileFile {
  const char* section;
  const char* entry;
  const char* defaultName;
  size_t most = SIZE_MAX;
  size_t text = 0;
  const Message* tooLarge = nullptr;
};
namespace profile_files {
inline constexpr size_t kTableBytes = bukake_record::kMaxFileBytes;
inline constexpr ProfileFile kBanRoumu{"BanRoumu_Section", "BanRoumu_Data", "分電盤.dat", kTableBytes};
inline constexpr ProfileFile kSeigyoRoumu{"SeigyoRoumu_Section", "SeigyoRoumu_Data", "制御盤.dat", kTableBytes};
inline constexpr ProfileFile kHaisenRoumu{"HaisenRoumu_Section", "HaisenRoumu_Data", "配線器具.dat", kTableBytes};
inline constexpr ProfileFile kSyoumeiRoumu{"SyoumeiRoumu_Section", "SyoumeiRoumu_Data", "照明器具.dat", kTableBytes};
inline constexpr ProfileFile kAdress{"Adress_Section", "Adress_Data", "相手先.adr", adress_record::kMaxFileBytes};
inline constexpr ProfileFile kAdressPrint{"AdressPrint_Section", "AdressPrint_Set", "宛先印刷設定.aps", print_set::kLength};
inline constexpr ProfileFile kRoumu{"Roumu_Section", "Roumu_File", "労務単価.rab", labour_line::kMaxFileBytes, 0,
                                    &msg::kLabourListTooLarge};
inline constexpr ProfileFile kSettei{"Settei_Section", "Settei_File", "設定.stt", settings_record::kLength,
                                     settings_record::kTextLength};
inline constexpr ProfileFile kHeadder{"Headder_Section", "Headder_Form", "ヘッダー.hdr", header_form::kLength,
                                      header_form::kTextLength};
inline constexpr ProfileFile kHyousi{"Hyousi_Section", "Hyousi_Form", "表紙.frm", cover_form::kLength,
                                     cover_form::kTextLength};
}  // namespace profile_files

// The path the profile names, else the program folder and the default name.
std::string ProfilePath(const ProfileFile& file);
// What is said of a file at path larger than file's format holds, where it is
// chosen or written: the list's own words naming its limit, else
// "%1ファイルは大きすぎるため使用できません。…".
std::string TooLargeText(const ProfileFile& file, const std::string& path);

// Where a file dialog for one of the program's own files starts: the folder the
// file lies in (path, CP932), else (and instead of the program folder's read-only
// defaults) the user's folder of the program's files.
std::string StartFolderFor(const std::string& path);

// The one store of every settings, form, list and layout file the program keeps:
// bytes (what the editor holds) go atomically into the file in force at path.
// One guard covers the file in force and every name given in the store's save
// dialog alike: a file a window of the program has open is never written, nor one
// there that the editors could not read back as their kind (larger than its
// format, file.most: "%1ファイルは大きすぎるため…"; no regular file, unreadable:
// "ファイルが読み込めないため…" with the file and the reason). Such a file keeps
// every byte, the user is told and names where the bytes go instead; the save
// dialog stays for another name. When no file is named (path empty), or the
// write fails ("ファイルが作成できません。", or failure when given, with the file
// and the system's reason on a second line), the user chooses where to create it.
// A chosen path takes the bytes and is recorded in path and in the profile. The
// save dialog proposes a name that holds no file (ProposedNameIn): the user's own
// files are replaced only by a name the user gives. With `read`,
// the stamp of what the editor read of the file in force: a file there that is
// not the very bytes read (changed since; or one that could not be read, or was
// missing, when the editor opened, and is readable now) is written over only when
// the user answers はい to "%1ファイルは読み込んだ後に変更されています…"; いいえ
// writes nothing and keeps the editor open. A successful write stamps `read` with
// the bytes written. False when the user cancels or declines: nothing was
// written, path is as it was, and the editor stays open with what was typed.
bool StoreSettingsFile(std::string& path, std::string_view bytes, const ProfileFile& file,
                       const Message* failure = nullptr, FileStamp* read = nullptr);
// The name the store's save dialog proposes in folder (CP932, with its slash):
// `name` (the file's own, may be empty), else the default name, else the default
// name numbered (設定2.stt, 設定3.stt, ...), the first under which nothing lies.
std::string ProposedNameIn(const std::string& folder, const std::string& name, const std::string& defaultName);

// Where the estimate keeps its file `which`: the path, and the stamp of what it
// read there.
std::string& EstimatePath(CDovDoc& doc, CDovDoc::SettingsFile which);
FileStamp& EstimateStamp(CDovDoc& doc, CDovDoc::SettingsFile which);

// One of the estimate's settings files as an editor works on it: the contents it
// starts from (a record's image, as long as the record; the labour-rate list's
// records), the file in force it writes and the stamp of what was read there.
struct EditedFile {
  std::string image;
  std::string path;
  FileStamp read;
};
// What an editor of the estimate's file `which` starts from: what the estimate
// read of it. When the estimate read nothing of it (the chain stopped before it,
// it could not be read, it was missing), the file in force is read now and taken
// as it stands; a file the estimate found missing and that is missing still
// starts from the estimate's blank image (made at its own path when written).
// Anything else cannot be started from: false after the user is told why, and
// the editor writes nothing and moves no profile entry: no file is made from
// nothing, nor the profile pointed at one.
bool TakeEditedFile(CDovDoc& doc, CDovDoc::SettingsFile which, EditedFile& edited);
// The editor's change to one of the three records, `changed` (its image, as long
// as the record or longer), into the file first (StoreSettingsFile, against the
// stamp the editor took), and only once the file holds it into the estimate: its
// image, its path and its stamp. False when the file could not be written and
// the user chose no other place, or declined: the estimate and every file stay
// as they were.
bool StoreEditedFile(CDovDoc& doc, CDovDoc::SettingsFile which, EditedFile& edited, std::string changed);

// Whether the list control listId of dialog takes one more line: a list never
// grows past `most`, what its file's reader takes back, so that whatever its
// editor saves opens again. Refused, the user is told (`full`, from the editor's
// catalogue) and the keyboard goes to focusId; the fields keep what was typed.
bool ListTakesOneMore(CDialog& dialog, int listId, int most, const Message& full, int focusId);

// A dialog over the current estimate's settings record.
class CSettingsDialog : public CDialog {
 public:
  // For a command that asks the user to confirm the change after the dialog: its
  // OK then keeps the change without making it, and Commit makes it once the user
  // confirmed. Answered Cancel, the change is dropped with the dialog.
  void WriteOnCommit() { writeOnCommit_ = true; }
  // Makes the change OK kept: the settings file written, then the current
  // estimate's image. False when there is none, or the file could not be written
  // (nothing changed then).
  bool Commit();

 protected:
  explicit CSettingsDialog(const DialogTemplate& tmpl) : CDialog(tmpl) {}
  // The record the dialog starts from (TakeEditedFile), and its copy as text up
  // to its first zero byte. Without an estimate, or a record to start from: the
  // message, the dialog ends with Cancel and false.
  bool TakeRecord();
  // The option write: c (when not zero) at column of a copy of the record taken,
  // the record copy taken from it; the change made (unless the command commits
  // it), the dialog ended with OK. A failed write leaves the dialog open after its
  // message, the estimate as it was.
  void WriteOption(int column, char c);
  // The record with the change into the settings file, then into the estimate.
  bool StoreRecord(std::string changed);

  std::string record_;
  EditedFile edited_;  // the settings file as the dialog took it

 private:
  bool writeOnCommit_ = false;
  bool kept_ = false;
  std::string keptImage_;  // the settings image as OK left it
};

// Dialog resource ids of this module's dialogs.
namespace settings_dialog_ids {
inline constexpr int kEnzan = 141, kMarume = 157, kFukukirisute = 158, kFukugou = 140;
inline constexpr int kBanRoumu = 154, kHyousi = 131, kForm = 163, kHedder = 145, kHyousiChange = 182;
}  // namespace settings_dialog_ids

}  // namespace dov
