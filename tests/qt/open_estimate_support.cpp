/*
 * Builds random estimate archives for the tests and reads their rows back. GenerateEstimate fills
 * rows through the RowRecord setters from one seeded generator, shuffles them, and writes a count,
 * 18 header strings and the rows. EstimateRows reads that same layout back. RecalculatedOnce opens
 * a file in a CDovDoc of its own, runs one full recalculation, saves it, and returns the saved
 * rows through EstimateRows.
 */
#include "open_estimate_support.h"

#include <algorithm>
#include <memory>
#include <random>

#include "calc/dov_calc_document.h"
#include "calc/recalculator.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt_support.h"

namespace dovqttest {

std::string GenerateEstimate(uint32_t seed, int items, int maxRows, bool classRows) {
  // Every random choice below, the shuffle included, draws from this one generator, so a seed
  // reproduces the same file with one standard library.
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static const char* kNames[] = {"ケーブル", "CV 3C-5.5sq", "電線管 E25", "ボックス", "照明器具 LED", "分電盤"};
  static const char* kUnits[] = {"m", "個", "台", "式"};
  std::vector<std::string> rows;
  for (int item = 1; item <= items; ++item) {
    // Each item gets between 3 and maxRows rows, inclusive.
    const int count = pick(3, maxRows);
    for (int r = 1; r <= count; ++r) {
      std::string row = dov::RowRecord::Blank();
      dov::RowRecord::SetItemNo(row, item);
      dov::RowRecord::SetRowNo(row, r);
      row.replace(264, 5, "  1.0");
      // Five draws in six fill the row; the sixth leaves it blank apart from its numbers.
      if (pick(0, 5) != 0) {
        dov::RowRecord::SetText(row, 3, dov::Format("%c%d", 'A' + item % 26, r));
        dov::RowRecord::SetText(row, 5, dov::Cp(kNames[pick(0, 5)]));
        dov::RowRecord::SetText(row, 6, dov::Format("item %d row %d", item, r));
        dov::RowRecord::SetRight(row, 7, dov::Format("%d.%d", pick(1, 500), pick(0, 9)));
        dov::RowRecord::SetText(row, 11, dov::Cp(kUnits[pick(0, 3)]));
        dov::RowRecord::SetRight(row, 13, dov::Format("%d", pick(1, 90000)));
        if (classRows && pick(0, 3) == 0) {
          dov::RowRecord::SetRight(row, 21, dov::Format("0.0%d", pick(1, 9)));
          dov::RowRecord::SetRight(row, 93, "1");
        }
      }
      // The headings overwrite field 33 and symbol. An item has at least 3 rows, so its last row
      // never falls on rows 1 or 2. For example, item 1 gets "0001"/A on row 1 and "0002"/B on row
      // 2, item 2 gets "0001"/A on row 1, and item 3 gets "0002"/B on row 1.
      if (classRows) {
        auto heading = [&](const char* code, const char* symbol) {
          dov::RowRecord::SetRaw(row, 33, code);
          dov::RowRecord::SetText(row, 3, symbol);
        };
        if (r == count) {
          dov::RowRecord::SetRaw(row, 33, "0010");
        } else if (r == 1 && (item == 1 || item == 2)) {
          heading("0001", "A");
        } else if ((r == 2 && item == 1) || (r == 1 && item == 3)) {
          heading("0002", "B");
        }
      }
      rows.push_back(row);
    }
  }
  // After the shuffle, slot order no longer follows item and row order, so readers must sort by
  // the row's own numbers.
  std::shuffle(rows.begin(), rows.end(), rng);
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  // Only the first of the 18 header strings has text. EstimateRows skips exactly 18 strings to
  // match.
  for (int i = 0; i < 18; ++i) w.WriteString(i == 0 ? dov::Cp("現場") : "");
  for (const std::string& row : rows) w.WriteString(row);
  return w.Data();
}

std::vector<std::string> EstimateRows(const std::string& bytes) {
  dov::ArchiveReader r(bytes);
  int32_t n = 0;
  std::vector<std::string> rows;
  // A failed read anywhere gives an empty list, never a partial one.
  if (!r.ReadInt32(n)) return rows;
  std::string s;
  for (int i = 0; i < 18; ++i)
    if (!r.ReadString(s)) return {};
  for (int32_t i = 0; i < n; ++i) {
    if (!r.ReadString(s)) return {};
    rows.push_back(s);
  }
  return rows;
}

std::vector<std::string> RecalculatedOnce(const std::string& path, const std::string& out) {
  auto doc = std::make_unique<dov::CDovDoc>();
  if (!doc->OnOpenDocument(path)) return {};
  dov::DovCalcDocument calcDoc(*doc);
  dov::Recalculator calc(calcDoc);
  calc.RecalcAll();
  if (!doc->OnSaveDocument(out)) return {};
  doc.reset();
  // The saved file is read back from its native path, so any failure to open, save or read gives
  // an empty result.
  return EstimateRows(ReadFile(dov::NativePath(out)));
}

}  // namespace dovqttest
