// The in-process workbook that the Excel wrappers drive: sheets with cells, cell
// formats, column widths, row heights and page set-up, saved as a real .xlsx file.
// Texts here are UTF-8 (what the workbook file holds); the wrappers convert the
// system's CP932 texts when they are put in, as the automation layer turns them
// into BSTRs.
#pragma once

#include <array>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dov::excel {

// Border weights, Excel's XlBorderWeight values (0: no border).
enum BorderWeight : int { kNoBorder = 0, kHairline = 1, kThin = 2 };
enum Edge : int { kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };

struct CellFormat {
  std::string numberFormat;  // empty: General
  int fontSize = 0;          // points; 0: the workbook's default
  bool centred = false;
  std::array<int, 4> border{};  // BorderWeight by Edge

  bool operator<(const CellFormat& o) const {
    return std::tie(numberFormat, fontSize, centred, border) <
           std::tie(o.numberFormat, o.fontSize, o.centred, o.border);
  }
  bool IsDefault() const { return numberFormat.empty() && fontSize == 0 && !centred && border == std::array<int, 4>{}; }
};

struct Cell {
  enum Kind { kEmpty, kText, kNumber };
  Kind kind = kEmpty;
  std::string text;  // UTF-8
  double number = 0;
  CellFormat format;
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
  std::map<std::pair<int, int>, Cell> cells;  // by (row, column)
  std::map<int, double> columnWidths;  // by column
  std::map<int, double> rowHeights;    // by row
  PageSetupModel page;

  Cell& At(int row, int column) { return cells[{row, column}]; }
  const Cell* Find(int row, int column) const;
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
};

// Writes the workbook as an .xlsx file at path (CP932), atomically. False with
// *error set (CP932) when it cannot.
bool SaveWorkbook(const WorkbookModel& book, const std::string& path, std::string* error);

// "A1" -> (row 1, column 1); false for anything else ("$" signs are allowed).
bool ParseCellAddress(const std::string& address, int& row, int& column);

}  // namespace dov::excel
