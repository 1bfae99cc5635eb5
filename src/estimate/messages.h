// The texts of the estimate document and grid editor, in one catalogue.
#pragma once

#include "platform/message.h"

namespace dov::msg {

// Row store and items.
inline const Message kRowsFull{"データ数が最大値を超えました。これ以上は入力できません。"};
inline const Message kRowsTruncated{"データ数が最大値を超えましたので途中までしか読み込みできませんでした。"};
inline const Message kItemsFull{"項目数が最大値を超えました。これ以上は項目を作成できません。"};

// Estimate file and its older layouts.
inline const Message kOldShortLayout{
    "旧duzedavadaの内訳書の書式のため本積算システム用に変換します。名前を付けて保存してください。"};
inline const Message kOldLongLayout{
    "設備設備積算システムの内訳書の書式のため本積算システム用に変換します。名前を付けて保存してください。"};
inline const Message kIrreversible{"実行すると元には戻りません。"};
inline const Message kBackupFailed{"バックアップファイル %1 が作成できません。"};

// Settings files read when an estimate is created.
inline const Message kNoLabourList{"デフォルトで労務単価.rabファイルが存在しません設定しなおしてください。"};
inline const Message kNoSettings{"デフォルトで設定.sttファイルが存在しません設定しなおしてください。"};
inline const Message kNoHeaderForm{"デフォルトでヘッダー.hdrファイルが存在しません設定しなおしてください。"};
inline const Message kNoCoverForm{"デフォルトで表紙.frmファイルが存在しません設定しなおしてください。"};
inline const Message kBadCodes{"計算が出来ない可能性があります。演算分類の設定を確認してください。"};

// Grid editor.
inline const Message kItemRowsFull{"１項目の行数が最大値を超えました。これ以上は入力できません。"};
inline const Message kPasteTooWide{"貼り付ける数値の桁数が欄の幅を越えています。貼り付けできません。"};
inline const Message kCalcTooWide{"計算結果の桁数が欄の幅を越えています。入力できません。"};

}  // namespace dov::msg
