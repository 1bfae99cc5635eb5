#include "qt/qt_profile.h"

#include "platform/cp932.h"

namespace dov::qt {

namespace {
QString Key(const std::string& section, const std::string& entry) {
  return QString::fromStdString(ToUtf8(section)) + "/" + QString::fromStdString(ToUtf8(entry));
}
}  // namespace

QtProfile::QtProfile() : settings_("Ruvo", "dov") {}

std::string QtProfile::GetString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) {
  QString key = Key(section, entry);
  if (!settings_.contains(key)) return defaultValue;
  // Most values are file names: read back without loss, as they were written.
  return PathFromNative(settings_.value(key).toString().toStdString());
}

void QtProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  const QString key = Key(section, entry);
  const QString text = QString::fromStdString(ToUtf8(value));
  // A value stored already is not written again (opening a recent file keeps the list).
  if (settings_.contains(key) && settings_.value(key).toString() == text) return;
  settings_.setValue(key, text);
  settings_.sync();
}

}  // namespace dov::qt
