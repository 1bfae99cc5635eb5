// The texts of the settings dialogs, in one catalogue.
#pragma once

#include "platform/message.h"

namespace dov::settingsmsg {

// The labour-rate list editor.
inline const Message kNothingThere{"その位置には変更するものがありません。"};
inline const Message kNothingToSelect{"その位置は選択変更するものがありません。"};
inline const Message kNeedEstimate{"職種を入力するには内訳作成ウィンドウを表示したまま行ってください。"};
inline const Message kCannotCreateLabourFile{"デフォルトでファイルが存在しません設定しなおしてください。"};
inline const Message kNoMasterToConvert{
    "マスターファイルが表示されていないため複合労務単価を変換できません。マスターファイルを呼び出してから登録処理してください。"};
inline const Message kRestartToApply{
    "変更を有効にするにはマスターファイル、編集中ファイルを上書き保存してプログラムを再起動してください。"};
inline const Message kListFull{"職種は100行まで登録できます。これ以上は追加できません。"};

}  // namespace dov::settingsmsg
