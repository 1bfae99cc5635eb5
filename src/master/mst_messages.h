// The master's message texts.
#pragma once

#include "platform/message.h"

namespace dov::mstmsg {

inline const Message kNoLabourList{"デフォルトで労務単価.rabファイルが存在しません設定しなおしてください。"};
inline const Message kNoSettings{"デフォルトで設定.sttファイルが存在しません設定しなおしてください。"};
inline const Message kRowsTruncated{"データ数が最大値を超えましたので途中までしか読み込みできませんでした。"};
inline const Message kRowsFull{"データ数が最大値を超えました。これ以上は入力できません。"};
inline const Message kOldLayout{
    "旧duzedavadaのマスターの書式のためduzedavada用に変換します。名前を付けて保存してください。"};
inline const Message kNoUndoConversion{"実行すると元には戻りません。"};
inline const Message kNoEstimateWindow{
    "内訳作成用ウィンドウがないか最終のウィンドウを破棄したため転送できません。現在編集中のウィンドウを保存して再呼び出ししてください。"};
inline const Message kEnterInDetailComposite{"常時複合単価表示になっています。詳細で入力してください。"};
inline const Message kEnterInDetailMaterials{"複数の材料が登録されています。詳細で入力してください。"};
inline const Message kCategoryRowsFull{"１項目の行数が最大値を超えました。これ以上は入力できません。"};

inline const Message kPrintFontFixedWidth{
    "フォント選択は固定幅（例ＭＳ明朝、ＭＳゴシック等）を選択してください。大きさは変更されません"};
inline const Message kPrintFontNotInMaster{"この機能はマスターにはありません"};

}  // namespace dov::mstmsg
