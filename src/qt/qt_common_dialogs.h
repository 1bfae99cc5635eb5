// The font choice through QFontDialog (application-modal).
#pragma once

#include "platform/common_dialogs.h"

namespace dov::qt {

class QtCommonDialogs : public CommonDialogs {
 public:
  bool ChooseFont(FontSpec& font) override;
};

}  // namespace dov::qt
