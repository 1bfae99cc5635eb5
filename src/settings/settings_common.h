// What the settings dialogs share: the current estimate whose settings they edit,
// the write of its settings file, and the option dialogs' base (a copy of the
// settings record, one character changed, the file written).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "address/adress_records.h"
#include "estimate/settings_records.h"
#include "platform/dialog.h"
#include "platform/file_stamp.h"
#include "platform/message.h"

namespace dov {

class CDovDoc;

// The estimate the settings dialogs act on: the one whose window is in front;
// from another kind of window, the current estimate (CurrentDovDoc); or none.
CDovDoc* SettingsDocument();

// The document's settings image, completed with blanks to its 1024 characters
// (a document whose settings file was missing holds none).
std::string& SettingsImage(CDovDoc& doc);

// A file the profile names: its section and entry, the default file name beside
// the program (UTF-8 here; paths are CP932 inside), and the most its format
// holds (a record: its length; a list: its longest). A larger file is another
// kind of file: refused where it is chosen, never written over by its editor.
struct ProfileFile {
  const char* section;
  const char* entry;
  const char* defaultName;
  size_t most = SIZE_MAX;
};
namespace profile_files {
inline constexpr size_t kTableBytes = bukake_record::kMaxFileBytes;
inline constexpr ProfileFile kBanRoumu{"BanRoumu_Section", "BanRoumu_Data", "分電盤.dat", kTableBytes};
inline constexpr ProfileFile kSeigyoRoumu{"SeigyoRoumu_Section", "SeigyoRoumu_Data", "制御盤.dat", kTableBytes};
inline constexpr ProfileFile kHaisenRoumu{"HaisenRoumu_Section", "HaisenRoumu_Data", "配線器具.dat", kTableBytes};
inline constexpr ProfileFile kSyoumeiRoumu{"SyoumeiRoumu_Section", "SyoumeiRoumu_Data", "照明器具.dat", kTableBytes};
inline constexpr ProfileFile kAdress{"Adress_Section", "Adress_Data", "相手先.adr", adress_record::kMaxFileBytes};
inline constexpr ProfileFile kAdressPrint{"AdressPrint_Section", "AdressPrint_Set", "宛先印刷設定.aps", print_set::kLength};
inline constexpr ProfileFile kRoumu{"Roumu_Section", "Roumu_File", "労務単価.rab", labour_line::kMaxFileBytes};
inline constexpr ProfileFile kSettei{"Settei_Section", "Settei_File", "設定.stt", settings_record::kLength};
inline constexpr ProfileFile kHeadder{"Headder_Section", "Headder_Form", "ヘッダー.hdr", header_form::kLength};
inline constexpr ProfileFile kHyousi{"Hyousi_Section", "Hyousi_Form", "表紙.frm", cover_form::kLength};
}  // namespace profile_files

// The path the profile names, else the program folder and the default name.
std::string ProfilePath(const ProfileFile& file);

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
// dialog stays for another name. When the estimate never found its file (path
// empty), or the write fails ("ファイルが作成できません。", or failure when given,
// with the file and the system's reason on a second line), the user chooses where
// to create it. A chosen path takes the bytes and is recorded in path and in the
// profile. The save dialog proposes a name that holds no file (ProposedNameIn):
// the user's own files are replaced only by a name the user gives. With `read`,
// the stamp of what the editor read of the file in force: a file changed since
// is written over only when the user answers はい to "%1ファイルは読み込んだ後に
// 変更されています…"; いいえ writes nothing and keeps the editor open. A
// successful write stamps `read` with the bytes written. False when the user
// cancels or declines: nothing was written, path is as it was, and the editor
// stays open with what was typed.
bool StoreSettingsFile(std::string& path, std::string_view bytes, const ProfileFile& file,
                       const Message* failure = nullptr, FileStamp* read = nullptr);
// The name the store's save dialog proposes in folder (CP932, with its slash):
// `name` (the file's own, may be empty), else the default name, else the default
// name numbered (設定2.stt, 設定3.stt, ...), the first under which nothing lies.
std::string ProposedNameIn(const std::string& folder, const std::string& name, const std::string& defaultName);
// A change a settings dialog makes to one of the estimate's settings files, in
// the order that keeps the estimate and its file together: `changed` (the image
// as the change leaves it, `length` bytes of it written) goes into the file at
// path first (StoreSettingsFile), and only once the file holds it does `image`
// take it. False when
// the file could not be written and the user chose no other place: the image and
// every file stay as they were.
bool StoreSettingsImage(std::string& image, std::string& path, std::string changed, size_t length,
                        const ProfileFile& file, FileStamp* read = nullptr);
// The same for the settings record: `changed` (1024 characters) into the
// document's settings file, then its settings image (the file compared with what
// the document read of it).
bool StoreSettingsRecord(CDovDoc& doc, std::string changed);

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
  // The record copy from the current estimate's image, as text up to its first
  // zero byte. Without an estimate: the message, the dialog ends with Cancel and
  // false.
  bool TakeRecord();
  // The option write: c (when not zero) at column of a copy of the current
  // estimate's image, the record copy taken from it; the change made (unless the
  // command commits it), the dialog ended with OK. A failed write leaves the
  // dialog open after its message, the estimate as it was.
  void WriteOption(int column, char c);

  std::string record_;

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
