// The breakdown Excel export as a process of its own, for timing it whole against
// another program writing the same rows (bench/excel_vs_libreoffice.sh).
//   export_breakdown fixture full|sparse ROWS out.DOV out.csv
//     writes an estimate and its breakdown lines as CSV (the other program's input)
//   export_breakdown export in.DOV out.xlsx
//     opens the estimate and exports its breakdown, landscape, one line per row
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate_fixture.h"
#include "output/excel/breakdown_export.h"
#include "platform/cp932.h"

namespace {

std::string CsvField(const std::string& cp932) {
  std::string utf8 = dov::ToUtf8(cp932), out = "\"";
  for (char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

int WriteFixture(bool sparse, int rows, const std::string& dovPath, const std::string& csvPath) {
  const std::string bytes = dovbench::EstimateFileBytes(rows, sparse);
  std::ofstream(dovPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::ofstream csv(csvPath, std::ios::binary);
  dov::BreakdownOptions o;
  for (int i = 0; i < rows; ++i) {
    const dov::BreakdownLine l = dov::MakeBreakdownLine(dovbench::EstimateRow(i, 1, 1), o, 0, -1, -1);
    csv << CsvField(l.code) << ',' << CsvField(l.name) << ',' << CsvField(l.spec) << ',' << l.quantity << ','
        << CsvField(l.unit) << ',' << l.unitPrice << ',' << l.amount << ',' << CsvField(l.remark) << '\n';
  }
  return csv ? 0 : 1;
}

int Export(const std::string& dovPath, const std::string& xlsxPath) {
  std::remove(xlsxPath.c_str());
  auto doc = std::make_unique<dov::CDovDoc>();
  if (!doc->OnOpenDocument(dovPath)) return 1;
  auto view = std::make_unique<dov::CDovView>();
  doc->AddView(view.get());
  view->LoadRowBuffer();
  dov::ExportBreakdown(*view, dov::BreakdownOptions{}, xlsxPath);
  doc->RemoveView(view.get());
  std::FILE* f = std::fopen(xlsxPath.c_str(), "rb");
  if (!f) return 1;
  std::fclose(f);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  dovbench::ProgramFolder folder;
  if (argc == 6 && std::strcmp(argv[1], "fixture") == 0)
    return WriteFixture(std::strcmp(argv[2], "sparse") == 0, std::atoi(argv[3]), argv[4], argv[5]);
  if (argc == 4 && std::strcmp(argv[1], "export") == 0) return Export(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s fixture full|sparse ROWS out.DOV out.csv | export in.DOV out.xlsx\n", argv[0]);
  return 2;
}
