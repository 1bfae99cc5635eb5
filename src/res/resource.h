// Resource and command ids of the program's own menus, bars, dialogs and strings.
#pragma once

namespace dov {

// Menus, document strings and bars.
constexpr int IDR_MAINFRAME = 128;      // main menu, title string, standard toolbar, accelerators
constexpr int IDR_DOVGRID = 129;        // estimate grid alone
constexpr int IDR_DOVTREE = 130;        // estimate tree alone
constexpr int IDR_DOVSPLIT = 141;       // estimate split frame
constexpr int IDR_MSTTREE = 137;
constexpr int IDR_MSTGRID = 138;
constexpr int IDR_MSTSPLIT = 140;
constexpr int IDR_TOTALGRID = 139;
constexpr int IDR_TOTALTREE = 143;
constexpr int IDR_TOTALSPLIT = 142;
constexpr int IDR_EDITBAR = 166;        // the editing toolbar
constexpr int IDD_ABOUTBOX = 100;

// Strings.
constexpr int IDS_APP_NAME = 57344;     // the profile's application key
constexpr int IDS_IDLEMESSAGE = 57345;  // "ﾚﾃﾞｨ"

// Status bar indicators written by the grid views.
constexpr int ID_INDICATOR_ROUMU = 59143;
constexpr int ID_INDICATOR_CALCMODE = 59144;
constexpr int ID_INDICATOR_ROUNDING = 59145;
constexpr int ID_INDICATOR_ROUMUFILE = 59146;

// The shell's own commands.
constexpr int ID_COVER_CREATE = 32774;        // 表紙作成
constexpr int ID_ADRESS = 32779;              // 相手先登録、印刷
constexpr int ID_MASTER_FILE_OPEN = 32796;    // マスターファイル呼び出し
constexpr int ID_MASTER_TRANSFER = 32800;     // 転送 (master windows)
constexpr int ID_FILE_NEW_MENU = 32807;       // 新規作成 of menu 128
constexpr int ID_COVER_FORM_SETTING = 32809;  // 表紙ﾌｫｰﾑ設定
constexpr int ID_SYUUKEI_MODE = 32814;        // 集計モードに切替
constexpr int ID_MASTER_FILE_CHANGE = 32852;  // ﾏｽﾀｰﾌｧｲﾙ切替
constexpr int ID_MASTER_PART_TRANSFER = 32878;  // 部分転送 (master windows)
constexpr int ID_EXCEL_OUTPUT = 32893;
constexpr int ID_PRICE_TABLE_EXCEL_OUTPUT = 32894;

}  // namespace dov
