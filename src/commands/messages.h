// The texts of the estimate commands, bulk conversions and CSV import.
#pragma once

#include "platform/message.h"

namespace dov::msg {

// Row-range selection.
inline const Message kRangePromptTankaCopy{
    "行単位でデーターをコピーします。で開始行は品名、規格を左クリックして終了行も左クリックしてください"};
inline const Message kRangePromptGyouTankaHenkan{
    "行単位で単価を変換します。で開始行は品名、規格を左クリックして終了行も左クリックしてください"};
inline const Message kRangePromptSuuHenkan{
    "行単位で数量を変換します。で開始行は品名、規格を左クリックして終了行も左クリックしてください"};
inline const Message kRangePromptBukakeBikou2Delete{
    "行単位でデーターの歩掛け～備考2を削除します。開始行は品名、規格を左クリックして終了行も左クリックしてください"};
inline const Message kRangePromptTekkyoBukake{
    "行単位で労務費を撤去・再使用（取付工）に変換します。開始行は品名、規格を左クリックして終了行も左クリックしてください"};
inline const Message kRangePromptKaisyuuRoumu{
    "行単位で単価を変換します。で開始行は品名、規格を左クリックして終了行も左クリックしてください"};

}  // namespace dov::msg
