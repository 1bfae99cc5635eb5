// The typed layer the Excel exports call: one wrapper class per Excel object kind,
// each member one call (Excel's member, dispatch id and argument kinds kept), over
// the in-process workbook model. The layer adds no logic of its own; a call the
// workbook refuses throws COleDispatchException, which the export procedure
// catches inside its handler.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "output/excel/workbook_model.h"

namespace dov {

// What a dispatch pointer stands for: one object of the workbook model.
namespace excel {
enum class ObjectKind { kApplication, kWorkbooks, kWorkbook, kSheets, kWorksheet, kPageSetup, kRange, kFont, kBorders, kBorder };
struct DispatchObject {
  ObjectKind kind = ObjectKind::kApplication;
  std::shared_ptr<ApplicationModel> app;  // keeps the model alive
  std::shared_ptr<WorkbookModel> book;  // kept alive after Workbooks.Close
  // The sheet belongs to book.
  SheetModel* sheet = nullptr;
  CellRect rect;
  int borderIndex = 0;
};
}  // namespace excel
using LPDISPATCH = std::shared_ptr<excel::DispatchObject>;

// VARIANT types the exports use.
enum VarType : unsigned {
  VT_EMPTY = 0, VT_I2 = 2, VT_I4 = 3, VT_R8 = 5, VT_BSTR = 8, VT_DISPATCH = 9, VT_ERROR = 10,
  VT_BOOL = 11, VT_UI4 = 19, VT_ARRAY = 0x2000
};
constexpr long DISP_E_PARAMNOTFOUND = static_cast<long>(0x80020004L);
constexpr long DISP_E_EXCEPTION = static_cast<long>(0x80020009L);

// A two-dimensional safe array of BSTR (UTF-8 here), lower bounds 0.
class COleSafeArray {
 public:
  void Create(int rows, int columns);
  // Element (row, column) becomes the CP932 text, converted.
  void PutElement(int row, int column, const std::string& cp932);
  const std::string& Element(int row, int column) const;
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

 private:
  int rows_ = 0, columns_ = 0;
  std::vector<std::string> elements_;
};

struct COleVariant {
  unsigned vt = VT_EMPTY;
  long lVal = 0;        // VT_I2, VT_I4, VT_UI4, VT_ERROR (scode), VT_BOOL (0 or -1)
  double dblVal = 0;    // VT_R8
  std::string bstrVal;  // VT_BSTR, UTF-8
  LPDISPATCH pdispVal;  // VT_DISPATCH
  std::shared_ptr<COleSafeArray> parray;  // VT_ARRAY | VT_BSTR

  static COleVariant Omitted() { return Make(VT_ERROR, DISP_E_PARAMNOTFOUND); }
  static COleVariant Make(unsigned type, long value) {
    COleVariant v;
    v.vt = type;
    v.lVal = value;
    return v;
  }
  static COleVariant Double(double d) {
    COleVariant v;
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
  }
  // A BSTR from CP932 text.
  static COleVariant Text(const std::string& cp932);
  // A file's name: the system's bytes (NativePath), so a name that is no UTF-8 stays itself.
  static COleVariant FileName(const std::string& cp932path);
  static COleVariant Dispatch(LPDISPATCH p) {
    COleVariant v;
    v.vt = VT_DISPATCH;
    v.pdispVal = std::move(p);
    return v;
  }
};

// Excel's refusal of a call: its error code and description (CP932).
class COleDispatchException : public std::exception {
 public:
  COleDispatchException(long sc, std::string description) : m_scError(sc), m_strDescription(std::move(description)) {}
  const char* what() const noexcept override { return m_strDescription.c_str(); }
  long m_scError;
  std::string m_strDescription;
};

// The dispatch driver every wrapper derives from: one reference it owns.
class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  ~COleDispatchDriver() { ReleaseDispatch(); }
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

  // Gives back the reference held, then takes p without adding one.
  void AttachDispatch(LPDISPATCH p, bool autoRelease = true);
  void ReleaseDispatch();
  // Starts the server of the class (CApplication only); false when it cannot.
  bool CreateDispatch(const std::string& clsid);

  LPDISPATCH m_lpDispatch;
  bool m_bAutoRelease = true;

 protected:
  excel::DispatchObject& Object(excel::ObjectKind kind) const;
};

class CApplication : public COleDispatchDriver {
 public:
  LPDISPATCH get_Workbooks();                 // 0x23C
  void put_UserControl(bool value);           // 0x4BA
  void put_DisplayAlerts(bool value);         // 0x157
  void Quit();                                // 0x12E
};

class CWorkbooks : public COleDispatchDriver {
 public:
  LPDISPATCH Add(const COleVariant& Template);  // 0xB5
  void Close();                                 // 0x115
};

class CWorkbook : public COleDispatchDriver {
 public:
  LPDISPATCH get_Worksheets();  // 0x1EE
  void SaveAs(const COleVariant& Filename, const COleVariant& FileFormat, const COleVariant& Password,
              const COleVariant& WriteResPassword, const COleVariant& ReadOnlyRecommended,
              const COleVariant& CreateBackup, long AccessMode, const COleVariant& ConflictResolution,
              const COleVariant& AddToMru, const COleVariant& TextCodepage,
              const COleVariant& TextVisualLayout);  // 0x11C
};

class CWorksheets : public COleDispatchDriver {
 public:
  long get_Count();                                    // 0x76
  LPDISPATCH get_Item(const COleVariant& Index);       // 0xAA
  LPDISPATCH Add(const COleVariant& Before, const COleVariant& After, const COleVariant& Count,
                 const COleVariant& Type);             // 0xB5
};

class CWorksheet : public COleDispatchDriver {
 public:
  void put_Name(const std::string& cp932);                                  // 0x6E
  LPDISPATCH get_PageSetup();                                               // 0x3E6
  LPDISPATCH get_Range(const COleVariant& Cell1, const COleVariant& Cell2);  // 0xC5
};

class CPageSetup : public COleDispatchDriver {
 public:
  void put_Orientation(long value);                    // 0x86
  void put_PaperSize(long value);                      // 0x3EF
  void put_Zoom(const COleVariant& value);             // 0x297
  void put_FitToPagesWide(const COleVariant& value);   // 0x3F6
  void put_FitToPagesTall(const COleVariant& value);   // 0x3F5
  void put_PrintTitleRows(const std::string& cp932);   // 0x400
  void put_CenterHeader(const std::string& cp932);     // 0x3F3
  void put_CenterFooter(const std::string& cp932);     // 0x3F2
  void put_TopMargin(double points);                   // 0x3E9
  void put_BottomMargin(double points);                // 0x3EA
  void put_LeftMargin(double points);                  // 0x3E7
  void put_RightMargin(double points);                 // 0x3E8
};

class CRange : public COleDispatchDriver {
 public:
  void put_Value2(const COleVariant& value);               // 0x56C
  void put_NumberFormat(const COleVariant& value);         // 0xC1
  void put_ColumnWidth(const COleVariant& value);          // 0xF2
  void put_RowHeight(const COleVariant& value);            // 0x110
  void put_HorizontalAlignment(const COleVariant& value);  // 0x88
  COleVariant BorderAround(const COleVariant& LineStyle, long Weight, long ColorIndex, const COleVariant& Color,
                           const COleVariant& ThemeColor);  // 0xAD3
  LPDISPATCH get_Font();     // 0x92
  LPDISPATCH get_Borders();  // 0x1B3
};

class CFont0 : public COleDispatchDriver {
 public:
  void put_Size(const COleVariant& value);  // 0x68
};

class CBorders : public COleDispatchDriver {
 public:
  LPDISPATCH get_Item(long Index);  // 0xAA; 8 = the top edge
};

class CBorder : public COleDispatchDriver {
 public:
  void put_Weight(const COleVariant& value);  // 0x78
};

// Finding and starting the application.
namespace excel {
// The class id of a ProgID; false when the application is not installed.
bool CLSIDFromProgID(const std::string& progId, std::string& clsid);
// The running application of the class, or none.
LPDISPATCH GetActiveObject(const std::string& clsid);

// Test hooks: how the next exports find the application (restored by the reset).
enum class Availability { kInstalled, kNotInstalled, kCannotStart };
void SetAvailability(Availability a);
// A running application the next exports attach to (none: they start their own).
void SetRunningApplication(std::shared_ptr<ApplicationModel> app);
}  // namespace excel

}  // namespace dov
