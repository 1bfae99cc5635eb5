#include "settings/settings_common.h"

#include <cctype>

#include "estimate/dov_doc.h"
#include "platform/archive.h"
#include "platform/file_dialog.h"
#include "platform/framework_messages.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "settings/settings_messages.h"

namespace dov {

std::string ProfilePath(const ProfileFile& file) {
  return AppProfile().GetString(file.section, file.entry, ProgramFolder() + Cp(file.defaultName));
}

CDovDoc* SettingsDocument() { return CDovDoc::Front(); }

std::string& SettingsImage(CDovDoc& doc) {
  if (doc.settingsImage.size() < static_cast<size_t>(settings_record::kLength))
    doc.settingsImage.resize(settings_record::kLength, ' ');
  return doc.settingsImage;
}

namespace {
// The save dialog for a new place of file; false when cancelled.
bool AskWhereToCreate(const ProfileFile& file, const std::string& path, std::string& chosen) {
  const std::string name = Cp(file.defaultName);
  std::string ext = name.substr(name.find_last_of('.') + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FileDialogSpec spec;
  spec.open = false;
  spec.initialName = path.empty() ? name : path.substr(path.find_last_of('/') + 1);
  spec.defaultExt = ext;
  spec.filter = ext + "(*." + ext + ")|*." + ext + "|" + Cp("全て") + "(*.*)|*.*|";
  return RunFileDialog(spec, chosen) && !chosen.empty();
}
}  // namespace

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

bool WriteSettingsFile(CDovDoc& doc) {
  const std::string& image = SettingsImage(doc);
  return WriteSettingsBytes(doc.settingsPath, std::string_view(image).substr(0, settings_record::kLength),
                            profile_files::kSettei);
}

bool CSettingsDialog::TakeRecord() {
  CDovDoc* doc = SettingsDocument();
  if (!doc) {
    MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
    EndDialog(IDCANCEL);
    return false;
  }
  record_.assign(ImageText(doc->settingsImage));
  return true;
}

void CSettingsDialog::WriteOption(int column, char c) {
  CDovDoc* doc = SettingsDocument();
  if (!doc) {
    MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
    EndDialog(IDCANCEL);
    return;
  }
  std::string& image = SettingsImage(*doc);
  if (c != '\0') image[static_cast<size_t>(column)] = c;
  record_.assign(ImageText(image));
  if (!WriteSettingsFile(*doc)) return;
  EndDialog(IDOK);
}

}  // namespace dov
