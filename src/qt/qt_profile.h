// The profile in QSettings (organisation "Ruvo", application "dov"): section/entry
// keys, values stored as UTF-8 text.
#pragma once

#include <QSettings>

#include "platform/profile.h"

namespace dov::qt {

class QtProfile : public Profile {
 public:
  QtProfile();
  std::string GetString(const std::string& section, const std::string& entry,
                        const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;

 private:
  QSettings settings_;
};

}  // namespace dov::qt
