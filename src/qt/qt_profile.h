// The profile in QSettings (organisation "Ruvo", application "dov"): section/entry
// keys, values stored as UTF-8 text. Each store is one sync of the file, which
// QSettings writes whole beside it and renames over it.
#pragma once

#include <QSettings>

#include "platform/profile.h"

namespace dov::qt {

class QtProfile : public Profile {
 public:
  QtProfile();

 protected:
  bool Read(const std::string& section, const std::string& entry, std::string& value) override;
  void Store(const std::vector<Value>& values) override;

 private:
  QSettings settings_;
};

}  // namespace dov::qt
