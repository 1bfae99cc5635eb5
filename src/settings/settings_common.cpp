#include "settings/settings_common.h"

#include "estimate/dov_doc.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "settings/settings_messages.h"

namespace dov {

std::string ProfilePath(const ProfileFile& file) {
  return AppProfile().GetString(file.section, file.entry, ProgramFolder() + Cp(file.defaultName));
}

CDovDoc* SettingsDocument() { return estimateGlobals.CurrentDovDoc; }

std::string& SettingsImage(CDovDoc& doc) {
  if (doc.settingsImage.size() < static_cast<size_t>(settings_record::kLength))
    doc.settingsImage.resize(settings_record::kLength, ' ');
  return doc.settingsImage;
}

bool WriteSettingsBytes(const std::string& path, std::string_view bytes) {
  if (!path.empty() && WriteFileAtomic(path, bytes)) return true;
  MessageBox(settingsmsg::kCannotCreate, Buttons::kOk, Icon::kWarning);
  return false;
}

bool WriteSettingsFile(CDovDoc& doc) {
  const std::string& image = SettingsImage(doc);
  return WriteSettingsBytes(doc.settingsPath, std::string_view(image).substr(0, settings_record::kLength));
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
