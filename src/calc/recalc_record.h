// The record of a row: its number fields, copied out of and back into a row of
// 1350 bytes and compared with one, in runs of adjacent bytes known when compiled.
// The row cache keeps one per row; a calculation row keeps what its own part
// started from and gave.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "estimate/row_record.h"

namespace dov::recalc {

// What the record of a row keeps: its number fields, in runs of adjacent bytes.
// Text fields (names, specs, units, remarks) are never read by the calculation
// and pass through a row's computation untouched, so a row whose number fields
// are as recorded computes as it did, whatever its texts; leaving them out keeps
// a record at about a third of the row, which counts when 10,000 rows are
// recorded in one recalculation.
struct RecordRun {
  size_t from = 0, size = 0, at = 0;  // row offset, length, record offset
};

// Which bytes of a row the record keeps; without amounts, less the two amount
// fields, which a row's own computation writes without reading them.
constexpr std::array<bool, RowRecord::kSize> KeptBytes(bool amounts) {
  std::array<bool, RowRecord::kSize> kept{};
  for (int f = 1; f <= 105; ++f) {
    FieldSlice s = RowRecord::Slice(f);
    if (!amounts && (f == 17 || f == 18)) continue;
    for (int b = 0; b < s.width && !s.text; ++b) kept[static_cast<size_t>(s.offset + b)] = true;
  }
  return kept;
}

// The runs of those bytes, each with its offset in the record of all number
// fields, and their count when runs is null.
constexpr size_t KeptRuns(bool amounts, RecordRun* runs) {
  const auto kept = KeptBytes(amounts), all = KeptBytes(true);
  size_t count = 0, at = 0;
  for (size_t b = 0; b < RowRecord::kSize;) {
    size_t e = b;
    while (e < RowRecord::kSize && kept[e]) ++e;
    if (e > b) {
      if (runs) runs[count] = {b, e - b, at};
      ++count;
    }
    for (size_t k = b; k <= e && k < RowRecord::kSize; ++k) at += all[k] ? 1 : 0;
    b = e + 1;
  }
  return count;
}

// Known when compiled, so that copying and comparing a record are a few dozen
// moves of fixed sizes rather than a library call per run.
template <bool kAmounts>
inline constexpr auto kRunsOf = [] {
  std::array<RecordRun, KeptRuns(kAmounts, nullptr)> runs{};
  KeptRuns(kAmounts, runs.data());
  return runs;
}();
inline constexpr const auto& kRuns = kRunsOf<true>;
inline constexpr size_t kRunCount = kRuns.size();
inline constexpr size_t kRecordSize = kRuns[kRunCount - 1].at + kRuns[kRunCount - 1].size;
// The record offset of each number field.
inline constexpr std::array<size_t, 106> kRecordAt = [] {
  std::array<size_t, 106> at{};
  for (int f = 1; f <= 105; ++f) {
    FieldSlice s = RowRecord::Slice(f);
    if (s.text || s.width <= 0) continue;
    for (const auto& run : kRuns)
      if (static_cast<size_t>(s.offset) >= run.from && static_cast<size_t>(s.offset) < run.from + run.size)
        at[static_cast<size_t>(f)] = run.at + (static_cast<size_t>(s.offset) - run.from);
  }
  return at;
}();
// The runs without amounts lie inside the others, at the same record offsets.
static_assert([] {
  for (const auto& part : kRunsOf<false>) {
    bool inside = false;
    for (const auto& run : kRuns)
      inside = inside || (part.from >= run.from && part.from + part.size <= run.from + run.size &&
                          part.at == run.at + (part.from - run.from));
    if (!inside) return false;
  }
  return kRunsOf<false>.size() == kRunCount;
}());

// The number fields of a row of 1350 bytes into a record, back into a row, and
// compared with a record (all of them, or those a row's own computation reads).
template <size_t... K>
void TakeRuns(char* record, const char* row, std::index_sequence<K...>) {
  (std::memcpy(record + kRuns[K].at, row + kRuns[K].from, kRuns[K].size), ...);
}
template <size_t... K>
void PutRuns(const char* record, char* row, std::index_sequence<K...>) {
  (std::memcpy(row + kRuns[K].from, record + kRuns[K].at, kRuns[K].size), ...);
}
template <bool kAmounts, size_t... K>
bool SameRuns(const char* record, const char* row, std::index_sequence<K...>) {
  constexpr const auto& runs = kRunsOf<kAmounts>;
  return ((std::memcmp(record + runs[K].at, row + runs[K].from, runs[K].size) == 0) && ...);
}
inline void TakeNumbers(char* record, std::string_view row) {
  TakeRuns(record, row.data(), std::make_index_sequence<kRunCount>());
}
inline void PutNumbers(const char* record, std::string& row) {
  PutRuns(record, row.data(), std::make_index_sequence<kRunCount>());
}
inline bool SameNumbers(const char* record, std::string_view row) {
  return SameRuns<true>(record, row.data(), std::make_index_sequence<kRunCount>());
}
inline bool SameOwnInputs(const char* record, std::string_view row) {
  return SameRuns<false>(record, row.data(), std::make_index_sequence<kRunsOf<false>.size()>());
}

}  // namespace dov::recalc
