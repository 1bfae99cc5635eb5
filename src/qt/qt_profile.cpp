#include "qt/qt_profile.h"

#include "platform/cp932.h"

namespace dov::qt {

namespace {
QString Key(const std::string& section, const std::string& entry) {
  return QString::fromStdString(ToUtf8(section)) + "/" + QString::fromStdString(ToUtf8(entry));
}
}  // namespace

QtProfile::QtProfile() : settings_("Ruvo", "dov") {}

bool QtProfile::Read(const std::string& section, const std::string& entry, std::string& value) {
  const QString key = Key(section, entry);
  if (!settings_.contains(key)) return false;
  value = FromUtf8(settings_.value(key).toString().toStdString());
  return true;
}

void QtProfile::Store(const std::vector<Value>& values) {
  bool changed = false;
  for (const Value& v : values) {
    const QString key = Key(v.section, v.entry);
    const QString text = QString::fromStdString(ToUtf8(v.value));
    // A value stored already is not written again (opening a recent file keeps the list).
    if (settings_.contains(key) && settings_.value(key).toString() == text) continue;
    settings_.setValue(key, text);
    changed = true;
  }
  // The values set since the last sync go into the file together.
  if (changed) settings_.sync();
}

}  // namespace dov::qt
