// Estimates for the benchmarks: a program folder with the settings files an
// estimate reads, and rows of a full estimate (9,999 rows in 100 items) or of one
// whose item numbers run to 999 with most items empty; rows that repeat their
// figures, or rows whose every figure is its own, as a real estimate's are.
#pragma once

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"

namespace dovbench {

// A private program folder with labour rates, settings, header and cover form.
struct ProgramFolder {
  std::string dir;

  ProgramFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovbench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    dov::SetProgramFolder(dir);
    std::string labour(45, '\0');
    labour.replace(0, 26, " 1 Electrician    18000");
    Write("労務単価.rab", labour);
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(4 * k, 4, dov::Format("%04d", k + 1));
    settings.replace(120, 3, "013");
    Write("設定.stt", settings);
    Write("ヘッダー.hdr", std::string(256, ' '));
    Write("表紙.frm", std::string(752, ' '));
  }
  ~ProgramFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // The header and cover forms the program ships (written beside the benchmark
  // by the build) instead of blank ones.
  void UseStarterForms() const {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const char* name : {"ヘッダー.hdr", "表紙.frm"}) {
      std::error_code ec;
      std::filesystem::copy_file(exe / name, Path(name), std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) {
        std::fprintf(stderr, "no starter form %s beside the benchmark\n", name);
        std::abort();
      }
    }
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// Row i of an estimate, numbered (item, rowNo): a priced line of cable, conduit
// or fittings, its name in kanji, kana or ASCII; one row in ten carries a
// composite unit-price sheet.
inline std::string EstimateRow(int i, int item, int rowNo) {
  static const char* const kNames[] = {"CV 3C-5.5sq cable ", "ケーブル敷設 ", "ｹｰﾌﾞﾙﾗｯｸ ", "電線管（ＰＦ）"};
  static const char* const kSpecs[] = {"600V CV-T 3x22mm2", "ＶＶＦ２．０－３Ｃ", "", "φ22 - 28"};
  std::string row = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(row, item);
  dov::RowRecord::SetRowNo(row, rowNo);
  dov::RowRecord::SetText(row, 5, dov::FromUtf8(kNames[i % 4]) + std::to_string(i));
  dov::RowRecord::SetText(row, 6, dov::FromUtf8(kSpecs[i % 4]));
  dov::RowRecord::SetText(row, 11, dov::FromUtf8(i % 3 ? "ｍ" : "式"));
  dov::RowRecord::SetRight(row, 7, "120.5");
  dov::RowRecord::SetRight(row, 9, "120.5");
  dov::RowRecord::SetRight(row, 13, "1250");
  dov::RowRecord::SetRight(row, 17, "150625");
  if (i % 10 == 0) {
    dov::RowRecord::SetRight(row, 21, "0.12");
    dov::RowRecord::SetRight(row, 93, "1");
    dov::RowRecord::SetRight(row, 23, "0.05");
  }
  return row;
}

// Row i of an estimate as a real one reads: one of 16 names and 8 specifications,
// and figures of its own (quantity, unit prices, amounts; no two rows alike); one
// row in ten carries a composite unit-price sheet.
inline std::string VariedEstimateRow(int i, int item, int rowNo) {
  static const char* const kNames[] = {"ＣＶケーブル",     "ＶＶＦケーブル", "ＩＶ電線",       "電線管（ＰＦ）",
                                       "薄鋼電線管",       "ケーブルラック", "ﾌﾟﾙﾎﾞｯｸｽ",       "アウトレットボックス",
                                       "埋込スイッチ",     "コンセント",     "LED照明器具 A-1", "非常用照明器具",
                                       "分電盤 L-1",       "接地工事 D種",   "ﾊﾝﾄﾞﾎｰﾙ",        "既設撤去"};
  static const char* const kSpecs[] = {"600V CV 3C-22sq", "ＶＶＦ２．０－３Ｃ", "φ22", "W300 x H100",
                                       "",                "埋込 2P15A",        "40W相当", "150x150x100"};
  static const char* const kUnits[] = {"ｍ", "本", "個", "式", "台", "組"};
  std::string row = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(row, item);
  dov::RowRecord::SetRowNo(row, rowNo);
  dov::RowRecord::SetText(row, 5, dov::FromUtf8(kNames[i % 16]));
  dov::RowRecord::SetText(row, 6, dov::FromUtf8(kSpecs[i % 8]));
  dov::RowRecord::SetText(row, 11, dov::FromUtf8(kUnits[i % 6]));
  // Steps prime to the moduli: every row's quantity and prices differ.
  const double quantity = (10 + (i * 7919) % 99991) / 10.0;
  const int price = 150 + (i * 6173) % 89989;
  dov::RowRecord::SetRight(row, 7, dov::Format("%.1f", quantity));
  dov::RowRecord::SetRight(row, 9, dov::Format("%.1f", quantity));
  dov::RowRecord::SetRight(row, 13, std::to_string(price));
  dov::RowRecord::SetRight(row, 27, "1.0");  // the material line the price comes from
  dov::RowRecord::SetRight(row, 17, dov::Format("%.0f", quantity * price));
  if (i % 10 == 0) {
    dov::RowRecord::SetRight(row, 21, dov::Format("%.2f", 0.05 + (i % 40) / 100.0));
    dov::RowRecord::SetRight(row, 93, "1");
    dov::RowRecord::SetRight(row, 23, "0.05");
  }
  return row;
}

// The item of row i of n: a full estimate puts 100 rows in each item; a sparse
// one puts its rows in items 1, 112, 223, ... 889 and 999, every other number empty.
inline int ItemOfRow(int i, int n, bool sparse) {
  if (!sparse) return 1 + i / 100;
  const int group = i * 10 / n;
  return group == 9 ? 999 : 1 + 111 * group;
}

// The rows of an estimate in the estimate file's layout, row i made by rowOf, to
// sink when given (no copy of the whole file is kept then) or returned.
inline std::string EstimateBytesOf(int n, bool sparse, std::string (*rowOf)(int, int, int),
                                   std::function<bool(std::string_view)> sink = nullptr) {
  dov::ArchiveWriter w = sink ? dov::ArchiveWriter(std::move(sink)) : dov::ArchiveWriter();
  w.WriteInt32(n);
  for (int k = 0; k < 18; ++k) w.WriteString(k == 0 ? "name" : "");
  int item = 0, rowNo = 0;
  for (int i = 0; i < n; ++i) {
    const int it = ItemOfRow(i, n, sparse);
    rowNo = it == item ? rowNo + 1 : 1;
    item = it;
    w.WriteString(rowOf(i, item, rowNo));
  }
  w.Finish();
  return w.Take();
}

// Of rows that repeat their figures (EstimateRow).
inline std::string EstimateFileBytes(int n, bool sparse, std::function<bool(std::string_view)> sink = nullptr) {
  return EstimateBytesOf(n, sparse, EstimateRow, std::move(sink));
}

// Of rows whose every figure is its own (VariedEstimateRow), items full.
inline std::string VariedEstimateFileBytes(int n) { return EstimateBytesOf(n, false, VariedEstimateRow); }

// An estimate file of the given rows.
inline std::string EstimateFileOfRows(const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (int k = 0; k < 18; ++k) w.WriteString(k == 0 ? "name" : "");
  for (const std::string& row : rows) w.WriteString(row);
  w.Finish();
  return w.Take();
}

// The same written to a file piece by piece.
inline void WriteEstimateFile(const std::string& path, int n, bool sparse) {
  std::ofstream out(path, std::ios::binary);
  EstimateFileBytes(n, sparse, [&out](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
  });
}

// A full estimate of one plain priced row repeated: 9,999 rows in 100 items, each
// row with a labour factor when `labour` is set.
inline std::string PlainEstimateBytes(bool labour) {
  dov::ArchiveWriter w;
  w.WriteInt32(9999);
  for (int i = 0; i < 18; ++i) w.WriteString(i == 0 ? "name" : "");
  for (int i = 0; i < 9999; ++i) {
    std::string row = dov::RowRecord::Blank();
    dov::RowRecord::SetItemNo(row, 1 + i / 100);
    dov::RowRecord::SetRowNo(row, 1 + i % 100);
    dov::RowRecord::SetText(row, 5, "CV 3C-5.5sq cable");
    dov::RowRecord::SetRight(row, 7, "120.5");
    dov::RowRecord::SetRight(row, 13, "1250");
    if (labour) row.replace(264, 5, "  1.0");
    row.replace(294, 8, "00120003");
    w.WriteString(row);
  }
  return w.Data();
}

}  // namespace dovbench
