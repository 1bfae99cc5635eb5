// The texts of the settings dialogs, in one catalogue.
#pragma once

#include "platform/framework_messages.h"
#include "platform/message.h"

namespace dov::settingsmsg {

// The labour-rate list editor.
inline const Message kNothingThere{"その位置には変更するものがありません。"};
inline const Message kNothingToSelect{"その位置は選択変更するものがありません。"};
inline const Message kNeedEstimate{"職種を入力するには内訳作成ウィンドウを表示したまま行ってください。"};
inline const Message kCannotCreateLabourFile{"デフォルトでファイルが存在しません設定しなおしてください。"};
inline const Message kNoMasterToConvert{
    "マスターファイルが表示されていないため複合労務単価を変換できません。マスターファイルを呼び出してから登録処理してください。"};
// After the list is stored: the open estimates (and the open master) already
// compute with it; only their files still hold the old figures.
inline const Message kLabourRatesApplied{
    "労務単価を登録しました。開いている内訳書とマスターファイルは新しい労務単価で計算し直しました。変更を残すにはそれぞれ上書き保存してください。"};
inline const Message kLabourRatesAppliedNoMaster{
    "労務単価を登録しました。開いている内訳書は新しい労務単価で計算し直しました。変更を残すには上書き保存してください。"};
inline const Message kListFull{"職種は100行まで登録できます。これ以上は追加できません。"};

// Every settings file write.
inline const Message kCannotCreate{"ファイルが作成できません。"};
// A settings file there that is refused as it is (not a file, too large).
inline const Message kCannotRead{"ファイルが読み込めません。"};
// The settings dialogs work on the current estimate; without one they store nothing.
inline const Message kNoEstimateForSettings{"内訳作成ウィンドウが開かれていないため設定できません。"};

// 演算分類の設定.
inline const Message kPadded{"４桁未満のため%1に変更しました。"};

// The calculation-mode switch.
inline const Message kCannotUndo{"実行すると元には戻りません。"};
inline const Message kToComposite{
    "内訳作成が複合単価計算モードに設定されました。このモードで作成した内訳は付属品、雑材、労務費は必要ありませんので削除します。"};
inline const Message kToLabour{
    "内訳作成が労務費計上モードに設定されました。このモードで作成した内訳は付属品、雑材、労務費を入力する必要があります。マスターファイルの計算分類の２行目を追加入力します。内訳書の計が細目計・小計分類の場合有効です。"};
inline const Message kAlreadyLabour{"労務費計上積算モードに設定されています。"};
inline const Message kAlreadyComposite{"複合単価積算モード設定されています。"};

// The labour-factor tables and commands.
inline const Message kTableFull{"歩掛表は9999行まで登録できます。これ以上は追加できません。"};
// A table file larger than those 9,999 lines, as it opens (the path and the reason follow).
inline const Message kTableTooLarge{"歩掛表は9999行まで登録できます。このファイルはそれより大きいため読み込めません。"};
inline const Message kTableMissing{"%1ファイルが存在しません。新しくファイルを作成しますか？"};
inline const Message kFactorNotSent{
    "歩掛けが正常に送れませんでした。再入力して歩掛追加ボタンを押して歩掛修正に歩掛けを表示して送ってください。"};
inline const Message kNoMiscRate{"雑材に数値がありません。入力してください。"};
inline const Message kDeleteOtherRates{"その他労務費掛け率を消去します。実行すると元には戻りません。よろしいですか？"};

// 表紙作成.
inline const Message kNoEstimateForCover{
    "最後に開いた内訳作成ウィンドウを破棄したため表紙が作成できません。現在編集中のウィンドウを保存して再呼び出ししてください。"};

// The settings-file choices and switches.
inline const Message kCreateChosenFile{"%1ファイルが存在しません。新しくファイルを作成しますか？"};
inline const Message kChooseAnother{"%1ファイルが存在しません。他のファイルを選択してください。"};
// A file holding more than its record: the settings dialogs would write it back cut.
inline const Message& kTooLargeToChoose = afxmsg::kTooLargeToUse;
// A file there that its editor could not read back (no regular file, unreadable):
// never written over; the user names another (the path and the reason follow).
inline const Message kUnreadNotWritten{"ファイルが読み込めないため上書きできません。他のファイル名を指定してください。"};
// A file of the estimate's that the estimate could not read (or never reached)
// and that cannot be read now either: its editor has nothing read to start from
// and writes nothing (the path and the reason follow).
inline const Message kUnreadNotEdited{
    "ファイルが読み込めないため設定できません。ファイルを直すか他のファイルを選択してください。"};
// A file in force whose bytes changed since its editor (or the estimate) read it.
inline const Message kChangedSinceRead{
    "%1ファイルは読み込んだ後に変更されています。上書きするとその変更は失われます。上書きしますか？"};
inline const Message kSwitchCoverForm{"%1ファイルに一時的に変更します。アプリケーション終了時には元に戻ります。"};

}  // namespace dov::settingsmsg
