// The master's message texts.
#pragma once

#include "platform/message.h"

namespace dov::mstmsg {

// ﾏｽﾀｰﾌｧｲﾙ呼出 with no master file, or an empty one: the path that was looked for.
inline const Message kMasterMissing{"ﾏｽﾀｰﾌｧｲﾙ %1 が見つかりません。ﾏｽﾀｰﾌｧｲﾙ切替でﾌｧｲﾙを選択してください。"};
inline const Message kMasterEmpty{"ﾏｽﾀｰﾌｧｲﾙ %1 は空です。ﾏｽﾀｰﾌｧｲﾙ切替で別のﾌｧｲﾙを選択してください。"};
inline const Message kNoLabourList{"デフォルトで労務単価.rabファイルが存在しません設定しなおしてください。"};
inline const Message kNoSettings{"デフォルトで設定.sttファイルが存在しません設定しなおしてください。"};
inline const Message kRowsTruncated{"データ数が最大値を超えましたので途中までしか読み込みできませんでした。"};
inline const Message kRowsFull{"データ数が最大値を超えました。これ以上は入力できません。"};
inline const Message kOldLayout{
    "旧duzedavadaのマスターの書式のためduzedavada用に変換します。名前を付けて保存してください。"};
inline const Message kNoUndoConversion{"実行すると元には戻りません。"};
inline const Message kNoEstimateWindow{
    "内訳作成用ウィンドウがないか最終のウィンドウを破棄したため転送できません。現在編集中のウィンドウを保存して再呼び出ししてください。"};
inline const Message kCategoryRowsFull{"１項目の行数が最大値を超えました。これ以上は入力できません。"};

inline const Message kPrintFontFixedWidth{
    "フォント選択は固定幅（例ＭＳ明朝、ＭＳゴシック等）を選択してください。大きさは変更されません"};
inline const Message kPrintFontNotInMaster{"この機能はマスターにはありません"};
// Rows, categories and the row-range commands.
inline const Message kInsertCategory{"分類の挿入を行います。復活できません。よろしいですか？"};
inline const Message kDeleteCategory{"分類の削除を行います。復活できません。よろしいですか？"};
inline const Message kAddCategory{"新しい分類を追加します。よろしいですか？"};
inline const Message kRowCopyPastePrompt{
    "コピー・移動したい場所にカーソルを移動して張り付けを押してください。実行した場合、元に戻す操作で１回のみ元に作業前に戻ります。（別ファイルで作業していない場合）"};
inline const Message kPriceCopyPastePrompt{"コピーしたい場所にカーソルを移動して張り付けを押してください。実行すると元には戻りません。"};
inline const Message kGyouTankaHenkanConfirm{"選択した行の単価を変換します。実行すると元には戻りません。"};
inline const Message kBikou2DeleteConfirm{"各分類の備考２と詳細の備考を消去します。実行すると元には戻りません。よろしいですか？"};
inline const Message kBikou2DeleteAllConfirm{"全分類の備考２と詳細の備考を消去します。実行すると元には戻りません。よろしいですか？"};
inline const Message kSonotaHenkanAsk{"分類毎にその他を変換します。"};
// 元に戻す of a cut made in another category than the one shown.
inline const Message kCutRowInOtherCategory{"切り取った行は別の分類にあります。その分類を表示してから元に戻してください。"};

// Find.
inline const Message kFindNoHit{"終了まで検索しましたが該当しませんでした。別の名称で再検索してください。"};

}  // namespace dov::mstmsg
