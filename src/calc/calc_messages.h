// The texts the calculation shows, in one catalogue.
#pragma once

#include "platform/message.h"

namespace dov::calcmsg {

// Digit limits.
inline const Message kRowAmountOver{"金額が12桁を越しました。再入力してください。"};
inline const Message kAmountOver{"金額が12桁を越ています。訂正してください。"};
inline const Message kUnitPriceOver{"単価が10桁を越ています。訂正してください。"};
inline const Message kCompositeOver{"複合単価が10桁を越ています。訂正してください。"};
inline const Message kQuantityOver{"積算数量が8桁を越ています。訂正してください。"};
inline const Message kLabour1Over{"歩掛1の合計が5桁を越ています。数量をクリアします、分割して訂正してください。"};
inline const Message kLabour2Over{"歩掛2の合計が5桁を越ています。数量をクリアします、分割して訂正してください。"};

// The composite breakdown.
inline const Message kSumMaterialsForced{
    "複数の材料が登録されていますので材料を合計して表示にチェックは解除されません。"};
inline const Message kNoLabourPrice1{"編集中の行に労務単価1が入力されていません。"};
inline const Message kNoLabourPrice2{"行目の細詳を呼び出して確認してください。"};
// What a document does while a file of its chain cannot be read (after the
// file's own message).
inline const Message kLabourRowsKept{
    "労務単価を使う行は、ファイルの複合単価と金額のままにします。その行を編集すると労務単価なしで計算します。"};
inline const Message kRowsKept{"行はファイルの金額のままにします。編集した行は標準の設定で計算します。"};
// The detail dialog's trade picker, left without a choice.
inline const Message kLabourInputCancelled{"労務単価の入力を中止します。"};

// Expenses and tax.
inline const Message kExpenseNoRate{"経費等の掛率に数値が入力されていません。再確認してください。"};
inline const Message kTaxNoRate{"消費税率が掛率に入力されていません。再確認してください。"};

// Item checks.
inline const Message kSeveralSubtotals{
    "１項目に小計分類が２ヵ所以上ありますので項目集計には最終行の小計金額しか表示されませんので中計分類か表紙計分類を入力して合計金額を表示してください。その場合、小計以降の付属品から労務費までの計算行が入っているかチェックする必要があります。"};
inline const Message kOfferGenerate{
    "内訳作成が労務費計上モードに設定されています。このモードで作成した内訳は付属品、雑材、労務費を入力する必要があります。マスターファイルの計算分類の２行目を追加入力します。内訳書の計が細目計・小計分類の場合有効です。"};
inline const Message kMissingCompositeRows{
    "複合単価で作成した内訳を読み込んだか、付属品、雑材、労務費が入力されていません。追加入力する必要があります。"};
inline const Message kMissingAccessory1{"付属品１が入力されていません。追加入力してください。または項目内計で区切ってください。"};
inline const Message kMissingAccessory2{"付属品２が入力されていません。追加入力してください。または項目内計で区切ってください。"};
inline const Message kMissingAccessory3{"付属品３が入力されていません。追加入力してください。または項目内計で区切ってください。"};
inline const Message kMissingAccessory4{"付属品４が入力されていません。追加入力してください。または項目内計で区切ってください。"};
inline const Message kMissingMisc{"雑材が入力されていません。追加入力してください。または項目内計で区切ってください。"};
inline const Message kMissingLabour1{"労務費１が入力されていません。追加入力してください。または項目内計で区切ってください。"};
inline const Message kMissingLabour2{"労務費２が入力されていません。追加入力してください。または項目内計で区切ってください。"};

// Headings.
inline const Message kDupSaimoku{
    "同じ記号の細目が２箇所以上ありますので正しく表示出来ません。金額をクリアします。記号を変更してください。"};
inline const Message kDupMinor{
    "同じ記号の小項目が２箇所以上ありますので正しく表示出来ません。金額をクリアします。記号を変更してください。"};
inline const Message kDupMiddle{
    "同じ記号の中項目が２箇所以上ありますので正しく表示出来ません。金額をクリアします。記号を変更してください。"};
inline const Message kDupMajor{
    "同じ記号の大項目が２箇所以上ありますので正しく表示出来ません。金額をクリアします。記号を変更してください。"};

// Generated rows.
inline const Message kOldMaster{"マスターファイルが旧ファイルの可能性があるので労務費等が追加入力できません。"};
inline const Message kMasterUnreadable{"マスターファイル %1 が読み込めませんので労務費等が追加入力できません。"};
// Classes some row needs whose template (row 2 of the class's master category)
// the master lacks: the first line, then one line per class (%1 its name, %2 its
// category).
inline const Message kTemplatesLacked{
    "マスターファイルに次の分類の２行目がありませんので、その計算行は追加入力されていません。金額を確認してください。"};
inline const Message kLackedTemplate{"%1（分類 %2）"};
inline const Message kLackedTemplateNoCode{"%1（演算分類設定で分類が未設定）"};
// The generated classes in template order.
inline const Message kGeneratedClassNames[8]{
    Message{"付属品計算1"}, Message{"付属品計算2"}, Message{"付属品計算3"}, Message{"付属品計算4"},
    Message{"雑材"},        Message{"労務費1"},     Message{"労務費2"},     Message{"労務費3"}};

}  // namespace dov::calcmsg
