// Building totals from an estimate file read from disk: the estimate's rows grouped
// by the master category they came from (分類ＮＯ), equal rows merged, each group a
// category with the master's heading and a subtotal, and category 1 (分類集計) with
// one summary row per category and the grand total.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace dov {

class CTotalDoc;

inline constexpr int kCoverStrings = 18;

// The estimate file's parts: a 32-bit row count, the 18 cover strings, the rows.
// False when the bytes are not an estimate file or hold more rows than a totals
// document can take; error then holds the message, naming the file at path.
bool ParseEstimateFile(const std::string& data, std::array<std::string, kCoverStrings>& cover,
                       std::vector<std::string>& rows, std::string& error, std::string path = {});

// The category headings of a master: its rows numbered 1, keyed by category, each
// with its master key in fields 33 and 34 and its remarks blanked.
std::map<int, std::string> MasterHeadings(const std::vector<std::string>& masterRows);

// The totals lines (category 1 first, every category's rows in order) of the
// estimate's rows under the document's settings codes. False (after a message)
// when the result would not fit a totals document.
bool BuildTotalLines(const CTotalDoc& doc, const std::vector<std::string>& estimateRows,
                     const std::map<int, std::string>& headings, std::vector<std::string>& lines);

// The whole conversion: reads the master (the profile's master file) and the
// estimate, replaces the document's lines, rebuilds its category names and shows
// category 1. False (after a message, the document unchanged) when a file cannot
// be read or the result does not fit.
bool BuildTotalsFromEstimate(CTotalDoc& doc, const std::string& estimatePath);

}  // namespace dov
