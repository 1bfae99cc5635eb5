// The texts of the estimate commands, bulk conversions and CSV import.
#pragma once

#include "platform/message.h"

namespace dov::msg {

// Rows a move took out and never pasted, put back where they were (%1 how many,
// %2 the document's name) before another command takes the row clipboard or
// their document closes.
inline const Message kMovedRowsPutBack{
    "移動した行（%1行）が貼り付けられていないため、%2の元の位置に戻しました。"};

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

// Row-range conversions.
inline const Message kTankaCopyPaste{
    "コピー・移動したい場所にカーソルを移動して張り付けを押してください。実行した場合、元に戻す操作で１回のみ元に作業前に戻ります。（別ファイルで作業していない場合）"};
inline const Message kSuuHenkanConfirm{
    "選択した行の数量を変換します。実行した場合、１回のみ元に作業前に戻ります。（別ファイルで作業していない場合）"};
inline const Message kOnceUndoConfirm{"実行した場合、１回のみ元に作業前に戻ります。（別ファイルで作業していない場合）"};
inline const Message kRemovalRateRange{"入力された数値が0.12～0.30の範囲外です。再入力してください。"};
inline const Message kRemovalRateLength{"入力された数値が不適切です。0.10 等4文字で再入力してください。"};
inline const Message kTekkyoConfirm{
    "材料単価、付属品、雑材を消去して労務費を撤去・取付工に変換します。実行した場合、１回のみ元に作業前に戻ります。（別ファイルで作業していない場合）"};
inline const Message kTekkyoNotReuse{"工種が 再使用 になっていません。再使用の工種を選択してください。"};
// A typed kind whose last three characters give no factor.
inline const Message kTekkyoBadKind{"工種の撤去掛率が読み取れません。工種を選択し直してください。"};
inline const Message kCannotCreateFile{"ファイルが作成できません。"};
// Rows a conversion left as they were because a figure would not fit its field,
// too wide or so small it would read 0 (%1: the rows, as the places below name
// them).
inline const Message kConvertedTooWide{"%1の変換結果が桁数を超えるので変換しません。"};
inline const Message kConvertedTooSmall{"%1の変換結果が小さすぎるので変換しません。"};
// A row of the current category (%1 the row); a row of an item of the estimate
// or of a category of the master (%1 the item or category, %2 the row).
inline const Message kRowPlace{"%1 行目"};
inline const Message kItemRowPlace{"項目 %1 の %2 行目"};
inline const Message kCategoryRowPlace{"分類 %1 の %2 行目"};
// Items a conversion left as they were, every row, because a figure of their
// calculation rows (小計, 経費, 消費税, ...) would not fit (%1: the items, each
// named as kItemPlace names it).
inline const Message kTotalsTooWide{"%1 の合計が桁数を超えるので変換しません。"};
inline const Message kItemPlace{"項目 %1"};
// Between the rows named.
inline const Message kPlaceSeparator{"、"};
// The first row named and how many more (%2).
inline const Message kPlaceAndMore{"%1ほか %2 行"};

// Field clearing and display flag.
inline const Message kBukakeBikou2Confirm{"行単位でデーターの歩掛け～備考2を削除します。実行すると元には戻りません。"};
inline const Message kBikou2DeleteConfirm{
    "備考２と詳細の備考を消去します。実行すると元には戻りません。よろしいですか？"};
inline const Message kNumberTooLarge{"入力された数値が大きすぎます。再入力してください。"};
inline const Message kFunctionUnavailable{"この機能は現在使用できません。"};

// Category-range conversion.
inline const Message kTankaHenkanAsk{"分類毎に単価を変換、削除します。"};
inline const Message kNumberTooSmall{"入力された数値が小さすぎます。再入力してください。"};
inline const Message kFirstAfterLast{"最初の数値をあとの数値より小さく再入力してください。"};
inline const Message kIrreversibleAsk{"実行すると元には戻りません。よろしいですか？"};
// その他を変換: a rate that is no number as a number field takes it.
inline const Message kRateNotNumber{"入力された数値が不適切です。再入力してください。"};
// The master file could not be read (%1: its path).
inline const Message kMasterUnreadable{"%1 を開けませんでした。マスターファイルを確認してください。"};

// CSV import.
inline const Message kCsvConfirm{
    "表計算ソフト等で作成したCSVファイルを読み込みします。実行すると元には戻りません。よろしいですか？不正終了する場合がありますのでファイルを保存後に行ってください。数値のセルはコンマ表示の場合変換ができない場合がありますので、しないよう設定してください。"};
inline const Message kCsvMissing{"ファイルが存在しません。読み込みを中止します。"};
inline const Message kCsvCannotRead{"ファイルが読み込めません。読み込みを中止します。"};
inline const Message kCsvTooLarge{"ＣＳＶファイルの容量が読み込みの限度を超えました。読み込みを中止します。"};
inline const Message kCsvTooManyLines{"データ-の行数が1000を超えました。読み込みを中止します。"};
// A quantity or price cell wider than its field (%1: the line).
inline const Message kCsvNumberTooWide{"%1 行目の数値が桁数を超えています。読み込みを中止します。"};
// A quantity or price cell that is no number (%1: the line, %2: the cell number).
inline const Message kCsvNotANumber{"%1 行目の %2 番目のセルが数値ではありません。読み込みを中止します。"};
// A cell taken that holds a tab or another control character (%1: the line, %2:
// the cell number).
inline const Message kCsvControlCharacter{
    "%1 行目の %2 番目のセルにタブなどの制御文字があります。読み込みを中止します。"};
// A quoted cell that a later line closes: it holds a line break.
inline const Message kCsvLineBreakInQuotes{
    "%1 行目の %2 番目のセルは \" で囲まれた中で改行しています。セルの中の改行は読み込めません。読み込みを中止します。"};
// A quoted cell that nothing closes.
inline const Message kCsvQuoteLeftOpen{
    "%1 行目の %2 番目のセルを囲む \" が閉じていません。読み込みを中止します。"};
// A line with a byte that is no character of the file's encoding (%2: UTF-8 or
// シフトJIS, as the file is read).
inline const Message kCsvNotInEncoding{
    "%1 行目に %2 として読めない文字があります。ファイル全体を一つの文字コードで保存してください。読み込みを中止します。"};
inline const Message kCsvUtf8Name{"UTF-8"};
inline const Message kCsvCp932Name{"シフトJIS"};
// A line of a file read as CP932 that reads as UTF-8 too.
inline const Message kCsvInBothEncodings{
    "%1 行目はシフトJIS のファイルの中で UTF-8 としても読めます。ファイル全体を UTF-8 で保存してください。読み込みを中止します。"};
// A character of a UTF-8 file that CP932 lacks (%2: its code, as U+00E9).
inline const Message kCsvNoSuchCharacter{
    "%1 行目の文字 %2 はシフトJIS にないため読み込めません。読み込みを中止します。"};
inline const Message kCsvPastePrompt{
    "コピーしたい場所にカーソルを移動して張り付けかＣＴＲＬ＋Ｖキーを押してください。"};

// Price replacement from the open master.
inline const Message kIrekaeConfirm{
    "材料単価を表示中のマスターファイルのものに変換します。該当なきデーター消去します。実行すると元には戻りません。よろしいですか？（処理に時間がかかる場合があります。）"};
inline const Message kIrekaeNoMaster{
    "マスターファイルが表示されていないので単価入替できません。変換したいマスターファイルを呼び出ししてください。"};
inline const Message kIrekaeCompositeMode{
    "内訳作成が複合計算モードに設定されています。このモードで作成した内訳は付属品、雑材、労務費が入力されていません。追加入力する必要があります。"};

// Total, expense and tax rows.
inline const Message kGoukeiOldMaster{"マスターファイルが旧ファイルの可能性があるので労務費等が追加入力できません。"};
inline const Message kGoukeiNoTemplate{"マスターファイルに該当する行がないので入力できません。"};

// Unit-price-table numbering.
inline const Message kTankaNoConfirm{
    "内訳書と単価表に印刷できるように単価表ＮＯを入れます。再配置にチェックが入っている場合はＮＯを並べ替えます。実行すると元には戻りません。よろしいですか？"};

}  // namespace dov::msg
