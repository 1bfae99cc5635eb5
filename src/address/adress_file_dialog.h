// The envelope-layout file choice (宛先印刷設定ﾌｧｲﾙ切り替え) is a member of the
// settings-file choices (settings/file_choice_dialogs.h): a path box and 参照, which
// writes the chosen path to the profile at once. The names the address module
// and its tests use stand for that family's.
#pragma once

#include "settings/file_choice_dialogs.h"

namespace dov {

using ProfileFileChoice = FileChoiceSpec;
const ProfileFileChoice& AdressPrintFileChoice();
constexpr int kFileChoiceBrowseId = kBrowseButton;  // 参照

}  // namespace dov
