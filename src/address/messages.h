// The texts of the address book and envelope printing, in one catalogue.
#pragma once

#include "platform/message.h"

namespace dov::msg {

// Appended to a path: the file is missing, create it?
inline const Message kAdressNoFile{"ファイルが存在しません。新しくファイルを作成しますか？"};
inline const Message kAdressCannotCreate{"ファイルが作成できません。"};
inline const Message kAdressCannotRead{"ファイルが読み込めません。"};
inline const Message kAdressBookFull{"相手先は9999件まで登録できます。これ以上は追加できません。"};
// A book file larger than those 9,999 entries, as it opens (the path and the reason follow).
inline const Message kAdressBookTooLarge{"相手先は9999件まで登録できます。このファイルはそれより大きいため読み込めません。"};
inline const Message kAdressNothingThere{"その位置には変更するものがありません。"};

}  // namespace dov::msg
