/*
 * Holds the program's menus, toolbars, accelerators, status-bar indicators and string resources as
 * static tables, each map built once on its first lookup and kept for the whole run. Captions are
 * stored as UTF-8 literals and converted with Cp only when a caller asks, so the pointers and
 * spans handed out point into the tables themselves. The document windows' menus share builders:
 * the file and edit popups wrap each window's own entries in a common frame, and DocumentMenu
 * appends the same view, window and help popups to every bar. A lookup by an id with no entry
 * gives nullptr or an empty string.
 */
#include "res/tables.h"

#include <map>

#include "platform/command_ids.h"
#include "platform/message.h"
#include "platform/window.h"
#include "res/resource.h"

namespace dov {

// A separator has no caption and gets an empty string, so Cp is never handed nullptr.
std::string MenuItem::Caption() const { return utf8 ? Cp(utf8) : std::string(); }
std::string ToolButton::Caption() const { return utf8 ? Cp(utf8) : std::string(); }

namespace {

// With a null caption and id 0, IsSeparator holds and IsPopup does not, so Collect skips this
// entry.
const MenuItem kSep{nullptr, 0, {}};
// A single entry carrying the first recent-file command id, shared by the main menu and the
// document file menus.
const char kRecentFiles[] = "最新のﾌｧｲﾙ";

// The frame's bar when no document is open: five popups, whose 新規作成 sends ID_FILE_NEW_MENU rather
// than the documents' ID_FILE_NEW.
Menu MainMenu() {
  return {IDR_MAINFRAME,
          {
              {"ﾌｧｲﾙ(&F)",
               0,
               {{"新規作成(&N)", ID_FILE_NEW_MENU, {}},
                {"開く(&O)...", ID_FILE_OPEN, {}},
                kSep,
                {"ﾌﾟﾘﾝﾀの設定(&R)...", ID_FILE_PRINT_SETUP, {}},
                kSep,
                {kRecentFiles, ID_FILE_MRU_FILE1, {}},
                kSep,
                {"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT, {}}}},
              {"編集(&E)",
               0,
               {{"元に戻す(&U)", ID_EDIT_UNDO, {}},
                kSep,
                {"切り取り(&T)", ID_EDIT_CUT, {}},
                {"ｺﾋﾟｰ(&C)", ID_EDIT_COPY, {}},
                {"貼り付け(&P)", ID_EDIT_PASTE, {}}}},
              {"MENU",
               0,
               {{"マスターファイル呼び出し", ID_MASTER_FILE_OPEN, {}},
                {"ﾏｽﾀｰﾌｧｲﾙ切替", ID_MASTER_FILE_CHANGE, {}},
                kSep,
                {"集計モードに切替", ID_SYUUKEI_MODE, {}},
                kSep,
                {"相手先登録、印刷", ID_ADRESS, {}}}},
              {"表示(&V)", 0, {{"ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR, {}}, {"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR, {}}}},
              {"ﾍﾙﾌﾟ(&H)", 0, {{"ﾊﾞｰｼﾞｮﾝ情報(dov)(&A)...", ID_APP_ABOUT, {}}}},
          }};
}

// The document windows' ﾌｧｲﾙ menu: the common opening and close around each
// window's own items.
MenuItem DocumentFileMenu(std::vector<MenuItem> own) {
  // The common file commands and a separator come first, and `own` is copied in right after them.
  std::vector<MenuItem> file{{"新規作成", ID_FILE_NEW, {}},
                             {"開く", ID_FILE_OPEN, {}},
                             {"閉じる", ID_FILE_CLOSE, {}},
                             {"上書き保存", ID_FILE_SAVE, {}},
                             {"名前を付けて保存", ID_FILE_SAVE_AS, {}},
                             kSep,
                             {"印刷", ID_FILE_PRINT, {}},
                             {"印刷ﾌﾟﾚﾋﾞｭｰ", ID_FILE_PRINT_PREVIEW, {}},
                             {"ﾌﾟﾘﾝﾀの設定", ID_FILE_PRINT_SETUP, {}},
                             kSep};
  file.insert(file.end(), own.begin(), own.end());
  // After `own` come a separator, the recent-file entry, another separator and exit.
  file.insert(file.end(), {kSep, {kRecentFiles, ID_FILE_MRU_FILE1, {}}, kSep, {"ｱﾌﾟﾘｹｰｼｮﾝの終了", ID_APP_EXIT, {}}});
  return {"ﾌｧｲﾙ(&F)", 0, std::move(file)};
}

// The document windows' 編集 menu: clipboard and row editing, then each
// window's own items.
MenuItem DocumentEditMenu(std::vector<MenuItem> own) {
  // The numeric ids are the editing commands shared with toolbar 166 and the prompts in Strings;
  // for example, 32786 is 行挿入 in all three places.
  std::vector<MenuItem> edit{{"元に戻す", ID_EDIT_UNDO, {}},
                             kSep,
                             {"切り取り", ID_EDIT_CUT, {}},
                             {"ｺﾋﾟｰ", ID_EDIT_COPY, {}},
                             {"貼り付け", ID_EDIT_PASTE, {}},
                             kSep,
                             {"項目挿入", 32788, {}},
                             {"項目削除", 32789, {}},
                             {"行複写", 32794, {}},
                             {"行挿入", 32786, {}},
                             {"行削除", 32787, {}},
                             kSep,
                             {"項目移動", 32793, {}},
                             {"詳細表示", 32813, {}}};
  // `own` follows 詳細表示 directly, so a caller that wants a gap starts its list with kSep, as
  // MasterMenu does.
  edit.insert(edit.end(), own.begin(), own.end());
  return {"編集(&E)", 0, std::move(edit)};
}

// The 表示, ｳｨﾝﾄﾞｳ and ﾍﾙﾌﾟ menus every document window ends with.
void AppendDocumentTail(std::vector<MenuItem>& bar) {
  // Every document bar ends with these three popups in this order; the two font items appear only
  // here and not on the main menu.
  bar.push_back({"表示(&V)",
                 0,
                 {{"ﾂｰﾙ ﾊﾞｰ", ID_VIEW_TOOLBAR, {}},
                  {"ｽﾃｰﾀｽ ﾊﾞｰ", ID_VIEW_STATUS_BAR, {}},
                  {"印刷フォント指定", 32775, {}},
                  {"画面フォントサイズ指定", 32868, {}}}});
  bar.push_back({"ｳｨﾝﾄﾞｳ(&W)",
                 0,
                 {{"新しいｳｨﾝﾄﾞｳを開く", ID_WINDOW_NEW, {}},
                  {"重ねて表示", ID_WINDOW_CASCADE, {}},
                  {"並べて表示", ID_WINDOW_TILE_HORZ, {}},
                  {"ｱｲｺﾝの整列", ID_WINDOW_ARRANGE, {}}}});
  bar.push_back({"ﾍﾙﾌﾟ(&H)", 0, {{"ﾊﾞｰｼﾞｮﾝ情報(dov) (&A)...", ID_APP_ABOUT, {}}}});
}

// `bar` is taken by value, so the tail is appended to the caller's own list.
Menu DocumentMenu(int id, std::vector<MenuItem> bar) {
  AppendDocumentTail(bar);
  return {id, std::move(bar)};
}

// Menu 141; 130 drops the two EXCEL items, 129 also sends 32809 from 表紙作成.
Menu EstimateMenu(int id, bool excel, int coverCommand) {
  // Each EXCEL entry sits right after its text-file counterpart, so dropping the EXCEL entries
  // leaves the others in the same order.
  std::vector<MenuItem> file{{"CSVﾌｧｲﾙ読込", 32877, {}},
                             {"単価入替", 32880, {}},
                             kSep,
                             {"テキストファイル出力", 32808, {}}};
  if (excel) file.push_back({"EXCEL出力", ID_EXCEL_OUTPUT, {}});
  file.push_back({"単価表テキストファイル出力", 32848, {}});
  if (excel) file.push_back({"単価表EXCEL出力", ID_PRICE_TABLE_EXCEL_OUTPUT, {}});
  file.push_back({"送信", ID_FILE_SEND_MAIL, {}});

  // Bar order is ﾌｧｲﾙ, 編集, メニュー, two commands placed straight on the bar (their ids are non-zero,
  // so they are not popups), ﾏｽﾀｰﾌｧｲﾙ, 表紙 and 設定, then the common tail. For menu 129, 表紙作成 sends
  // the same command as 設定's 表紙ﾌｫｰﾑ設定.
  return DocumentMenu(
      id,
      {
          DocumentFileMenu(std::move(file)),
          DocumentEditMenu({{"細・項目作成", 32847, {}}, {"合計入力", 32866, {}}}),
          {"メニュー",
           0,
           {{"相手先登録、印刷", ID_ADRESS, {}},
            kSep,
            {"集計呼出", ID_SYUUKEI_MODE, {}},
            kSep,
            {"行を選択して単価変換", 32889, {}},
            {"単価ｺﾋﾟｰ", 32811, {}},
            {"数量変換", 32821, {}},
            {"撤去歩掛等に変換", 32865, {}},
            kSep,
            {"歩掛け～備考2削除", 32881, {}},
            {"その他労務費削除", 32841, {}},
            {"備考２削除", 32850, {}},
            {"常時複合単価表示", 32851, {}},
            kSep,
            {"内訳書に単価表NO記入", 32855, {}},
            kSep,
            {"労務費計上様式に変更", 32857, {}},
            {"複合単価様式に変更", 32858, {}},
            kSep,
            {"盤労務費計算", 32837, {}},
            {"制御盤労務計算", 32839, {}},
            {"配線器具労務計算", 32840, {}},
            {"照明器具労務計算", 32859, {}},
            {"改修労務費に変換", 32902, {}}}},
          {"新項目追加", 32871, {}},
          {"項目名登録", 32872, {}},
          {"ﾏｽﾀｰﾌｧｲﾙ", 0, {{"ﾏｽﾀｰﾌｧｲﾙ呼出", ID_MASTER_FILE_OPEN, {}}, {"ﾏｽﾀｰﾌｧｲﾙ切替", ID_MASTER_FILE_CHANGE, {}}}},
          {"表紙", 0, {{"表紙作成", coverCommand, {}}, {"表紙ﾌｫｰﾑ切替", 32854, {}}}},
          {"設定",
           0,
           {{"演算分類設定", 32802, {}},
            kSep,
            {"桁の丸め", 32803, {}},
            {"複合単価丸め設定", 32804, {}},
            {"複合労務単価設定", 32801, {}},
            kSep,
            {"複合単価か労務費計上して積算を選択", 32805, {}},
            kSep,
            {"表紙ﾌｫｰﾑ設定", ID_COVER_FORM_SETTING, {}},
            {"ﾍｯﾀｰ設定", 32810, {}},
            kSep,
            {"表紙ﾌｫｰﾑﾌｧｲﾙ選択", 32817, {}},
            {"ﾍｯﾀﾞｰﾌｧｲﾙ選択", 32818, {}},
            {"設定ﾌｧｲﾙ選択", 32819, {}},
            {"労務単価ﾌｧｲﾙ選択", 32820, {}},
            {"相手先ﾌｧｲﾙ選択", 32842, {}},
            {"盤労務ﾌｧｲﾙ選択", 32843, {}},
            {"制御労務ﾌｧｲﾙ選択", 32844, {}},
            {"配線労務ﾌｧｲﾙ選択", 32845, {}},
            {"照明労務ﾌｧｲﾙ選択", 32860, {}},
            {"宛先印刷設定ﾌｧｲﾙ選択", 32856, {}}}},
      });
}

// Menus 140 (master split frame), 137 (tree alone) and 138 (grid alone, whose
// 単価変換削除 reads 単価変換、削除): the master window's own commands.
Menu MasterMenu(int id, const char* tankaHenkan) {
  // 32800 and 32878 are the values of ID_MASTER_TRANSFER and ID_MASTER_PART_TRANSFER written out.
  // The leading kSep in the edit extras sets them apart from 詳細表示, and only the first メニュー item's
  // caption differs among the three master menus.
  return DocumentMenu(
      id,
      {
          DocumentFileMenu({{"CSVﾌｧｲﾙ読込", 32879, {}}, {"送信", ID_FILE_SEND_MAIL, {}}}),
          DocumentEditMenu({kSep, {"転送", 32800, {}}, {"部分転送", 32878, {}}}),
          {"メニュー",
           0,
           {{tankaHenkan, 32812, {}},
            {"その他を変換", 32876, {}},
            kSep,
            {"行を選択して単価変換", 32889, {}},
            {"単価ｺﾋﾟｰ", 32811, {}},
            kSep,
            {"備考２削除", 32850, {}},
            {"備考２一括削除", 32875, {}},
            kSep,
            {"盤労務費計算", 32837, {}},
            {"制御盤労務計算", 32839, {}},
            {"配線器具労務計算", 32840, {}},
            {"照明器具労務計算", 32859, {}}}},
          {"新分類追加", 32870, {}},
          {"分類名登録", 32873, {}},
          {"ﾏｽﾀｰﾌｧｲﾙ切替", ID_MASTER_FILE_CHANGE, {}},
      });
}

// Menus 139, 142 and 143 of the totals windows; those that hold a grid also
// export to Excel.
Menu TotalsMenu(int id, bool excel) {
  // Menus 139 and 142 pass excel as true and 143 passes false; the edit popup gets no extras, so
  // it ends at 詳細表示.
  std::vector<MenuItem> file{{"積算ﾌｧｲﾙを変換", 32815, {}}, {"テキストファイル出力", 32808, {}}};
  if (excel) file.push_back({"EXCEL出力", ID_EXCEL_OUTPUT, {}});
  return DocumentMenu(
      id,
      {
          DocumentFileMenu(std::move(file)),
          DocumentEditMenu({}),
          {"分類名登録", 32873, {}},
      });
}

// A function-local static builds the map on the first call, and later calls return that same map,
// so FindMenu's pointers stay valid for the run. It holds ten menus: the main one plus three each
// for the estimate, master and totals windows.
const std::map<int, Menu>& Menus() {
  static const std::map<int, Menu> menus{
      {IDR_MAINFRAME, MainMenu()},
      {IDR_DOVSPLIT, EstimateMenu(IDR_DOVSPLIT, true, ID_COVER_CREATE)},
      {IDR_DOVTREE, EstimateMenu(IDR_DOVTREE, false, ID_COVER_CREATE)},
      {IDR_DOVGRID, EstimateMenu(IDR_DOVGRID, false, ID_COVER_FORM_SETTING)},
      {IDR_MSTSPLIT, MasterMenu(IDR_MSTSPLIT, "単価変換削除")},
      {IDR_MSTTREE, MasterMenu(IDR_MSTTREE, "単価変換削除")},
      {IDR_MSTGRID, MasterMenu(IDR_MSTGRID, "単価変換、削除")},
      {IDR_TOTALGRID, TotalsMenu(IDR_TOTALGRID, true)},
      {IDR_TOTALSPLIT, TotalsMenu(IDR_TOTALSPLIT, true)},
      {IDR_TOTALTREE, TotalsMenu(IDR_TOTALTREE, false)},
  };
  return menus;
}

// Walks depth first in display order, descending into popups without emitting their own id 0,
// skipping separators and including commands placed straight on the bar. Repeated ids are kept.
// For MainMenu's ﾌｧｲﾙ popup it appends ID_FILE_NEW_MENU, ID_FILE_OPEN, ID_FILE_PRINT_SETUP,
// ID_FILE_MRU_FILE1 and ID_APP_EXIT.
void Collect(const std::vector<MenuItem>& items, std::vector<int>& out) {
  for (const MenuItem& m : items) {
    if (m.IsPopup()) {
      Collect(m.items, out);
    } else if (!m.IsSeparator()) {
      out.push_back(m.id);
    }
  }
}

// The face text colours used by the editing toolbar.
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kGreen = Rgb(0, 128, 0);

// Toolbar 128 shows images with tool tips on 27-by-23 buttons, while toolbar 166 draws its words
// on 82-by-20 faces and marks some commands in blue or green. An entry with id 0 and no text is a
// separator, and its Caption is empty.
const std::map<int, ToolBar>& ToolBars() {
  static const std::map<int, ToolBar> bars{
      {IDR_MAINFRAME,
       {IDR_MAINFRAME,
        27,
        23,
        false,
        {{ID_FILE_NEW, "新規作成", kBlack},
         {ID_FILE_OPEN, "開く", kBlack},
         {ID_FILE_SAVE, "上書き保存", kBlack},
         {0, nullptr, kBlack},
         {ID_EDIT_CUT, "切り取り", kBlack},
         {ID_EDIT_COPY, "ｺﾋﾟｰ", kBlack},
         {ID_EDIT_PASTE, "貼り付け", kBlack},
         {0, nullptr, kBlack},
         {ID_FILE_PRINT, "印刷", kBlack},
         {ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ", kBlack},
         {ID_EDIT_UNDO, "元に戻す", kBlack},
         {ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報", kBlack}}}},
      {IDR_EDITBAR,
       {IDR_EDITBAR,
        82,
        20,
        true,
        {{32793, "項目移動", kBlack},
         {32794, "行複写移動", kBlue},
         {32786, "行挿入", kBlack},
         {32787, "行削除", kBlack},
         {0, nullptr, kBlack},
         {32788, "項目挿入", kBlack},
         {32789, "項目削除", kBlack},
         {32871, "新項目作成", kBlue},
         {ID_MASTER_TRANSFER, "内訳に送る", kBlue},
         {ID_MASTER_PART_TRANSFER, "部分転送", kBlack},
         {0, nullptr, kBlack},
         {32813, "詳細表示", kBlack},
         {32847, "項目集計", kBlue},
         {0, nullptr, kBlack},
         {ID_COVER_CREATE, "表紙作成", kBlack},
         {32837, "分電盤歩掛", kGreen},
         {32839, "制御盤歩掛", kGreen},
         {32840, "配線器具歩", kGreen},
         {32859, "照明歩掛", kGreen},
         {32866, "合計計算", kBlack},
         {32865, "撤去に変換", kBlue}}}},
  };
  return bars;
}

// Ctrl with a letter, plus the Alt+Backspace, Shift+Delete, Ctrl+Insert and Shift+Insert forms for
// undo, cut, copy and paste; modifier 0 means the key is pressed alone, as with F6 for the next
// pane.
const Accelerator kAccelerators[] = {
    {kAccelControl, 'N', ID_FILE_NEW},
    {kAccelControl, 'O', ID_FILE_OPEN},
    {kAccelControl, 'S', ID_FILE_SAVE},
    {kAccelControl, 'P', ID_FILE_PRINT},
    {kAccelControl, 'Z', ID_EDIT_UNDO},
    {kAccelAlt, VK_BACK, ID_EDIT_UNDO},
    {kAccelControl, 'X', ID_EDIT_CUT},
    {kAccelShift, VK_DELETE, ID_EDIT_CUT},
    {kAccelControl, 'C', ID_EDIT_COPY},
    {kAccelControl, VK_INSERT, ID_EDIT_COPY},
    {kAccelControl, 'V', ID_EDIT_PASTE},
    {kAccelShift, VK_INSERT, ID_EDIT_PASTE},
    {0, VK_F6, ID_NEXT_PANE},
    {kAccelShift, VK_F6, ID_PREV_PANE},
};

// In status-bar order: a separator entry, then the four indicators the grid views write, then
// kana, caps, num and scroll, whose texts come from Strings.
const IndicatorSpec kIndicators[] = {
    {ID_SEPARATOR, 0},          {ID_INDICATOR_ROUMU, 15},   {ID_INDICATOR_ROUMUFILE, 20},
    {ID_INDICATOR_CALCMODE, 11}, {ID_INDICATOR_ROUNDING, 16}, {ID_INDICATOR_KANA, 0},
    {ID_INDICATOR_CAPS, 0},     {ID_INDICATOR_NUM, 0},      {ID_INDICATOR_SCRL, 0},
};

// Each document string holds seven fields split by \n, the first one empty: names, a file filter,
// an extension and type names. The three views of each document kind share one text.
const std::map<int, const char*>& Strings() {
  static const std::map<int, const char*> strings{
      {IDR_MAINFRAME, "duzedavada"},
      {IDS_APP_NAME, "dov"},
      {IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
      {IDR_DOVGRID, "\n内訳書\n内訳書\nDov Files (*.dov)\n.DOV\nDov.Document\nDov Document"},
      {IDR_DOVTREE, "\n内訳書\n内訳書\nDov Files (*.dov)\n.DOV\nDov.Document\nDov Document"},
      {IDR_DOVSPLIT, "\n内訳書\n内訳書\nDov Files (*.dov)\n.DOV\nDov.Document\nDov Document"},
      {IDR_MSTTREE, "\nマスター\nマスター\nMst Files (*.mst)\n.MST\nMst.Document\nMst Document"},
      {IDR_MSTGRID, "\nマスター\nマスター\nMst Files (*.mst)\n.MST\nMst.Document\nMst Document"},
      {IDR_MSTSPLIT, "\nマスター\nマスター\nMst Files (*.mst)\n.MST\nMst.Document\nMst Document"},
      {IDR_TOTALGRID, "\n集計\n集計\nTotal Files (*.ttl)\n.TTL\n.Total.Document\nTotal Document"},
      {IDR_TOTALSPLIT, "\n集計\n集計\nTotal Files (*.ttl)\n.TTL\n.Total.Document\nTotal Document"},
      {IDR_TOTALTREE, "\n集計\n集計\nTotal Files (*.ttl)\n.TTL\n.Total.Document\nTotal Document"},
      {ID_INDICATOR_KANA, "ｶﾅ"},
      {ID_INDICATOR_CAPS, "CAP"},
      {ID_INDICATOR_NUM, "NUM"},
      {ID_INDICATOR_SCRL, "SCRL"},
      // Status-bar prompts of the commands, by command id.
      {32774, "内訳の表紙を作成します。"},
      {32786, "編集中の行を１行下にずらし新たな行を挿入します"},
      {32787, "編集中の行を削除し以降の行を繰り上げます"},
      {32788, "編集中の項目を１行下にずらし新たな項目を挿入します"},
      {32789, "編集中の項目を削除し以降の項目を繰り上げます"},
      {32793, "現在編集中の項目を終了して別の項目に移動します"},
      {32794, "指定した行を他の場所に複写します"},
      {32800, "マスターファイルから編集用ファイルに歩掛等のデーターを送ります。"},
      {32801, "複合単価労務費を設定します。"},
      {32809, "表紙フォームを設定します"},
      {32810, "ﾍｯﾀｰ､ﾌｯﾀｰを設定します"},
      {32811, "単価を行指定してコピーします。"},
      {32817, "印刷にあわせて表紙ﾌｫｰﾑを選択します。"},
      {32818, "印刷にあわせてﾍｯﾀﾞｰを選択します。"},
      {32819, "設定ﾌｧｲﾙを選択します。"},
      {32820, "労務単価ﾌｧｲﾙを選択します。"},
      {32837, "盤の労務費を計算します。"},
      {32839, "制御盤の労務費を計算します。"},
      {32840, "配線器具の労務費を計算します。"},
      {32848, "指定したファイルを複合単価表テキストファイルに変換します"},
      {32850, "マスターのデータから備考２と詳細データの備考を削除します。"},
      {32852, "マスターファイルを切替えて表示します。"},
      {32854, "表紙ﾌｫｰﾑを1回だけ切替えます。"},
      {32859, "照明器具の労務費を計算します。"},
      {32866, "合計行を追加します。"},
      {32868, "画面表示フォントサイズを指定します。"},
      {32870, "最終分類に新分類を追加します"},
      {32871, "項目の最後に新項目を追加します"},
      {32872, "左側のカラムに新項目名を追加します"},
      {32873, "左側のカラムに分類名を登録します"},
      {32877, "表計算等で出力したCSVﾌｧｲﾙを読み込みます。"},
      {32878, "マスターより品名、規格、単価以外を転送します。"},
      {32879, "表計算等で出力したCSVﾌｧｲﾙを読み込みます。"},
      {32880, "現在使用中のマスターファイルの単価に変換します。"},
      {32893, "EXCEL出力"},
  };
  return strings;
}

}  // namespace

// Returns a pointer into the static map, or nullptr for an id not listed there.
const Menu* FindMenu(int id) {
  auto it = Menus().find(id);
  return it == Menus().end() ? nullptr : &it->second;
}

// Builds a fresh vector on each call, filled by Collect in menu order.
std::vector<int> MenuCommands(const Menu& menu) {
  std::vector<int> out;
  Collect(menu.items, out);
  return out;
}

// The same lookup as FindMenu, over the two toolbars.
const ToolBar* FindToolBar(int id) {
  auto it = ToolBars().find(id);
  return it == ToolBars().end() ? nullptr : &it->second;
}

// The span views the static array, so it stays valid for the whole run.
std::span<const Accelerator> MainAccelerators() { return kAccelerators; }

std::span<const IndicatorSpec> MainIndicators() { return kIndicators; }

// Converts on every call; an id with no entry gives an empty string instead of converting nullptr.
std::string LoadString(int id) {
  auto it = Strings().find(id);
  return it == Strings().end() ? std::string() : Cp(it->second);
}

}  // namespace dov
