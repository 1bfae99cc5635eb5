// Texts the grid editor shows.
#pragma once

#include "platform/message.h"

namespace dov::grid_messages {

inline const Message kItemRowsFull{"１項目の行数が最大値を超えました。これ以上は入力できません。"};
inline const Message kPasteTooWide{"貼り付ける数値の桁数が欄の幅を越えています。貼り付けできません。"};

}  // namespace dov::grid_messages
