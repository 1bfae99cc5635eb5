// The texts of the totals document, its grid and its commands, in one catalogue.
#pragma once

#include "platform/message.h"

namespace dov::totalmsg {

// Amounts.
inline const Message kAmountTooLongRow{"金額が12桁を越しました。再入力してください。"};
inline const Message kAmountTooLongSum{"金額が12桁を越ています。訂正してください。"};

// Building totals from an estimate file.
inline const Message kCompositeMode{
    "内訳作成が複合計算モードに設定されています。このモードで作成した内訳は付属品、雑材、労務費が入力されていません。"
    "追加入力する必要があります。"};
inline const Message kBrowseAdvice{
    "複合単価表示の場合は変換するまえに”しない”に設定し付属品、雑材、労務費を入力、戸数がある場合は数量を戸数分かけて処理してください。"};
inline const Message kNoMasterFile{"マスターファイル %1 が読み込めません。"};
inline const Message kNoEstimateFile{"積算ファイル %1 が読み込めません。"};
inline const Message kTooManyRows{"データ数が最大値を超えました。集計できません。"};
inline const Message kNoClassHeading{"分類Ｎoなし"};
inline const Message kNoClassSummary{"分類ＮＯなし"};
inline const Message kSummaryHeading{"分類集計"};
inline const Message kSubtotal{"　小計"};
inline const Message kGrandTotal{"　計"};
inline const Message kUnitShiki{"式"};

// Rows and categories.
inline const Message kLinesFull{"データ数が最大値を超えました。これ以上は入力できません。"};
inline const Message kCategoryRowsFull{"１分類の行数が最大値を超えました。これ以上は入力できません。"};
inline const Message kConfirmInsertCategory{"項目の挿入を行います。復活できません。よろしいですか？"};
inline const Message kConfirmDeleteCategory{
    "項目の削除を行います。削除の直後なら元に戻すで復活できます。よろしいですか？"};
inline const Message kConfirmDeleteSummaryRow{
    "分類%1の集計行を削除します。分類%1は計に含まれなくなります。削除の直後なら元に戻すで復活できます。よろしいですか？"};
inline const Message kConfirmDeleteSubtotalRow{
    "分類%1の小計行を削除します。削除の直後なら元に戻すで復活できます。よろしいですか？"};
inline const Message kConfirmDeleteTotalRow{"計の行を削除します。削除の直後なら元に戻すで復活できます。よろしいですか？"};
inline const Message kCategoryTooLarge{"入力された数値が大きすぎます。再入力してください。"};
// 元に戻す of a cut made in another category than the one shown.
inline const Message kCutRowInOtherCategory{"切り取った行は別の分類にあります。その分類を表示してから元に戻してください。"};

// Text output.
inline const Message kCannotCreate{"ファイルが作成できません。"};
inline const Message kDefaultTextName{"集計表.TXT"};
inline const Message kRootLabel{"分類集計"};

}  // namespace dov::totalmsg
