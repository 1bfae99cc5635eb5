// Estimates for the benchmarks: a program folder with the settings files an
// estimate reads, and rows of a full estimate (9,999 rows in 100 items) or of one
// whose item numbers run to 999 with most items empty.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <string>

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

// The item of row i of n: a full estimate puts 100 rows in each item; a sparse
// one puts its rows in items 1, 112, 223, ... 889 and 999, every other number empty.
inline int ItemOfRow(int i, int n, bool sparse) {
  if (!sparse) return 1 + i / 100;
  const int group = i * 10 / n;
  return group == 9 ? 999 : 1 + 111 * group;
}

// The rows of an estimate in the estimate file's layout, to sink when given (no
// copy of the whole file is kept then) or returned.
inline std::string EstimateFileBytes(int n, bool sparse, std::function<bool(std::string_view)> sink = nullptr) {
  dov::ArchiveWriter w = sink ? dov::ArchiveWriter(std::move(sink)) : dov::ArchiveWriter();
  w.WriteInt32(n);
  for (int k = 0; k < 18; ++k) w.WriteString(k == 0 ? "name" : "");
  int item = 0, rowNo = 0;
  for (int i = 0; i < n; ++i) {
    const int it = ItemOfRow(i, n, sparse);
    rowNo = it == item ? rowNo + 1 : 1;
    item = it;
    w.WriteString(EstimateRow(i, item, rowNo));
  }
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
