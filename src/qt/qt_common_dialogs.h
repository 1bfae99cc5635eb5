// File and font choices through QFileDialog and QFontDialog (application-modal).
#pragma once

#include <QString>

#include "platform/common_dialogs.h"

namespace dov::qt {

class QtCommonDialogs : public CommonDialogs {
 public:
  std::string ChooseFile(const FileDialogRequest& request) override;
  bool ChooseFont(FontSpec& font) override;
};

// "見積 (*.dov)|*.dov|すべて (*.*)|*.*||" (UTF-8) as Qt's "見積 (*.dov);;すべて (*.*)".
QString QtFilter(const QString& frameworkFilter);

}  // namespace dov::qt
