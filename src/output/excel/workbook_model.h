// The in-process workbook that the Excel wrappers drive: sheets with cells, cell
// formats, column widths, row heights and page set-up, saved as a real .xlsx file.
// Texts here are UTF-8 (what the workbook file holds); the wrappers convert the
// system's CP932 texts when they are put in, as the automation layer turns them
// into BSTRs.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dov::excel {

// Border weights, Excel's XlBorderWeight values (0: no border).
enum BorderWeight : int { kNoBorder = 0, kHairline = 1, kThin = 2 };
enum Edge : int { kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };

// Number formats by id: 0 is General (no format); a text gets its id once.
uint16_t NumberFormatId(std::string_view text);
const std::string& NumberFormatText(uint16_t id);

struct CellFormat {
  uint16_t numberFormat = 0;  // NumberFormatId
  uint16_t fontSize = 0;      // points; 0: the workbook's default
  bool centred = false;
  std::array<uint8_t, 4> border{};  // BorderWeight by Edge

  // The whole format as one number: equal formats, equal keys.
  uint64_t Key() const {
    return uint64_t{numberFormat} | uint64_t{fontSize} << 16 | uint64_t{centred} << 32 |
           uint64_t{border[0]} << 40 | uint64_t{border[1]} << 46 | uint64_t{border[2]} << 52 |
           uint64_t{border[3]} << 58;
  }
  bool IsDefault() const { return Key() == 0; }
};

struct Cell {
  enum Kind : uint8_t { kEmpty, kText, kNumber };
  Kind kind = kEmpty;
  bool onSheet = false;  // touched by a call: it has a place on the sheet
  CellFormat format;
  double number = 0;
  std::string text;  // UTF-8
};

struct PageSetupModel {
  int orientation = 1;  // 1 portrait, 2 landscape
  int paperSize = 0;    // 0: the printer's default; 9 = A4
  bool zoom = true;     // false: fit to pages
  int fitWide = 0;
  int fitTall = 0;      // 0: as many as needed
  std::string printTitleRows, centerHeader, centerFooter;  // UTF-8
  double top = -1, bottom = -1, left = -1, right = -1;     // points; -1: default
};

// A rectangle of cells, 1-based rows and columns, r1 <= r2, c1 <= c2.
struct CellRect {
  int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
};

struct SheetModel {
  std::string name;  // UTF-8
  // Cells by row and column (both from 1), rows[row - 1][column - 1]; a cell no
  // call touched is not on the sheet.
  std::vector<std::vector<Cell>> rows;
  std::map<int, double> columnWidths;  // by column
  std::vector<double> rowHeights;      // by row - 1; negative: not set
  PageSetupModel page;

  Cell& At(int row, int column);
  const Cell* Find(int row, int column) const;
  void SetRowHeight(int row, double height);
  // Sets one edge of a cell; the neighbouring cell across that edge, when it is on
  // the sheet, shows the same line, as Excel keeps them.
  void SetEdge(int row, int column, Edge edge, int weight);
};

struct WorkbookModel {
  std::vector<std::unique_ptr<SheetModel>> sheets;
};

// The application: its open workbooks.
struct ApplicationModel {
  std::vector<std::shared_ptr<WorkbookModel>> workbooks;
  bool userControl = false;
  bool quit = false;
  bool displayAlerts = true;  // false: SaveAs replaces a file without asking
};

// Writes the workbook as an .xlsx file at path (CP932), atomically. False with
// *error set (CP932) when it cannot.
bool SaveWorkbook(const WorkbookModel& book, const std::string& path, std::string* error);

// "A1" -> (row 1, column 1); false for anything else ("$" signs are allowed).
bool ParseCellAddress(const std::string& address, int& row, int& column);

// Print title rows: "$1:$2" -> rows 1 and 2; false for anything else.
bool ParseTitleRows(const std::string& text, int& first, int& last);

// A centred header or footer as the file holds it: "&C" and the text, at most 255
// characters in all.
std::string HeaderFooterText(const std::string& centred);

}  // namespace dov::excel
