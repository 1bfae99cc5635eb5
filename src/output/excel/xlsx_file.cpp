// Saving a workbook model as an .xlsx file. The parts are written straight from the
// model, in the layout spreadsheet programs expect; the rows of a large sheet are
// built in pieces on all cores and compressed the same way (zip_package).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <unordered_map>

#include "output/excel/excel_messages.h"
#include "platform/in_parallel.h"
#include "output/excel/workbook_model.h"
#include "output/excel/xlsx_parts.h"
#include "output/excel/zip_package.h"
#include "platform/archive.h"
#include "platform/framework_messages.h"

namespace dov::excel {

namespace {

// The grid and cell-text limits. A written cell beyond them makes the whole save fail.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr size_t kMaxTextChars = 32767;
// Format codes longer than this are cut to 127 bytes.
constexpr size_t kMaxFormatBytes = 127;
// Height in points for a row without one. A row of exactly this height is written without ht.
constexpr double kDefaultRowHeight = 15;
// A column of exactly this width is written without customWidth.
constexpr double kDefaultColumnWidth = 8.43;
constexpr int kRowsPerPiece = 2048;  // a multiple of the 16-row span blocks
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx). Example: "あa" is 4 bytes and
// 2 characters.
size_t Utf8Chars(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A number as the format writes it: up to 16 significant digits, exponent in capitals.
void AppendNumber(std::string& out, double v) {
  // Whole numbers under 1e15 are written as integers, so 3.0 becomes "3". Negative zero goes to
  // to_chars, which keeps its sign.
  if (v == std::trunc(v) && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v))) {
    AppendInt(out, static_cast<long long>(v));
    return;
  }
  char buf[40];
  // General form at 16 significant digits, then upper-cased. Examples: 0.1 becomes "0.1", and 1e20
  // becomes "1E+20".
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 16).ptr;
  for (char* p = buf; p != end; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  out.append(buf, end);
}

// Text as element content (attribute: also the double quote; controls: control
// characters but tab and line feed as _xHHHH_, as a cell text keeps them).
void AppendEscaped(std::string& out, std::string_view text, bool attribute = false, bool controls = false) {
  // from marks the start of the run not yet copied. Runs are appended whole, and only the replaced
  // bytes are written separately.
  size_t from = 0;
  char code[8];
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view with;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Tab and line feed stay as they are. Carriage return and the other bytes below 0x20 become
    // _xHHHH_, e.g. 0x0D becomes "_x000D_".
    if (controls && c < 0x20 && c != '\t' && c != '\n') {
      std::snprintf(code, sizeof code, "_x%04X_", c);
      with = code;
    }
    switch (text[i]) {
      case '&': with = "&amp;"; break;
      case '<': with = "&lt;"; break;
      case '>': with = "&gt;"; break;
      // A double quote is escaped only inside attribute values.
      case '"':
        if (attribute) with = "&quot;";
        break;
      default: break;
    }
    if (with.empty()) continue;
    out.append(text, from, i - from);
    out.append(with);
    from = i + 1;
  }
  out.append(text, from);
}

// name="value", after a space.
void AppendAttribute(std::string& out, std::string_view name, long long value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendInt(out, value);
  out += '"';
}
void AppendNumberAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

// Bijective base 26: 0 → "A", 25 → "Z", 26 → "AA". Trace for 26: c = 27 gives 'A', then c = (27 -
// 1) / 26 = 1 gives 'A'.
void AppendColumnName(std::string& out, int column) {  // 0-based
  char buf[4];
  int n = 0;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) buf[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n) out.push_back(buf[--n]);
}

// Both 0-based: (0, 0) is "A1" and (4, 2) is "C5".
void AppendCellName(std::string& out, int row, int column) {  // 0-based
  AppendColumnName(out, column);
  AppendInt(out, row + 1);
}

// --- cell formats ----------------------------------------------------------------

// The formats the cells use, numbered from 1 in the order of first use; a format
// equal to the default one is the default (0).
class Styles {
 public:
  // Formats get numbers from 1 at first use, and the default format is always 0. The last key is
  // kept, so a run of cells sharing one format skips the map lookup.
  int Use(const CellFormat& f) {
    const uint64_t key = Canonical(f).Key();
    if (key == 0) return 0;
    if (key == lastKey_) return lastIndex_;
    auto [it, added] = index_.try_emplace(key, static_cast<int>(formats_.size() + 1));
    if (added) formats_.push_back(Canonical(f));
    lastKey_ = key;
    lastIndex_ = it->second;
    return it->second;
  }
  // A read-only lookup that SheetRows calls from several threads at once. A format Use never saw
  // gives 0, the default.
  int Find(const CellFormat& f) const {
    const uint64_t key = Canonical(f).Key();
    if (key == 0) return 0;
    auto it = index_.find(key);
    return it == index_.end() ? 0 : it->second;
  }
  std::string Xml() const;

 private:
  // Equal in the file, equal here: the default size is no size, a line other than
  // thin or hairline is no line.
  static CellFormat Canonical(CellFormat f) {
    // Size 11 and size 0 both mean the default font.
    if (f.fontSize == kDefaultFontSize) f.fontSize = 0;
    // Any weight other than 1 or 2 becomes no line, so weight 3 on an edge writes nothing.
    for (uint8_t& edge : f.border)
      if (edge != kThin && edge != kHairline) edge = kNoBorder;
    return f;
  }
  static constexpr uint16_t kDefaultFontSize = 11;
  std::unordered_map<uint64_t, int> index_;
  std::vector<CellFormat> formats_;
  uint64_t lastKey_ = 0;
  int lastIndex_ = 0;
};

std::string FormatCode(uint16_t id) {
  std::string code = NumberFormatText(id);
  if (code.size() > kMaxFormatBytes) code.resize(kMaxFormatBytes);
  return code;
}

// Fonts, custom codes and borders are kept as deduplicated lists in the order formats_ first uses
// them. cellXfs entry i + 1 is formats_[i], which matches the numbers Use handed out.
std::string Styles::Xml() const {
  // Fonts, number formats and borders, each numbered in the order the formats use them.
  std::vector<uint16_t> fonts{0};  // by size; 0: the default
  std::vector<std::string> codes;
  std::vector<uint32_t> borders{0};  // the four edges packed; 0: none
  struct Ids {
    int font, code, border;
  };
  std::vector<Ids> ids;
  auto indexIn = [](auto& list, auto value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) return static_cast<int>(it - list.begin());
    list.push_back(value);
    return static_cast<int>(list.size() - 1);
  };
  for (const CellFormat& f : formats_) {
    Ids id{};
    id.font = indexIn(fonts, f.fontSize);
    // Custom formats are numbered from 164: the first distinct code is 164, the next 165. Two ids
    // whose cut codes are equal share one number.
    id.code = f.numberFormat ? 164 + indexIn(codes, FormatCode(f.numberFormat)) : 0;
    // One byte per edge in Edge order, so left is bits 0-7 and bottom is bits 24-31.
    const uint32_t edges = uint32_t{f.border[0]} | uint32_t{f.border[1]} << 8 | uint32_t{f.border[2]} << 16 |
                           uint32_t{f.border[3]} << 24;
    id.border = indexIn(borders, edges);
    ids.push_back(id);
  }

  std::string x(kDeclaration);
  x += "<styleSheet xmlns=\"";
  x += kMainNs;
  x += "\">";
  if (!codes.empty()) {
    x += "<numFmts count=\"";
    AppendInt(x, static_cast<long long>(codes.size()));
    x += "\">";
    for (size_t i = 0; i < codes.size(); ++i) {
      x += "<numFmt numFmtId=\"";
      AppendInt(x, static_cast<long long>(164 + i));
      x += "\" formatCode=\"";
      AppendEscaped(x, codes[i], true);
      x += "\"/>";
    }
    x += "</numFmts>";
  }
  x += "<fonts count=\"";
  AppendInt(x, static_cast<long long>(fonts.size()));
  x += "\">";
  for (uint16_t size : fonts) {
    x += "<font><sz val=\"";
    AppendInt(x, size ? size : kDefaultFontSize);
    x += "\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>";
  }
  x += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
       "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"";
  AppendInt(x, static_cast<long long>(borders.size()));
  x += "\">";
  for (uint32_t edges : borders) {
    x += "<border>";
    // The file wants left, right, top, bottom, which differs from Edge's left, top, right, bottom.
    // kEdgeOf picks the matching byte for each side.
    static constexpr const char* kSides[4] = {"left", "right", "top", "bottom"};
    static constexpr int kEdgeOf[4] = {kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom};
    for (int k = 0; k < 4; ++k) {
      const int weight = static_cast<int>(edges >> (8 * kEdgeOf[k]) & 0xFF);
      const char* style = weight == kThin ? "thin" : weight == kHairline ? "hair" : nullptr;
      x += '<';
      x += kSides[k];
      if (!style) {
        x += "/>";
        continue;
      }
      x += " style=\"";
      x += style;
      x += "\"><color auto=\"1\"/></";
      x += kSides[k];
      x += '>';
    }
    x += "<diagonal/></border>";
  }
  // cellXfs has one entry more than formats_. Entry 0 is the default, so the style numbers from
  // Use line up without shifting.
  x += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
       "<cellXfs count=\"";
  AppendInt(x, static_cast<long long>(formats_.size() + 1));
  x += "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (size_t i = 0; i < formats_.size(); ++i) {
    x += "<xf numFmtId=\"";
    AppendInt(x, ids[i].code);
    x += "\" fontId=\"";
    AppendInt(x, ids[i].font);
    x += "\" fillId=\"0\" borderId=\"";
    AppendInt(x, ids[i].border);
    x += "\" xfId=\"0\"";
    if (ids[i].code) x += " applyNumberFormat=\"1\"";
    if (ids[i].font) x += " applyFont=\"1\"";
    if (ids[i].border) x += " applyBorder=\"1\"";
    if (formats_[i].centred) x += " applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf>";
    else x += "/>";
  }
  x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
       "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
       "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
  return x;
}

// --- shared strings --------------------------------------------------------------

class SharedStrings {
 public:
  // Every call adds to count, and each distinct text is numbered once for uniqueCount. The map and
  // the list hold views into the cell texts, so the workbook model must outlive this object.
  uint32_t Use(std::string_view text) {
    ++count_;
    auto [it, added] = index_.try_emplace(text, static_cast<uint32_t>(order_.size()));
    if (added) order_.push_back(text);
    return it->second;
  }
  // Plan has passed every written text through Use before any row is built, so this lookup finds
  // each text SheetRows asks for.
  uint32_t Find(std::string_view text) const { return index_.find(text)->second; }
  bool Empty() const { return order_.empty(); }
  std::string Xml() const {
    std::string x(kDeclaration);
    x += "<sst xmlns=\"";
    x += kMainNs;
    x += "\" count=\"";
    AppendInt(x, count_);
    x += "\" uniqueCount=\"";
    AppendInt(x, static_cast<long long>(order_.size()));
    x += "\">";
    for (std::string_view t : order_) {
      // xml:space="preserve" is added only when a text starts or ends with whitespace. Texts here
      // are never empty, because WhatIsWritten skips empty text cells.
      auto space = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
      x += space(static_cast<unsigned char>(t.front())) || space(static_cast<unsigned char>(t.back()))
               ? "<si><t xml:space=\"preserve\">"
               : "<si><t>";
      AppendEscaped(x, t, false, true);
      x += "</t></si>";
    }
    x += "</sst>";
    return x;
  }

 private:
  std::unordered_map<std::string_view, uint32_t> index_;
  std::vector<std::string_view> order_;
  long long count_ = 0;
};

// --- worksheets ------------------------------------------------------------------

// What a cell puts in the file: a text, a number, a blank that carries a format
// (even one equal to the default), or nothing.
enum class Written { kNothing, kText, kNumber, kBlank };

// An empty text counts as no text: it is written as a blank if its format is not the default, and
// not at all otherwise. A number is written even when it is 0.
Written WhatIsWritten(const Cell& cell) {
  if (!cell.onSheet) return Written::kNothing;
  if (cell.kind == Cell::kNumber) return Written::kNumber;
  if (cell.kind == Cell::kText && !cell.text.empty()) return Written::kText;
  return cell.format.IsDefault() ? Written::kNothing : Written::kBlank;
}

// A sheet as the file shows it: its name, extent, spans and print settings.
struct SheetPlan {
  const SheetModel* model = nullptr;
  std::string quotedName;
  int rows = 0;                     // rows of the model that can be written
  bool anyRow = false;              // a row with cells or a height: the extent is set
  int rowMin = 0, rowMax = 0, colMin = 0, colMax = 0;  // 0-based
  std::vector<std::pair<int, int>> spans;  // by 16-row block: first and last column, 0-based
  // 1 where the row has at least one written cell, indexed like the model's rows.
  std::vector<signed char> rowHasCells;
  // Set only when zoom is off and a fit count is positive.
  bool fitPage = false;
  bool pageSetup = true;  // false for the sheet a workbook without sheets is given
  int titleFirst = 0, titleLast = 0;  // 1-based; 0: none
};

// The name as a formula quotes it.
std::string QuotedSheetName(const std::string& name) {
  // A name that already starts with a quote is taken as quoted. Any other name holding a byte
  // outside letters, digits, _ and . is wrapped in quotes with inner quotes doubled, e.g. "It's 1"
  // becomes "'It''s 1'".
  if (!name.empty() && name[0] == '\'') return name;
  bool quote = false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '.') quote = true;
  if (!quote) return name;
  std::string q = "'";
  for (char c : name) {
    if (c == '\'') q += '\'';
    q += c;
  }
  return q + "'";
}

bool ValidSheetName(const std::string& name, const std::vector<SheetPlan>& before) {
  if (Utf8Chars(name) > 31 || name.find_first_of("[]:*?/\\") != std::string::npos) return false;
  if (!name.empty() && (name.front() == '\'' || name.back() == '\'')) return false;
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  for (const SheetPlan& p : before)
    if (lower(p.model->name) == lower(name)) return false;
  return true;
}

// Numbers the formats and texts of a sheet in the order of use and measures it.
// False when a cell cannot be written (out of the sheet, a text too long).
bool Plan(SheetPlan& p, Styles& styles, SharedStrings& strings) {
  const SheetModel& s = *p.model;
  // extend grows the 0-based used range, and its first call sets all four bounds.
  auto extend = [&](int r, int c) {
    if (!p.anyRow) {
      p.rowMin = p.rowMax = r;
      p.colMin = p.colMax = c;
      p.anyRow = true;
      return;
    }
    p.rowMin = std::min(p.rowMin, r);
    p.rowMax = std::max(p.rowMax, r);
    p.colMin = std::min(p.colMin, c);
    p.colMax = std::max(p.colMax, c);
  };
  // Row heights are set before any cell: they stretch the extent from column A.
  for (size_t r = 0; r < s.rowHeights.size() && r < static_cast<size_t>(kMaxRows); ++r)
    if (s.rowHeights[r] >= 0) extend(static_cast<int>(r), p.anyRow ? p.colMin : 0);

  p.rows = static_cast<int>(s.rows.size());
  p.rowHasCells.assign(s.rows.size(), 0);
  // One span per 16 rows, rounded up, so 40 rows give 3 blocks. {-1, -1} marks a block with no
  // written cell.
  p.spans.assign((s.rows.size() + 15) / 16, {-1, -1});
  for (size_t r = 0; r < s.rows.size(); ++r) {
    const std::vector<Cell>& cells = s.rows[r];
    for (size_t c = 0; c < cells.size(); ++c) {
      const Cell& cell = cells[c];
      if (!cell.onSheet) continue;
      const Written w = WhatIsWritten(cell);
      if (w == Written::kNothing) continue;
      // The format is numbered before the checks and the text, so style numbers follow cell order
      // across all sheets.
      styles.Use(cell.format);
      // A cell outside the grid is not dropped; it fails the whole save.
      if (r >= static_cast<size_t>(kMaxRows) || c >= static_cast<size_t>(kMaxColumns)) return false;
      if (w == Written::kText) {
        if (Utf8Chars(cell.text) > kMaxTextChars) return false;
        strings.Use(cell.text);
      }
      extend(static_cast<int>(r), static_cast<int>(c));
      p.rowHasCells[r] = 1;
      // Example: a written cell at row 20, column 3 widens block 1's span to take in column 3
      // (both 0-based).
      auto& span = p.spans[r / 16];
      if (span.first < 0 || static_cast<int>(c) < span.first) span.first = static_cast<int>(c);
      span.second = std::max(span.second, static_cast<int>(c));
    }
  }

  const PageSetupModel& page = s.page;
  p.fitPage = !page.zoom && (page.fitWide > 0 || page.fitTall > 0);
  int first = 0, last = 0;
  // A title range that does not parse or ends past the last row is left out without failing the
  // save.
  if (!page.printTitleRows.empty() && ParseTitleRows(page.printTitleRows, first, last) && last <= kMaxRows) {
    p.titleFirst = first;
    p.titleLast = last;
  }
  return true;
}

// Writes everything up to the opening of sheetData. Only the first sheet is marked tab-selected.
std::string SheetHead(const SheetPlan& p, bool selected) {
  const SheetModel& s = *p.model;
  std::string x(kDeclaration);
  x += "<worksheet xmlns=\"";
  x += kMainNs;
  x += "\" xmlns:r=\"";
  x += kRelNs;
  x += "\">";
  if (p.fitPage) x += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  x += "<dimension ref=\"";
  // A sheet with nothing in it still gets "A1". A range of one cell is written as one name, e.g.
  // "C5", and a larger one as "B2:H40".
  if (!p.anyRow) {
    x += "A1";
  } else {
    AppendCellName(x, p.rowMin, p.colMin);
    if (p.rowMin != p.rowMax || p.colMin != p.colMax) {
      x += ':';
      AppendCellName(x, p.rowMax, p.colMax);
    }
  }
  x += selected ? "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                : "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
  x += "<sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!s.columnWidths.empty()) {
    x += "<cols>";
    for (const auto& [column, userWidth] : s.columnWidths) {
      // Columns outside 1..16384 are skipped.
      if (column < 1 || column > kMaxColumns) continue;
      // Characters of the default font (7 pixels a digit, 5 of padding), as stored.
      double width = userWidth;
      // custom is judged on the width as given, so 8.43 stays unmarked even though it is stored as
      // 9.140625.
      const bool custom = width != kDefaultColumnWidth;
      if (width > 0) {
        constexpr double kDigit = 7, kPadding = 5;
        // Example: width 15 gives 15 * 7 + 0.5 → 105, plus 5 = 110 pixels, then 110 / 7 * 256 →
        // 4022, and 4022 / 256 = 15.7109375. Below one character the padding is scaled in: 0.5
        // gives 6 pixels and is stored as 0.85546875. A width of 0 or less is kept as given.
        const double pixels = width < 1 ? static_cast<uint16_t>(width * (kDigit + kPadding) + 0.5)
                                        : static_cast<uint16_t>(width * kDigit + 0.5) + kPadding;
        width = static_cast<uint16_t>(pixels / kDigit * 256.0) / 256.0;
      }
      x += "<col";
      AppendAttribute(x, "min", column);
      AppendAttribute(x, "max", column);
      AppendNumberAttribute(x, "width", width);
      x += custom ? " customWidth=\"1\"/>" : "/>";
    }
    x += "</cols>";
  }
  // A sheet with no rows closes sheetData here, and SheetTail writes the closing tag only when the
  // tag was opened.
  x += p.anyRow ? "<sheetData>" : "<sheetData/>";
  return x;
}

// The rows [from, to) of a sheet, 0-based.
std::string SheetRows(const SheetPlan& p, const Styles& styles, const SharedStrings& strings, int from, int to) {
  const SheetModel& s = *p.model;
  std::string x;
  x.reserve(static_cast<size_t>(to - from) * 256);
  for (int r = from; r < to; ++r) {
    // Rows past the model's cells are still written when they carry a height.
    const double height = static_cast<size_t>(r) < s.rowHeights.size() ? s.rowHeights[static_cast<size_t>(r)] : -1;
    const bool hasCells = r < p.rows && p.rowHasCells[static_cast<size_t>(r)];
    // A row is skipped unless it has a set height or a written cell.
    if (height < 0 && !hasCells) continue;
    x += "<row";
    AppendAttribute(x, "r", r + 1);
    if (hasCells) {
      // Rows in one 16-row block share its span, e.g. "2:8" for columns B..H.
      const auto& span = p.spans[static_cast<size_t>(r / 16)];
      x += " spans=\"";
      AppendInt(x, span.first + 1);
      x += ':';
      AppendInt(x, span.second + 1);
      x += '"';
    }
    // Height 0 hides the row instead of writing ht. A height of 15 or a negative height gives no
    // ht, while 25 gives ht="25" customHeight="1".
    const bool hidden = height == 0;
    if (height >= 0 && !hidden && height != kDefaultRowHeight) AppendNumberAttribute(x, "ht", height);
    if (hidden) x += " hidden=\"1\"";
    if (height >= 0 && !hidden && height != kDefaultRowHeight) x += " customHeight=\"1\"";
    if (!hasCells) {
      x += "/>";
      continue;
    }
    x += '>';
    const std::vector<Cell>& cells = s.rows[static_cast<size_t>(r)];
    for (size_t c = 0; c < cells.size(); ++c) {
      const Cell& cell = cells[c];
      if (!cell.onSheet) continue;
      const Written w = WhatIsWritten(cell);
      if (w == Written::kNothing) continue;
      // 0 means the default format, and then no s attribute is written.
      const int style = styles.Find(cell.format);
      x += "<c r=\"";
      AppendCellName(x, r, static_cast<int>(c));
      x += '"';
      if (style) AppendAttribute(x, "s", style);
      switch (w) {
        case Written::kText:
          x += " t=\"s\"><v>";
          AppendInt(x, strings.Find(cell.text));
          x += "</v></c>";
          break;
        case Written::kNumber:
          x += "><v>";
          AppendNumber(x, cell.number);
          x += "</v></c>";
          break;
        // kBlank is an empty cell element that only carries its style.
        default:
          x += "/>";
          break;
      }
    }
    x += "</row>";
  }
  return x;
}

// Margins are points in the model and inches in the file: 80 becomes 1.1111 and 48 becomes 0.6667.
// An unset margin (-1) takes the default given here.
std::string SheetTail(const SheetPlan& p) {
  const SheetModel& s = *p.model;
  const PageSetupModel& page = s.page;
  std::string x = p.anyRow ? "</sheetData>" : "";
  auto inches = [](double points, double otherwise) { return points >= 0 ? points / 72.0 : otherwise; };
  x += "<pageMargins";
  AppendNumberAttribute(x, "left", inches(page.left, 0.7));
  AppendNumberAttribute(x, "right", inches(page.right, 0.7));
  AppendNumberAttribute(x, "top", inches(page.top, 0.75));
  AppendNumberAttribute(x, "bottom", inches(page.bottom, 0.75));
  x += " header=\"0.3\" footer=\"0.3\"/>";
  // The sheet made for a workbook with no sheets ends after its margins, with no pageSetup.
  if (!p.pageSetup) return x + "</worksheet>";
  x += "<pageSetup";
  // Written only when positive and non-zero in its low byte: 9 stays 9, while 256 is left out.
  if (page.paperSize > 0 && static_cast<uint8_t>(page.paperSize) != 0)
    AppendAttribute(x, "paperSize", static_cast<uint8_t>(page.paperSize));
  if (p.fitPage) {
    const uint16_t wide = static_cast<uint16_t>(page.fitWide), tall = static_cast<uint16_t>(page.fitTall);
    // A fit count of 1 is the file's default and is left out. A count of 0, meaning as many pages
    // as needed, is written.
    if (wide != 1) AppendAttribute(x, "fitToWidth", wide);
    if (tall != 1) AppendAttribute(x, "fitToHeight", tall);
  }
  x += page.orientation == 2 ? " orientation=\"landscape\"/>" : " orientation=\"portrait\"/>";
  // The text passes through HeaderFooterText and is then escaped, so "&P" in a footer is written
  // as "&amp;P".
  if (!page.centerHeader.empty() || !page.centerFooter.empty()) {
    x += "<headerFooter>";
    if (!page.centerHeader.empty()) {
      x += "<oddHeader>";
      AppendEscaped(x, HeaderFooterText(page.centerHeader));
      x += "</oddHeader>";
    }
    if (!page.centerFooter.empty()) {
      x += "<oddFooter>";
      AppendEscaped(x, HeaderFooterText(page.centerFooter));
      x += "</oddFooter>";
    }
    x += "</headerFooter>";
  }
  x += "</worksheet>";
  return x;
}

// --- workbook parts --------------------------------------------------------------

std::string ContentTypes(size_t sheets, bool strings) {
  // Lists one worksheet part per sheet, named sheet1.xml upward, and lists shared strings only
  // when there are some. This matches the parts BuildPackage adds.
  std::string x(kDeclaration);
  x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
       "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
       "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  for (size_t i = 1; i <= sheets; ++i) {
    x += "<Override PartName=\"/xl/worksheets/sheet";
    AppendInt(x, static_cast<long long>(i));
    x += ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  if (strings)
    x += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  x += "</Types>";
  return x;
}

// Ids are rId1, rId2 and so on by position. WorkbookXml gives sheet i + 1 the id rId(i + 1), so
// the worksheets must come first in the list.
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget) {
  std::string x(kDeclaration);
  x += "<Relationships xmlns=\"";
  x += kPackageRelNs;
  x += "\">";
  for (size_t i = 0; i < typeAndTarget.size(); ++i) {
    x += "<Relationship Id=\"rId";
    AppendInt(x, static_cast<long long>(i + 1));
    x += "\" Type=\"";
    x += typeAndTarget[i].first;
    x += "\" Target=\"";
    x += typeAndTarget[i].second;
    x += "\"/>";
  }
  x += "</Relationships>";
  return x;
}

struct PrintTitles {
  size_t sheet;
  std::string appName, formula, sortKey;
};

// Makes one Print_Titles name per sheet that has title rows, e.g. Sheet1 with rows 1 to 2 gives
// "Sheet1!$1:$2". The names are sorted by the ASCII-lowercased name, and stable_sort keeps sheet
// order for equal keys.
std::vector<PrintTitles> TitlesOf(const std::vector<SheetPlan>& plans) {
  std::vector<PrintTitles> names;
  for (size_t i = 0; i < plans.size(); ++i) {
    const SheetPlan& p = plans[i];
    if (!p.titleFirst) continue;
    // sheet is the 0-based position that the file uses as localSheetId.
    PrintTitles t{i, p.quotedName + "!Print_Titles", p.quotedName + "!$", {}};
    AppendInt(t.formula, p.titleFirst);
    t.formula += ":$";
    AppendInt(t.formula, p.titleLast);
    t.sortKey = t.appName;
    for (char& c : t.sortKey)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    names.push_back(std::move(t));
  }
  std::stable_sort(names.begin(), names.end(), [](const PrintTitles& a, const PrintTitles& b) { return a.sortKey < b.sortKey; });
  return names;
}

// Sheet ids and relationship ids both run 1..n in plan order.
std::string WorkbookXml(const std::vector<SheetPlan>& plans, const std::vector<PrintTitles>& titles) {
  std::string x(kDeclaration);
  x += "<workbook xmlns=\"";
  x += kMainNs;
  x += "\" xmlns:r=\"";
  x += kRelNs;
  x += "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
       "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" "
       "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>";
  for (size_t i = 0; i < plans.size(); ++i) {
    x += "<sheet name=\"";
    AppendEscaped(x, plans[i].model->name, true);
    x += "\" sheetId=\"";
    AppendInt(x, static_cast<long long>(i + 1));
    x += "\" r:id=\"rId";
    AppendInt(x, static_cast<long long>(i + 1));
    x += "\"/>";
  }
  x += "</sheets>";
  if (!titles.empty()) {
    x += "<definedNames>";
    for (const PrintTitles& t : titles) {
      x += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"";
      AppendInt(x, static_cast<long long>(t.sheet));
      x += "\">";
      AppendEscaped(x, t.formula);
      x += "</definedName>";
    }
    x += "</definedNames>";
  }
  x += "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
  return x;
}

// HeadingPairs has a second pair for named ranges only when there are print titles. TitlesOfParts
// lists sheet names and then title names, so its size is their sum.
std::string AppXml(const std::vector<SheetPlan>& plans, const std::vector<PrintTitles>& titles) {
  std::string x(kDeclaration);
  x += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
       "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
       "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
       "<HeadingPairs><vt:vector size=\"";
  AppendInt(x, titles.empty() ? 2 : 4);
  x += "\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>";
  AppendInt(x, static_cast<long long>(plans.size()));
  x += "</vt:i4></vt:variant>";
  if (!titles.empty()) {
    x += "<vt:variant><vt:lpstr>Named Ranges</vt:lpstr></vt:variant><vt:variant><vt:i4>";
    AppendInt(x, static_cast<long long>(titles.size()));
    x += "</vt:i4></vt:variant>";
  }
  x += "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"";
  AppendInt(x, static_cast<long long>(plans.size() + titles.size()));
  x += "\" baseType=\"lpstr\">";
  auto part = [&](const std::string& name) {
    x += "<vt:lpstr>";
    AppendEscaped(x, name);
    x += "</vt:lpstr>";
  };
  for (const SheetPlan& p : plans) part(p.model->name);
  for (const PrintTitles& t : titles) part(t.appName);
  x += "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>"
       "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>";
  return x;
}

// Created and modified both carry the moment of the save, in UTC.
std::string CoreXml() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string x(kDeclaration);
  x += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
       "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
       "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type=\"dcterms:W3CDTF\">";
  x += stamp;
  x += "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">";
  x += stamp;
  x += "</dcterms:modified></cp:coreProperties>";
  return x;
}

// The whole package, or false when the workbook cannot be written.
bool BuildPackage(const WorkbookModel& book, std::string& bytes) {
  Styles styles;
  SharedStrings strings;
  std::vector<SheetPlan> plans;
  // Used only when the book has no sheets. It is named Sheet1 and gets no pageSetup.
  SheetModel onlySheet;  // a workbook has at least one sheet
  onlySheet.name = "Sheet1";
  std::vector<const SheetModel*> sheets;
  for (const auto& s : book.sheets) sheets.push_back(s.get());
  if (sheets.empty()) sheets.push_back(&onlySheet);
  for (const SheetModel* s : sheets) {
    // Each name is checked against the sheets planned before it, so a bad or repeated name fails
    // the whole save.
    if (!ValidSheetName(s->name, plans)) return false;
    SheetPlan p;
    p.model = s;
    p.quotedName = QuotedSheetName(s->name);
    p.pageSetup = s != &onlySheet;
    // Planning numbers the styles and strings of every sheet, in sheet order, before any row is
    // built.
    if (!Plan(p, styles, strings)) return false;
    plans.push_back(std::move(p));
  }

  // Every sheet's rows in pieces, built on all cores.
  struct Piece {
    size_t sheet;
    int from, to;
    std::string xml;
  };
  std::vector<Piece> pieces;
  for (size_t i = 0; i < plans.size(); ++i) {
    // Rows run to the last model row or the last set height, whichever is further, capped at the
    // row limit. Example: 5000 rows make the pieces [0,2048), [2048,4096) and [4096,5000).
    const int rows = std::max(plans[i].rows, static_cast<int>(std::min<size_t>(plans[i].model->rowHeights.size(), kMaxRows)));
    for (int from = 0; from < rows; from += kRowsPerPiece) pieces.push_back({i, from, std::min(rows, from + kRowsPerPiece), {}});
  }
  // Each task fills only its own piece's xml. Styles and strings are only read from here on.
  InParallel(pieces.size(), [&](size_t k, size_t) {
    Piece& piece = pieces[k];
    piece.xml = SheetRows(plans[piece.sheet], styles, strings, piece.from, piece.to);
  });

  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::vector<std::pair<std::string, std::string>> bookRels;
  // The worksheets take rId1..rIdn, and theme, styles and shared strings follow them.
  for (size_t i = 1; i <= plans.size(); ++i) bookRels.push_back({ns + "worksheet", "worksheets/sheet" + std::to_string(i) + ".xml"});
  bookRels.push_back({ns + "theme", "theme/theme1.xml"});
  bookRels.push_back({ns + "styles", "styles.xml"});
  if (!strings.Empty()) bookRels.push_back({ns + "sharedStrings", "sharedStrings.xml"});
  const std::vector<PrintTitles> titles = TitlesOf(plans);

  ZipPackage zip;
  zip.Add("[Content_Types].xml", ContentTypes(plans.size(), !strings.Empty()));
  zip.Add("_rels/.rels", Relationships({{ns + "officeDocument", "xl/workbook.xml"},
                                        {std::string(kPackageRelNs) + "/metadata/core-properties", "docProps/core.xml"},
                                        {ns + "extended-properties", "docProps/app.xml"}}));
  zip.Add("xl/_rels/workbook.xml.rels", Relationships(bookRels));
  for (size_t i = 0; i < plans.size(); ++i) {
    // Each sheet part is head, then that sheet's pieces in row order (the order they were added),
    // then tail.
    const std::string head = SheetHead(plans[i], i == 0), tail = SheetTail(plans[i]);
    std::vector<std::string_view> parts{head};
    for (const Piece& piece : pieces)
      if (piece.sheet == i) parts.push_back(piece.xml);
    parts.push_back(tail);
    zip.Add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", parts);
  }
  zip.Add("xl/workbook.xml", WorkbookXml(plans, titles));
  if (!strings.Empty()) zip.Add("xl/sharedStrings.xml", strings.Xml());
  zip.Add("xl/theme/theme1.xml", kThemeXml);
  // Written after every sheet has been planned, so it holds each format the rows refer to.
  zip.Add("xl/styles.xml", styles.Xml());
  zip.Add("docProps/core.xml", CoreXml());
  zip.Add("docProps/app.xml", AppXml(plans, titles));
  return zip.Finish(bytes);
}

}  // namespace

// A failed build reports the call-failure text. A failed write or commit, or an empty path,
// reports LastFileError().
bool SaveWorkbook(const WorkbookModel& book, const std::string& path, std::string* error) {
  std::string bytes;
  if (!path.empty() && !BuildPackage(book, bytes)) {
    if (error) *error = afxmsg::FileFailure(excelmsg::kCannotSave, path, excelmsg::kCallFailed.Text());
    return false;
  }
  if (!path.empty()) {
    AtomicFileWriter file(path);
    if (file.Write(bytes) && file.Commit()) return true;
  }
  if (error) *error = afxmsg::FileFailure(excelmsg::kCannotSave, path, LastFileError());
  return false;
}

}  // namespace dov::excel
