#include "settings/file_choice_dialogs.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "estimate/dov_doc.h"
#include "estimate/settings_records.h"
#include "platform/dialog_layout.h"
#include "platform/archive.h"
#include "platform/doctemplate.h"
#include "platform/file_dialog.h"
#include "platform/framework_messages.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/record_file.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_messages.h"

namespace dov {

namespace file_choices {
using K = FileChoiceSpec::Kind;
const FileChoiceSpec kBan{175, "分配電盤ﾌｧｲﾙ切り替え", 1245, "分配電盤ﾌｧｲﾙを選択", 84, profile_files::kBanRoumu, "DAT", K::kProfileOnly};
const FileChoiceSpec kSeigyo{176, "制御盤ﾌｧｲﾙ切り替え", 1246, "制御盤ﾌｧｲﾙを選択", 84, profile_files::kSeigyoRoumu, "DAT", K::kProfileOnly};
const FileChoiceSpec kHaisen{177, "配線器具ﾌｧｲﾙ切り替え", 1247, "配線器具ﾌｧｲﾙを選択", 84, profile_files::kHaisenRoumu, "DAT", K::kProfileOnly};
const FileChoiceSpec kSyoumei{197, "照明器具ﾌｧｲﾙ切り替え", 1311, "照明器具ﾌｧｲﾙを選択", 84, profile_files::kSyoumeiRoumu, "DAT", K::kProfileOnly};
const FileChoiceSpec kAdress{174, "住所ﾌｧｲﾙ切り替え", 1244, "住所ﾌｧｲﾙを選択", 84, profile_files::kAdress, "ADR", K::kProfileOnly};
const FileChoiceSpec kAdressPrint{187, "宛先印刷設定ﾌｧｲﾙ切り替え", 1260, "相手先印刷設定ﾌｧｲﾙを選択", 103, profile_files::kAdressPrint, "APS", K::kProfileOnly};
const FileChoiceSpec kRoumu{171, "労務ﾌｧｲﾙ切り替え", 1225, "労務ﾌｧｲﾙを選択", 84, profile_files::kRoumu, "RAB", K::kLabourList};
const FileChoiceSpec kSettei{170, "設定ﾌｧｲﾙ切り替え", 1226, "設定ﾌｧｲﾙを選択", 84, profile_files::kSettei, "STT", K::kSettings};
const FileChoiceSpec kHeadder{169, "ﾍｯﾀﾞｰﾌｧｲﾙ切り替え", 1223, "ﾍｯﾀﾞｰﾌｧｲﾙを選択", 84, profile_files::kHeadder, "HDR", K::kHeaderForm};
const FileChoiceSpec kHyousi{167, "表紙ﾌｧｲﾙ切り替え", 1021, "表紙ﾌｧｲﾙを選択", 84, profile_files::kHyousi, "FRM", K::kCoverForm};
const FileChoiceSpec kHyousiChange{182, "表紙ﾌｧｲﾙ一時切り替え", 1252, "表紙ﾌｧｲﾙを選択", 84, profile_files::kHyousi, "FRM", K::kTemporaryCover};
}  // namespace file_choices

namespace {

DialogTemplate BuildTemplate(const FileChoiceSpec& spec) {
  DialogTemplate t = dlg::GothicTemplate(spec.resourceId, Cp(spec.caption), 10, 227, 74);
  auto& c = t.controls;
  c.push_back({IDOK, ControlKind::kDefaultButton, "OK", {179, 7, 41, 14}, 0});
  c.push_back({IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {179, 24, 41, 14}, 0});
  c.push_back({spec.pathId, ControlKind::kEdit, {}, {19, 52, 195, 13}, kStylePath});
  c.push_back({IDC_STATIC, ControlKind::kStatic, Cp(spec.label), {19, 40, spec.labelWidth, 8}, 0});
  c.push_back({kBrowseButton, ControlKind::kButton, Cp("参照"), {7, 7, 40, 13}, 0});
  return t;
}

// The estimate's file a document member's choice chooses.
CDovDoc::SettingsFile DocumentFile(FileChoiceSpec::Kind kind) {
  switch (kind) {
    case FileChoiceSpec::kLabourList: return CDovDoc::SettingsFile::kLabourList;
    case FileChoiceSpec::kSettings: return CDovDoc::SettingsFile::kSettings;
    case FileChoiceSpec::kHeaderForm: return CDovDoc::SettingsFile::kHeaderForm;
    default: return CDovDoc::SettingsFile::kCoverForm;
  }
}

// True, after the message, when the file chosen holds more than the member's
// format: the editors would write it back cut.
bool RefusedAsTooLarge(const FileChoiceSpec& spec, const std::string& path, uint64_t size) {
  if (size <= spec.file.most) return false;
  MessageBox(TooLargeText(spec.file, path), Buttons::kOk, Icon::kWarning);
  return true;
}

// True, after the message, when the record chosen holds a zero byte where it
// holds text: its editors would take it only up to there.
bool RefusedAsBroken(const FileChoiceSpec& spec, const std::string& path, std::string& bytes) {
  if (TakeWholeRecord(bytes, spec.file.text)) return false;
  MessageBox(afxmsg::FileFailure(settingsmsg::kCannotRead, path, LastFileError()), Buttons::kOk, Icon::kWarning);
  return true;
}

// Makes a new file holding bytes; false when path exists already or the file
// cannot be written whole (nothing is then left there).
bool CreateFileHolding(const std::string& path, std::string_view bytes) {
  if (!CreateEmptyFile(path)) return false;
  if (WriteFileAtomic(path, bytes)) return true;
  std::error_code ec;
  std::filesystem::remove(NativePath(path), ec);
  return false;
}

// The box's text without the blanks around it.
std::string TrimmedPath(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The dialog of a choice of one of the program's own files starts where the file
// in force lies (inForce, CP932).
bool RunChoiceFileDialog(const std::string& ext, const std::string& inForce, std::string& path) {
  FileDialogSpec f;
  f.initialFolder = StartFolderFor(inForce);
  f.open = true;
  f.mustExist = false;
  f.initialName = "*." + ext;
  f.defaultExt = ext;
  f.filter = ext + "(*." + ext + ")|*." + ext + "|" + Cp("全て") + "(*.*)|*.*|";
  return RunFileDialog(f, path);
}

}  // namespace

const DialogTemplate& FileChoiceTemplate(const FileChoiceSpec& spec) {
  static std::map<int, DialogTemplate> templates;
  auto it = templates.find(spec.resourceId);
  if (it == templates.end()) it = templates.emplace(spec.resourceId, BuildTemplate(spec)).first;
  return it->second;
}

CFileChoiceDialog::CFileChoiceDialog(const FileChoiceSpec& spec) : CDialog(FileChoiceTemplate(spec)), spec_(spec) {
  OnNotify(kBrowseButton, Notify::kClicked, &CFileChoiceDialog::OnBrowse);
}

void CFileChoiceDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, spec_.pathId, Path);
  DDV_FileName(dx, Path);
}

std::string CFileChoiceDialog::InForcePath() const {
  if (spec_.kind == FileChoiceSpec::kProfileOnly) return ProfilePath(spec_.file);
  CDovDoc* doc = SettingsDocument();
  return doc ? EstimatePath(*doc, DocumentFile(spec_.kind)) : std::string();
}

void CFileChoiceDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  Path = InForcePath();
  UpdateData(false);
}

void CFileChoiceDialog::OnBrowse() {
  // The box shows the path again (what was typed there is not chosen by 参照).
  UpdateData(false);
  if (spec_.kind != FileChoiceSpec::kProfileOnly && !SettingsDocument()) {
    MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
    return;
  }
  std::string chosen;
  if (!RunChoiceFileDialog(spec_.extension, InForcePath(), chosen)) return;
  Choose(chosen);
}

void CFileChoiceDialog::OnOK() {
  if (!UpdateData(true)) return;
  const std::string typed = TrimmedPath(Path);
  // An emptied box, or the path in force, chooses nothing; but an estimate that
  // never read the file in force reads it when it is chosen.
  const std::string current = InForcePath();
  CDovDoc* doc = SettingsDocument();
  const bool inForceRead = spec_.kind == FileChoiceSpec::kProfileOnly ||
                           (doc && EstimateStamp(*doc, DocumentFile(spec_.kind)).Read());
  if (!typed.empty() && (!inForceRead || (typed != current && !SamePath(typed, current)))) {
    if (spec_.kind != FileChoiceSpec::kProfileOnly && !SettingsDocument()) {
      MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
      return;
    }
    if (!Choose(FullPath(typed))) return;
  }
  EndDialog(IDOK);
}

bool CFileChoiceDialog::Choose(const std::string& chosen) {
  Path = chosen;
  UpdateData(false);
  switch (spec_.kind) {
    case FileChoiceSpec::kProfileOnly: {
      // Its readers read it when they open; a file too large is refused now.
      std::error_code ec;
      const uint64_t size = std::filesystem::file_size(NativePath(chosen), ec);
      if (!ec && RefusedAsTooLarge(spec_, chosen, size)) return false;
      AppProfile().WriteString(spec_.file.section, spec_.file.entry, chosen);
      return true;
    }
    case FileChoiceSpec::kTemporaryCover:
      return SwitchCoverForm(chosen);
    default:
      if (!LoadIntoDocument(chosen)) return false;
      AppProfile().WriteString(spec_.file.section, spec_.file.entry, chosen);
      return true;
  }
}

bool CFileChoiceDialog::LoadIntoDocument(const std::string& path) {
  CDovDoc* doc = SettingsDocument();
  if (!doc) return false;
  std::string bytes;
  if (!ReadWritableFile(path, bytes, kSettingsFileMaxBytes)) {
    if (FileRefused(LastFileError())) {
      MessageBox(afxmsg::FileFailure(settingsmsg::kCannotRead, path, LastFileError()), Buttons::kOk, Icon::kWarning);
      return false;
    }
    if (MessageBox(FormatMessage(settingsmsg::kCreateChosenFile, {path}), Buttons::kYesNo, Icon::kQuestion) !=
        Answer::kYes)
      return false;
    // The new file starts as a copy of the file in force, so that no figure
    // changes until it is edited: what the estimate read of it, else the file
    // read now; one that cannot be read makes no new file. An existing file that
    // cannot be written is never replaced.
    EditedFile inForce;
    if (!TakeEditedFile(*doc, DocumentFile(spec_.kind), inForce)) return false;
    bytes = std::move(inForce.image);
    if (!CreateFileHolding(path, bytes)) {
      MessageBox(afxmsg::FileFailure(settingsmsg::kCannotCreate, path, LastFileError()), Buttons::kOk, Icon::kWarning);
      return false;
    }
  } else if (RefusedAsTooLarge(spec_, path, bytes.size()) || RefusedAsBroken(spec_, path, bytes)) {
    return false;
  }
  switch (spec_.kind) {
    case FileChoiceSpec::kLabourList: {
      const std::vector<std::string> lines = LabourFileLines(bytes);
      doc->labourLines.Clear();
      doc->labourCount = static_cast<int>(lines.size());
      for (size_t i = 0; i < lines.size(); ++i) doc->labourLines.Set(static_cast<int>(i), lines[i]);
      break;
    }
    case FileChoiceSpec::kSettings:
      doc->settingsImage = ImageFromFile(bytes, settings_record::kLength);
      doc->DecodeSettings();
      break;
    case FileChoiceSpec::kHeaderForm:
      doc->headerFormImage = ImageFromFile(bytes, header_form::kLength);
      doc->DecodeHeaderForm();
      break;
    default:
      doc->coverFormImage = ImageFromFile(bytes, cover_form::kLength);
      doc->DecodeCoverForm();
      break;
  }
  EstimatePath(*doc, DocumentFile(spec_.kind)) = path;
  EstimateStamp(*doc, DocumentFile(spec_.kind)) = FileStamp::Of(bytes);
  return true;
}

bool CFileChoiceDialog::SwitchCoverForm(const std::string& path) {
  CDovDoc* doc = SettingsDocument();
  std::string bytes;
  if (!ReadWritableFile(path, bytes, kSettingsFileMaxBytes)) {
    MessageBox(FileRefused(LastFileError())
                   ? afxmsg::FileFailure(settingsmsg::kCannotRead, path, LastFileError())
                   : FormatMessage(settingsmsg::kChooseAnother, {path}),
               Buttons::kOk, Icon::kWarning);
    return false;
  }
  if (RefusedAsTooLarge(spec_, path, bytes.size()) || RefusedAsBroken(spec_, path, bytes)) return false;
  if (MessageBox(FormatMessage(settingsmsg::kSwitchCoverForm, {path}), Buttons::kOkCancel, Icon::kQuestion) !=
      Answer::kOk)
    return false;
  doc->coverFormImage = ImageFromFile(bytes, cover_form::kLength);
  doc->DecodeCoverForm();
  doc->coverFormPath = path;
  doc->coverFormRead = FileStamp::Of(bytes);
  return true;
}

bool ChooseMasterFile() {
  std::string chosen;
  if (!RunChoiceFileDialog("MST", AppProfile().GetString("Master_Section", "Master_Dat", ""), chosen)) return false;
  AppProfile().WriteString("Master_Section", "Master_Dat", chosen);
  return true;
}

}  // namespace dov
