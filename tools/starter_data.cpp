// Writes the starter data set (master, labour-rate list, settings, forms, the
// envelope layout and the four labour-factor tables) from the readable tables in data/starter, through the
// program's own record layouts and writers, so that the files are exactly what
// the program itself would save.
//
//   dov_starter_data <folder of the tables> <output folder>
//
// The tables are UTF-8 CSV: a first line of column titles, lines starting with '#'
// are comments, cells hold no commas. Any text too wide for its field, any
// character outside CP932 and any message of the calculation stops the run.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "address/adress_records.h"
#include "calc/calc_document.h"
#include "calc/recalculator.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "master/mst_file.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "settings/roumu_dialog.h"

namespace dov {
namespace {

using Table = std::vector<std::vector<std::string>>;  // CP932 cells

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The cells of a table's data lines, converted to CP932.
Table ReadTable(const std::string& folder, const std::string& name, size_t columns) {
  std::ifstream in(folder + "/" + name, std::ios::binary);
  if (!in) Fail("cannot read " + name);
  Table rows;
  std::string line;
  bool titles = true;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (titles) {
      titles = false;
      continue;
    }
    std::vector<std::string> cells;
    std::stringstream cut(line);
    for (std::string cell; std::getline(cut, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    if (cells.size() != columns)
      Fail(name + ":" + std::to_string(lineNo) + ": " + std::to_string(cells.size()) + " cells, expected " +
           std::to_string(columns));
    for (std::string& c : cells) {
      std::string cp = FromUtf8(c);
      if (ToUtf8(cp) != c) Fail(name + ":" + std::to_string(lineNo) + ": not CP932: " + c);
      c = std::move(cp);
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::string Fit(const std::string& text, size_t width, const std::string& where) {
  if (text.size() > width) Fail(where + ": \"" + ToUtf8(text) + "\" is wider than " + std::to_string(width));
  return text;
}

int Number(const std::string& text, const std::string& where) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) Fail(where + ": not a number");
  return ReadInt(text);
}

void Write(const std::string& outFolder, const char* name, std::string_view bytes) {
  if (!WriteFileAtomic(FromUtf8(outFolder) + "/" + FromUtf8(name), bytes)) Fail(std::string("cannot write ") + name);
}

// Any message of the program's code is a fault in the tables.
class FailingPrompter : public Prompter {
 public:
  Answer Ask(const std::string& text, Buttons, Icon) override { Fail("message: " + ToUtf8(text)); }
};

std::vector<std::string> LabourLines(const Table& t) {
  std::vector<std::string> lines;
  for (const auto& r : t) {
    const std::string where = "labour.csv NO " + ToUtf8(r[0]);
    Number(r[2], where);
    Number(r[3], where);
    lines.push_back(FormatLabourLine(Format("%2s", Fit(r[0], 2, where)), Fit(r[1], 12, where),
                                     Format("%10s", Fit(r[2], 10, where)), Format("%10s", Fit(r[3], 10, where))));
  }
  if (lines.size() > labour_line::kMaxLines) Fail("labour.csv: too many lines");
  return lines;
}

std::string SettingsImage(const Table& t) {
  if (t.size() != settings_record::kCodeCount + 4) Fail("settings.csv: 26 codes and 4 options expected");
  std::string image(settings_record::kLength, ' ');
  for (int k = 0; k < settings_record::kCodeCount; ++k) {
    const int code = Number(t[static_cast<size_t>(k)][1], "settings.csv " + ToUtf8(t[static_cast<size_t>(k)][0]));
    if (!EnzanCodes::IsSet(code)) Fail("settings.csv: code out of range");
    PutField(image, EnzanCodes::Field(k), Format("%04d", code));
  }
  const auto opt = t.end() - 4;
  const int positions[3] = {settings_record::kMarumeDigitsPos, settings_record::kCalcModePos,
                            settings_record::kCompositeRoundingPos};
  for (int i = 0; i < 3; ++i) image[static_cast<size_t>(positions[i])] = Fit(opt[i][1], 1, "settings.csv")[0];
  PutField(image, settings_record::kRemovalRate, Fit(opt[3][1], 4, "settings.csv removal rate"));
  return image;
}

// A form image: each item's text and its x, y and size, left-aligned.
void PutFormItem(std::string& image, const FormItemLayout& l, const std::vector<std::string>& r,
                 const std::string& where) {
  if (l.text.width == 0 && !r[1].empty()) Fail(where + ": this item takes no text");
  if (l.text.width > 0) PutField(image, l.text, Fit(r[1], static_cast<size_t>(l.text.width), where));
  PutField(image, l.x, Fit(r[2], 3, where));
  PutField(image, l.y, Fit(r[3], 3, where));
  PutField(image, l.size, Fit(r[4], 3, where));
}

std::string HeaderImage(const Table& t) {
  if (t.size() != header_form::kItems) Fail("header.csv: 6 items expected");
  std::string image(header_form::kLength, ' ');
  for (size_t i = 0; i < t.size(); ++i) PutFormItem(image, header_form::Layout()[i], t[i], "header.csv " + ToUtf8(t[i][0]));
  image[header_form::kTextLength] = '\0';
  return image;
}

std::string CoverImage(Table t) {
  if (t.size() != cover_form::kItems) Fail("cover.csv: 22 items expected");
  std::string image(cover_form::kLength, ' ');
  // The date line's text is its four parts, "before the year|year|month|day".
  std::vector<std::string>& date = t[cover_form::DateLine];
  std::vector<std::string> parts;
  std::stringstream cut(date[1]);
  for (std::string p; std::getline(cut, p, '|');) parts.push_back(p);
  if (!date[1].empty() && date[1].back() == '|') parts.emplace_back();
  if (parts.size() != 4) Fail("cover.csv: the date line needs four parts");
  for (size_t i = 0; i < 4; ++i) {
    const FixedField f = cover_form::DateTexts()[i];
    PutField(image, f, Fit(parts[i], static_cast<size_t>(f.width), "cover.csv date"));
  }
  date[1].clear();
  for (size_t i = 0; i < t.size(); ++i) PutFormItem(image, cover_form::Layout()[i], t[i], "cover.csv " + ToUtf8(t[i][0]));
  return image;
}

// envelope.csv: the eleven items in the layout's order; the text of an item that
// carries one in the layout (宛先1: the honorific, the sender's texts, the
// comment), its x, y, size and 縦書 (1 or 0).
std::string EnvelopeLayoutFile(const Table& t) {
  if (t.size() != print_set::kItems) Fail("envelope.csv: 11 items expected");
  PrintSetFields f;
  // Item k's text in the layout: 1 the honorific, 6-10 the sender's, 11 the comment.
  std::string* texts[print_set::kItems] = {&f.honorific, nullptr,     nullptr,    nullptr,   nullptr,   &f.company1,
                                           &f.address1,  &f.company2, &f.address2, &f.postal, &f.comment};
  const FixedField widths[print_set::kItems] = {
      print_set::kHonorific, {}, {}, {}, {}, print_set::kCompany1, print_set::kAddress1, print_set::kCompany2,
      print_set::kAddress2, print_set::kPostal, print_set::kComment};
  for (size_t i = 0; i < t.size(); ++i) {
    const auto& r = t[i];
    const std::string where = "envelope.csv " + ToUtf8(r[0]);
    if (!texts[i] && !r[1].empty()) Fail(where + ": this item takes no text");
    if (texts[i]) *texts[i] = Fit(r[1], static_cast<size_t>(widths[i].width), where);
    PrintSetFields::Item& item = f.items[i];
    item.x = Fit(r[2], 4, where);
    item.y = Fit(r[3], 4, where);
    item.size = Fit(r[4], 4, where);
    for (const std::string* n : {&item.x, &item.y, &item.size}) Number(*n, where);
    if (r[5] != "0" && r[5] != "1") Fail(where + ": 縦書 is 1 or 0");
    item.vertical = r[5] == "1";
  }
  return WritePrintSetRecord(f);
}

std::string BukakeFile(const Table& t, const std::string& name) {
  std::string bytes;
  for (const auto& r : t) {
    const std::string where = name + " NO " + ToUtf8(r[0]);
    Number(r[0], where);
    bytes += FormatBukakeRecord(Fit(r[0], 4, where), Fit(r[1], 30, where), Fit(r[2], 30, where),
                                Format("%6s", Fit(r[3], 6, where)));
  }
  return bytes;
}

// The two prices of each labour-rate line by its NO, as labour.csv writes them.
using LabourPrices = std::map<std::string, std::pair<std::string, std::string>>;
LabourPrices PricesByNo(const Table& labour) {
  LabourPrices prices;
  for (const auto& r : labour) prices[r[0]] = {r[2], r[3]};
  return prices;
}

// master.csv: 分類,記号,品名,規格,単位,単価1,単価2,歩掛1,労務NO1,付属,補給,雑材,掛率,備考1.
// Categories are numbered from 1 without gaps; their first line is row 1, which
// names the category. A price "@NO" is that labour-rate line's price of the same
// column, the only way the labour categories (labourCategories) take a price, so
// that their template rows and the labour-rate list cannot disagree.
std::vector<std::string> MasterRows(const Table& t, const LabourPrices& labour, const std::set<int>& labourCategories) {
  std::vector<std::string> rows;
  int category = 0, rowNo = 0;
  for (const auto& r : t) {
    const int c = Number(r[0], "master.csv");
    if (c == category + 1) {
      category = c;
      rowNo = 0;
    } else if (c != category) {
      Fail("master.csv: category " + std::to_string(c) + " out of order");
    }
    const std::string where = "master.csv category " + std::to_string(c) + " row " + std::to_string(rowNo + 1);
    std::string row = RowRecord::Blank();
    RowRecord::SetItemNo(row, category);
    RowRecord::SetRowNo(row, ++rowNo);
    auto text = [&](int field, const std::string& s) {
      RowRecord::SetText(row, field, Fit(s, static_cast<size_t>(RowRecord::Slice(field).width), where));
    };
    auto number = [&](int field, const std::string& s) {
      if (s.empty()) return;
      if (ReadNumber(s) == 0 && s.find_first_not_of("0.") != std::string::npos) Fail(where + ": not a number");
      RowRecord::SetRight(row, field, Fit(s, static_cast<size_t>(RowRecord::Slice(field).width), where));
    };
    text(3, r[1]);
    text(5, r[2]);
    text(6, r[3]);
    // The unit: its first two characters in field 11, the rest in field 12.
    const std::string unit = Fit(r[4], 4, where);
    const size_t split = CutAtBoundary(unit, 2).size();
    text(11, unit.substr(0, split));
    text(12, unit.substr(split));
    auto price = [&](int field, const std::string& s, bool second) {
      if (s.empty()) return;
      if (s[0] != '@') {
        if (labourCategories.count(category)) Fail(where + ": a labour category's price is written @NO");
        number(field, s);
        return;
      }
      const auto line = labour.find(s.substr(1));
      if (line == labour.end()) Fail(where + ": no labour-rate line " + s);
      number(field, second ? line->second.second : line->second.first);
    };
    price(13, r[5], false);
    price(14, r[6], true);
    number(21, r[7]);
    number(93, r[8]);
    number(23, r[9]);
    number(27, r[10]);
    number(28, r[11]);
    number(31, r[12]);
    text(19, r[13]);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The composite unit prices of every row, as the master grid computes them.
void PriceMasterRows(std::vector<std::string>& rows, const std::vector<std::string>& labour,
                     const std::string& settings) {
  MemoryCalcDocument doc;
  const DecodedSettings d = DecodeSettingsRecord(settings);
  for (size_t k = 0; k < d.codes.codes.size(); ++k) doc.settings.enzanCodes[k] = d.codes.codes[k];
  doc.settings.enzanCodes[kEnzanClassCount - 1] = 0;  // the master does not read 細目計
  doc.settings.marumeDigits = d.marumeDigits;
  doc.settings.calcMode = d.calcMode;
  doc.settings.compositeRounding = d.compositeRounding;
  // As an estimate reads them from the file.
  for (const std::string& line : labour) doc.labourLines.push_back(LabourLineFromRecord(LabourRecordFromLine(line)));
  doc.items.clear();
  for (const std::string& row : rows) {
    const size_t c = static_cast<size_t>(RowRecord::ItemNo(row));
    if (doc.items.size() < c) doc.items.resize(c);
    doc.items[c - 1].push_back(row);
  }
  Recalculator calc(doc);
  rows.clear();
  for (int c = 1; c <= static_cast<int>(doc.items.size()); ++c) {
    doc.LoadItem(c);
    for (int n = 1; n <= doc.RowsInItem(); ++n) {
      calc.RecalcCompositeAt(n);
      std::string row = doc.Row(n);
      for (int f : {7, 8, 9, 10}) RowRecord::BlankField(row, f);  // master rows carry no quantities
      rows.push_back(row);
    }
  }
}

void Run(const std::string& in, const std::string& out) {
  FailingPrompter prompter;
  SetPrompter(&prompter);

  const Table labourTable = ReadTable(in, "labour.csv", 4);
  const std::vector<std::string> labour = LabourLines(labourTable);
  Write(out, "労務単価.rab", LabourFileBytes(labour));

  const std::string settings = SettingsImage(ReadTable(in, "settings.csv", 2));
  const DecodedSettings decoded = DecodeSettingsRecord(settings);
  const std::set<int> labourCategories{decoded.codes[Labour1], decoded.codes[Labour2], decoded.codes[Labour3]};
  Write(out, "設定.stt", settings);
  Write(out, "ヘッダー.hdr", HeaderImage(ReadTable(in, "header.csv", 5)));
  Write(out, "表紙.frm", CoverImage(ReadTable(in, "cover.csv", 5)));
  Write(out, "宛先印刷設定.aps", EnvelopeLayoutFile(ReadTable(in, "envelope.csv", 6)));

  const std::pair<const char*, const char*> tables[] = {{"panel_boards.csv", "分電盤.dat"},
                                                        {"control_panels.csv", "制御盤.dat"},
                                                        {"wiring_devices.csv", "配線器具.dat"},
                                                        {"lighting.csv", "照明器具.dat"}};
  for (const auto& [source, target] : tables) Write(out, target, BukakeFile(ReadTable(in, source, 4), source));

  std::vector<std::string> rows = MasterRows(ReadTable(in, "master.csv", 14), PricesByNo(labourTable), labourCategories);
  PriceMasterRows(rows, labour, settings);
  ArchiveWriter archive;
  WriteMstRecords(archive, rows, static_cast<int>(rows.size()));
  Write(out, "ﾏｽﾀｰ.mst", archive.Data());
  SetPrompter(nullptr);
}

}  // namespace
}  // namespace dov

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <table folder> <output folder>\n", argv[0]);
    return 2;
  }
  try {
    dov::Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dov_starter_data: %s\n", e.what());
    return 1;
  }
  return 0;
}
