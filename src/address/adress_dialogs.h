// The address book dialog (相手先登録、宛先印刷), the envelope layout editor
// (宛先印刷フォーム設定) and the envelope printing dialog (封筒に印刷).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "address/adress_records.h"
#include "platform/dialog.h"
#include "platform/file_stamp.h"

namespace dov {

namespace adress_ids {
constexpr int IDD_ADRESS = 135;
constexpr int IDD_FPRINT = 186;
constexpr int IDD_ADRESS_PRINT = 194;

// Address book.
constexpr int IDC_ADRESS_LIST = 1003;
constexpr int IDC_NUMBER = 1109;
constexpr int IDC_NAME = 1291;
constexpr int IDC_ADDRESS1 = 1292;
constexpr int IDC_NAME2 = 1293;
constexpr int IDC_ADDRESS2 = 1294;
constexpr int IDC_POSTAL = 1295;
constexpr int IDC_PHONE = 1296;
constexpr int IDC_FAX = 1297;
constexpr int IDC_ADD = 1029;
constexpr int IDC_DELETE = 1030;
constexpr int IDC_CORRECT = 1031;
constexpr int IDC_SEND_TO_COVER = 1032;
constexpr int IDC_INSERT = 1033;
constexpr int IDC_ENVELOPE_PRINT = 1257;
constexpr int IDC_PRINT_SETTINGS = 1258;
// The eight edit fields in record order.
constexpr std::array<int, 8> kFieldIds{IDC_NUMBER, IDC_NAME, IDC_ADDRESS1, IDC_NAME2,
                                       IDC_ADDRESS2, IDC_POSTAL, IDC_PHONE, IDC_FAX};
constexpr std::array<int, 8> kFieldLimits{4, 40, 40, 40, 40, 8, 12, 12};

// Layout editor: per item 1..11 the X, Y, ﾌｫﾝﾄ edits and the 縦書 check box.
struct ItemControls {
  int x, y, size, vertical;
};
constexpr std::array<ItemControls, 11> kItemControls{{{1270, 1271, 1272, 1260},
                                                      {1267, 1268, 1269, 1259},
                                                      {1296, 1297, 1298, 1292},
                                                      {1293, 1294, 1295, 1291},
                                                      {1264, 1265, 1266, 1258},
                                                      {1279, 1280, 1281, 1263},
                                                      {1276, 1277, 1278, 1262},
                                                      {1301, 1302, 1303, 1300},
                                                      {1304, 1305, 1306, 1299},
                                                      {1273, 1274, 1275, 1261},
                                                      {1286, 1287, 1288, 1285}}};
constexpr int IDC_FP_HONORIFIC = 1290;
constexpr int IDC_FP_COMMENT = 1289;
constexpr int IDC_FP_POSTAL = 1282;
constexpr int IDC_FP_ADDRESS1 = 1283;
constexpr int IDC_FP_COMPANY1 = 1284;
constexpr int IDC_FP_ADDRESS2 = 1307;
constexpr int IDC_FP_COMPANY2 = 1308;

// Envelope printing.
constexpr int IDC_EP_TO_POSTAL = 1285;
constexpr int IDC_EP_TO_NAME1 = 1286;
constexpr int IDC_EP_TO_ADDRESS1 = 1287;
constexpr int IDC_EP_COMMENT = 1288;
constexpr int IDC_EP_TO_NAME2 = 1289;
constexpr int IDC_EP_TO_ADDRESS2 = 1290;
constexpr int IDC_EP_FROM_ADDRESS2 = 1291;
constexpr int IDC_EP_FROM_COMPANY2 = 1292;
constexpr int IDC_EP_FROM_POSTAL = 1282;
constexpr int IDC_EP_FROM_COMPANY1 = 1298;
constexpr int IDC_EP_FROM_ADDRESS1 = 1299;
constexpr int IDC_EP_PRINT_ADRESS = 1133;
constexpr int IDC_EP_PRINT_SENDER = 1134;
}  // namespace adress_ids

// The result of the address book when its addressee goes to the cover sheet.
constexpr int kAdressToCover = adress_ids::IDC_SEND_TO_COVER;

const DialogTemplate& AdressDialogTemplate();
const DialogTemplate& FprintDialogTemplate();
const DialogTemplate& AdressPrintDialogTemplate();

class CAdressDialog : public CDialog {
 public:
  CAdressDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;  // 保存

  void OnAdd();
  void OnCorrect();
  void OnDelete();
  void OnInsert();
  void OnSendToCover();
  void OnEnvelopePrint();
  void OnPrintSettings();
  void OnListDblClk();

  // The eight field values, kept equal to the controls (record order).
  AdressFields fields;
  // The addressee name (the 相手先 field) after the dialog ended with kAdressToCover.
  const std::string& Adressee() const { return fields[1]; }
  std::string adressPath;       // read when shown, used by 保存
  std::string printSetPath;     // the envelope layout, read by 印刷設定
  FileStamp adressRead;         // what was read of the book, for 保存

 private:
  bool RoomForOneMore();
  void ReadFields();
  void ClearFields();
  void Renumber(int from);
};

// Runs the address book for the cover sheet's 提出先呼出: true with the chosen
// addressee (at most 40 bytes, possibly empty) when the user pressed 表紙へ送る.
bool ChooseAdresseeForCover(std::string& adressee);

class CFprintDialog : public CDialog {
 public:
  CFprintDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;

  void ReadPrintSetFields();
  void WritePrintSetRecord();

  // The record: 386 bytes and room for one more terminator; the caller fills it
  // before the run and reads recordLength bytes after OK.
  std::string buffer = std::string(print_set::kLength, ' ') + '\0';
  int recordLength = print_set::kLength;
  PrintSetFields values;
};

class CAdressPrintDialog : public CDialog {
 public:
  CAdressPrintDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;

  void ReadPrintSet();
  void OnPrintAdress();  // 宛先印刷
  void OnPrintSender();  // 社名印刷

  // Recipient, given by the address book.
  std::string toName1, toAddress1, toName2, toAddress2, toPostal;
  std::string layoutPath;
  std::string buffer = std::string(print_set::kLength, ' ');
  EnvelopeLayout layout;
};

}  // namespace dov
