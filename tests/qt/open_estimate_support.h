// Generated estimates for the Qt tests that open, edit and save them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dovqttest {

// An estimate file of `items` items of 3..maxRows rows each (symbol, name, spec,
// quantity, unit and unit price, some rows blank), its rows written to the slots
// in shuffled order. With classRows, every item closes with a 小計, item 1 opens
// with a 大項目 and a 中項目 carrying the totals of items 2 and 3 (which open with
// the named heading), and priced rows may carry a 歩掛1 of labour NO 1.
std::string GenerateEstimate(uint32_t seed, int items, int maxRows, bool classRows = false);

// The rows of an estimate file's slots, in slot order (empty when unreadable).
std::vector<std::string> EstimateRows(const std::string& bytes);

// What the one recalculation after opening makes of the estimate at `path`: the
// file opened by a document of its own, recalculated as a whole and saved to
// `out`; its rows.
std::vector<std::string> RecalculatedOnce(const std::string& path, const std::string& out);

}  // namespace dovqttest
