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
inline const Message kNotOpened{"変換を中止しました。ファイルは開いていません。"};
inline const Message kItemPastLimit{"項目番号が上限を超える行があります。"};
inline const Message kBackupFailed{"バックアップファイルが作成できません。"};

// Settings files read when an estimate is created.
inline const Message kNoLabourList{"デフォルトで労務単価.rabファイルが存在しません設定しなおしてください。"};
inline const Message kNoSettings{"デフォルトで設定.sttファイルが存在しません設定しなおしてください。"};
inline const Message kNoHeaderForm{"デフォルトでヘッダー.hdrファイルが存在しません設定しなおしてください。"};
inline const Message kNoCoverForm{"デフォルトで表紙.frmファイルが存在しません設定しなおしてください。"};
inline const Message kBadCodes{"計算が出来ない可能性があります。演算分類の設定を確認してください。"};

// Grid editor.
inline const Message kItemRowsFull{"１項目の行数が最大値を超えました。これ以上は入力できません。"};
inline const Message kPasteTooWide{"貼り付ける数値の桁数が欄の幅を越えています。貼り付けできません。"};
inline const Message kPasteNotNumber{"貼り付ける文字に数値として入力できない文字があります。貼り付けできません。"};
inline const Message kCutRowGone{"切り取った行が削除されたか変更されたため、元に戻せません。"};
inline const Message kCutRowMoved{"切り取った行は行の挿入や削除で位置が変わったため、元に戻せません。"};
inline const Message kNothingToPaste{"貼り付けるデータがありません。コピーまたは切り取りをしてから貼り付けてください。"};
inline const Message kPasteOnlyBlanks{"コピーした文字は先頭が空白のため、この欄には貼り付けできません。"};
// Text another program put on the desktop's clipboard that no field takes whole.
inline const Message kPasteSeveralCells{
    "貼り付けるデータが複数のセルまたは複数の行にわたっています。貼り付けできません。１つのセルだけをコピーしてください。"};
// The program holding the desktop's clipboard did not hand its data over in time.
inline const Message kPasteNoAnswer{
    "クリップボードのデータを持つ他のプログラムが応答しません。貼り付けできません。"};
inline const Message kPasteForeignCharacters{
    "貼り付ける文字にこのシステムで扱えない文字（絵文字や制御文字など）があります。貼り付けできません。"};
inline const Message kCutRowInOtherItem{"切り取った行は別の項目にあります。その項目を表示してから元に戻してください。"};
inline const Message kCalcTooWide{"計算結果の桁数が欄の幅を越えています。入力できません。"};
// 部分転送 onto a row the calculation writes (%1 its class's name, 小計 say).
inline const Message kNoPartialTransfer{
    "この行は%1の行なので部分転送できません。部分転送する行にカーソルを移動してください。"};

// Edit, row and item commands.
inline const Message kUndoOtherFile{"コピー・移動元のファイルにカーソルがない場合はもとに戻りません。。"};
inline const Message kNothingToUndo{"元に戻せる操作がありません。"};
inline const Message kConvertedPrice{"行を指定して単価変換された単価なので要注意"};
inline const Message kItemNumberTooLarge{"入力された数値が大きすぎます。再入力してください。"};
inline const Message kAddNewItem{"新しい項目を追加します。よろしいですか？"};
inline const Message kInsertItem{"項目の挿入を行います。復活できません。よろしいですか？"};
inline const Message kDeleteItem{"項目の削除を行います。復活できません。よろしいですか？"};
inline const Message kGyouCopyPrompt{
    "行単位でデーターをコピー・移動します。開始行は品名、規格を左クリックして終了行も左クリックしてください"};
inline const Message kPastePrompt{
    "コピー・移動したい場所にカーソルを移動して張り付けを押してください。実行した場合、元に戻す操作で１回のみ元に作業前に"
    "戻ります。（別ファイルで作業していない場合）"};
inline const Message kRangeReversed{"開始行が終了行より大きすぎます。再入力してください。"};
inline const Message kRangePastItem{"終了行が項目の行数を超えています。再入力してください。"};
inline const Message kSummarySkipped[4] = {
    Message{"記号に項目番号が入ってないか、作成した項目の１行目の分類が細目でないものは表示されませんので確認してください"},
    Message{"記号に項目番号が入ってないか、作成した項目の１行目の分類が小項目でないものは表示されませんので確認してください"},
    Message{"記号に項目番号が入ってないか、作成した項目の１行目の分類が中項目でないものは表示されませんので確認してください"},
    Message{"記号に項目番号が入ってないか、作成した項目の１行目の分類が大項目でないものは表示されませんので確認してください"}};

// Grid input and the grid's small commands.
inline const Message kEnterInDetailComposite{"常時複合単価表示になっています。詳細で入力してください。"};
inline const Message kEnterInDetailMaterials{"複数の材料が登録されています。詳細で入力してください。"};
inline const Message kConvertedPriceCleared{
    "行を指定して単価変換機能で作成された単価なので元の単価をクリアします。新規に単価変換してください。"};
inline const Message kScreenFontQuestion{
    "文字表示の大きさを変更するにはＭＳゴシックのフォントサイズを選択してください。ディフォルトサイズにもどすにはいいえを選択してください\t"};
inline const Message kScreenFontLater{"このウィンドを終了後、画面表示が変更されます。"};

}  // namespace dov::msg
