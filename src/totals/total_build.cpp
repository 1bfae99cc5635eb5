/*
 * Turns an estimate file and the master file into the rows of a totals document. ParseEstimateFile
 * reads the estimate's cover strings and rows from an archive, and MasterHeadings keeps each
 * master category's row 1 as a heading. BuildTotalLines groups the estimate rows by class, merges
 * equal rows with TotalArithmetic, and lays out category 1's summary followed by one category per
 * class with a heading, the merged rows and a marked 小計. BuildTotalsFromEstimate chains these
 * steps, then installs the lines in the document, rebuilds the category names and shows category 1
 * from its top.
 */
#include "totals/total_build.h"

#include <algorithm>
#include <utility>

#include "commands/conversions.h"
#include "commands/messages.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "master/mst_file.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/prompt.h"
#include "totals/messages.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"

namespace dov {

using namespace totalfield;

bool ParseEstimateFile(const std::string& data, std::array<std::string, kCoverStrings>& cover,
                       std::vector<std::string>& rows, std::string& error, std::string path) {
  rows.clear();
  ArchiveReader in(data, std::move(path));
  int32_t count = 0;
  // A negative count, or one larger than the bytes left, cannot be a row count, so the format is
  // failed before anything is reserved for it.
  if (in.ReadInt32(count) && (count < 0 || static_cast<size_t>(count) > in.Remaining())) in.FailFormat();
  for (std::string& s : cover)
    if (!in.Failed()) in.ReadString(s, 0xFFFF);
  if (in.Failed()) {
    error = in.Error();
    return false;
  }
  // The row limit is checked only after the cover has been read, so a format error is reported in
  // preference to it.
  if (count > CTotalDoc::kLineSlots) {
    error = totalmsg::kTooManyRows;
    return false;
  }
  rows.reserve(static_cast<size_t>(count));
  std::string row;
  for (int32_t i = 0; i < count; ++i) {
    if (!in.ReadString(row, 0xFFFF)) {
      error = in.Error();
      // A failing row leaves no partial list behind.
      rows.clear();
      return false;
    }
    rows.push_back(RowRecord::Fitted(row));
  }
  return true;
}

std::map<int, std::string> MasterHeadings(const std::vector<std::string>& masterRows) {
  std::map<int, std::string> headings;
  for (const std::string& m : masterRows) {
    if (RowRecord::RowNo(m) != 1) continue;
    const int category = RowRecord::ItemNo(m);
    if (category <= 0) continue;
    std::string h = RowRecord::Fitted(m);
    // Copies the row's first eight characters to offset 294 and blanks the 60 characters at offset
    // 176.
    h.replace(294, 8, h.substr(0, 8));
    h.replace(176, 60, 60, ' ');
    headings[category] = std::move(h);  // a later row 1 of the category replaces it
  }
  return headings;
}

namespace {

bool SameField(std::string_view a, std::string_view b, int field) {
  return RowRecord::Get(a, field) == RowRecord::Get(b, field);
}

void Key(std::string& row, int category, int rowNo) {
  RowRecord::SetItemNo(row, category);
  RowRecord::SetRowNo(row, rowNo);
}

// A class of 0 gets a blank row with the given message as its 品名; a class the master has no
// heading for gets a wholly blank row.
std::string HeadingFor(int rowClass, const std::map<int, std::string>& headings, const Message& unnumbered) {
  std::string h = RowRecord::Blank();
  if (rowClass != 0) {
    auto it = headings.find(rowClass);
    if (it != headings.end()) h = it->second;
  } else {
    RowRecord::SetText(h, kName, unnumbered.Text());
  }
  return h;
}

}  // namespace

bool BuildTotalLines(const CTotalDoc& doc, const std::vector<std::string>& estimateRows,
                     const std::map<int, std::string>& headings, std::vector<std::string>& lines) {
  lines.clear();
  // Groups by class in ascending order, the rows without a number (999) last.
  std::map<int, std::vector<size_t>> groups;
  for (size_t i = 0; i < estimateRows.size(); ++i) {
    const std::string& row = estimateRows[i];
    if (RowRecord::ItemNo(row) <= 0) continue;  // a free row of the estimate
    int cls = RowRecord::Int(row, kClass);
    if (cls <= 0) cls = CTotalDoc::kUnnumbered;
    if (doc.IsDroppedClass(cls)) continue;
    groups[cls].push_back(i);
  }
  std::vector<int> order;
  // The map iterates in ascending class order, so 999 is skipped here and appended after every
  // other class.
  for (const auto& [cls, idx] : groups)
    if (cls != CTotalDoc::kUnnumbered) order.push_back(cls);
  if (groups.count(CTotalDoc::kUnnumbered)) order.push_back(CTotalDoc::kUnnumbered);

  TotalArithmetic calc(doc);
  std::vector<std::vector<std::string>> categories;  // categories 2, 3, ...
  std::vector<int> identities;                       // the class of each
  size_t merged = 0;
  // The estimate rows whose merged quantity cannot be written as it sums up:
  // nothing is converted, and the user is told which rows they are.
  RefusedRows tooWide(msg::kItemRowPlace);
  for (int g : order) {
    const std::vector<size_t>& idx = groups[g];
    std::vector<bool> taken(idx.size(), false);
    std::vector<std::string> rows;
    // Each row not yet taken starts a merged row, and later rows of the group with the same 品名 and
    // 規格 join it. An ordinary candidate must also match both unit prices; an amount-merged one
    // does not.
    for (size_t a = 0; a < idx.size(); ++a) {
      if (taken[a]) continue;
      taken[a] = true;
      std::vector<size_t> sources{idx[a]};
      std::string acc = estimateRows[idx[a]];
      // The accumulator's class chooses how the merged row starts, while each candidate's own
      // class chooses how that candidate is added.
      const bool special = doc.IsAmountMergedClass(RowRecord::Int(acc, kClass));
      if (special) {
        calc.StartSpecialMergeRow(acc);
      } else {
        calc.StartMergeRow(acc);
      }
      for (size_t b = a + 1; b < idx.size(); ++b) {
        if (taken[b]) continue;
        const std::string& cand = estimateRows[idx[b]];
        if (!SameField(acc, cand, kName) || !SameField(acc, cand, kSpec)) continue;
        const bool candSpecial = doc.IsAmountMergedClass(RowRecord::Int(cand, kClass));
        if (!candSpecial && (!SameField(acc, cand, kPriceUpper) || !SameField(acc, cand, kPriceLower))) continue;
        if (candSpecial) {
          calc.MergeSpecialRow(acc, cand);
        } else if (!calc.MergeRow(acc, cand)) {
          // Every row merged so far and the refused candidate are listed. Clearing `sources` keeps
          // them from being listed twice on a later refusal, and the candidate stays untaken so
          // that it starts a row of its own.
          for (size_t i : sources) tooWide.Add(RowRecord::ItemNo(estimateRows[i]), RowRecord::RowNo(estimateRows[i]));
          tooWide.Add(RowRecord::ItemNo(cand), RowRecord::RowNo(cand));
          sources.clear();
          continue;
        }
        sources.push_back(idx[b]);
        taken[b] = true;
      }
      rows.push_back(std::move(acc));
    }
    // This is a running count over all groups so far, so the limit applies to the merged rows of
    // every category together.
    merged += rows.size();
    if (merged > static_cast<size_t>(CTotalDoc::kCategoryRows)) {
      MessageBox(totalmsg::kTooManyRows, Buttons::kOk, Icon::kWarning);
      return false;
    }
    categories.push_back(std::move(rows));
    identities.push_back(g);
  }
  // Refused rows are reported only after every group has been tried, so that they are all listed
  // in one message.
  if (!tooWide.Empty()) {
    tooWide.Report();
    return false;
  }

  // Each group: heading, merged rows, subtotal; and its summary row in category 1,
  // both marked with the group's class, which ties them whatever the user edits.
  std::vector<std::string> summary;
  std::string first = RowRecord::Blank();
  RowRecord::SetText(first, kName, totalmsg::kSummaryHeading.Text());
  Key(first, 1, 1);
  summary.push_back(first);
  size_t total = 0;
  for (size_t k = 0; k < categories.size(); ++k) {
    std::vector<std::string>& rows = categories[k];
    const int c = static_cast<int>(k) + 2;
    const int rowClass = RowRecord::Int(rows.front(), kClass);
    rows.insert(rows.begin(), HeadingFor(rowClass, headings, totalmsg::kNoClassHeading));
    std::string sub = RowRecord::Blank();
    RowRecord::SetText(sub, kName, totalmsg::kSubtotal.Text());
    // The 小計 carries the group's class, the same identity the summary row gets below.
    TotalMark::Put(sub, {TotalMark::kSubtotal, identities[k]});
    rows.push_back(sub);
    for (size_t r = 0; r < rows.size(); ++r) {
      Key(rows[r], c, static_cast<int>(r) + 1);
      // Clearing the mark on every other row also clears whatever a heading copied from the master
      // carried in that field.
      if (r + 1 < rows.size()) TotalMark::Put(rows[r], {});  // only the 小計 is marked
    }
    const int count = static_cast<int>(rows.size());
    // The sums it leaves in upperSum and lowerSum are read again just below, so nothing may use
    // `calc` between the two calls.
    calc.CalcSubtotalRow(rows, count, count);

    std::string s = HeadingFor(rowClass, headings, totalmsg::kNoClassSummary);
    // Puts the quantity 1 on both lines as a single digit at position 7 of each quantity field.
    s[static_cast<size_t>(RowRecord::Slice(kQtyUpper).offset + 7)] = '1';
    s[static_cast<size_t>(RowRecord::Slice(kQtyLower).offset + 7)] = '1';
    RowRecord::SetText(s, kUnit, totalmsg::kUnitShiki.Text());
    calc.WriteSummaryFigures(s, calc.upperSum, calc.lowerSum);
    TotalMark::Put(s, {TotalMark::kSummary, identities[k]});
    // Summary rows are numbered after the heading row, so the category built from the k-th group
    // (category k+2) gets row k+2 of category 1.
    Key(s, 1, static_cast<int>(summary.size()) + 1);
    summary.push_back(std::move(s));
    total += rows.size();
  }
  // With no categories, a blank row 2 keeps the 計 at row 3.
  if (categories.empty()) {
    std::string blank = RowRecord::Blank();
    Key(blank, 1, 2);
    summary.push_back(blank);
  }
  std::string grand = RowRecord::Blank();
  RowRecord::SetText(grand, kName, totalmsg::kGrandTotal.Text());
  // The 計 is a subtotal mark with no identity.
  TotalMark::Put(grand, {TotalMark::kSubtotal, 0});
  Key(grand, 1, static_cast<int>(summary.size()) + 1);
  summary.push_back(grand);
  const int count = static_cast<int>(summary.size());
  // Sums every summary row into the 計.
  calc.CalcSubtotalRow(summary, count, count);
  total += summary.size();
  // Counts the rows of every category plus category 1 against the document's slots.
  if (total > static_cast<size_t>(CTotalDoc::kLineSlots)) {
    MessageBox(totalmsg::kTooManyRows, Buttons::kOk, Icon::kWarning);
    return false;
  }

  lines.reserve(total);
  // Category 1 goes first, followed by the categories in class order.
  for (std::string& s : summary) lines.push_back(std::move(s));
  for (std::vector<std::string>& rows : categories)
    for (std::string& r : rows) lines.push_back(std::move(r));
  return true;
}

bool BuildTotalsFromEstimate(CTotalDoc& doc, const std::string& estimatePath) {
  const std::string masterPath = MasterFilePath();
  std::vector<std::string> masterRows;
  if (!ReadMstRows(masterPath, masterRows)) {
    MessageBox(FormatMessage(totalmsg::kNoMasterFile, {masterPath}), Buttons::kOk, Icon::kError);
    return false;
  }
  std::string data;
  if (!ReadWholeFile(estimatePath, data, CDovDoc::kMaxFileBytes)) {
    MessageBox(FormatMessage(totalmsg::kNoEstimateFile, {estimatePath}), Buttons::kOk, Icon::kError);
    return false;
  }
  std::array<std::string, kCoverStrings> cover;
  std::vector<std::string> rows;
  std::string error;
  if (!ParseEstimateFile(data, cover, rows, error, estimatePath)) {
    MessageBox(error, Buttons::kOk, Icon::kError);
    return false;
  }
  std::vector<std::string> lines;
  if (!BuildTotalLines(doc, rows, MasterHeadings(masterRows), lines)) return false;

  // The cover strings in file order go to entries 6, 7, 8, 23, 9, 10, ... 22.
  for (int i = 0; i < kCoverStrings; ++i) {
    // For example, i = 0 goes to entry 6, i = 3 to entry 23 and i = 4 to entry 9.
    const int entry = i < 3 ? 6 + i : i == 3 ? 23 : 5 + i;
    doc.TotalStringTable[static_cast<size_t>(entry)] = cover[static_cast<size_t>(i)];
  }
  doc.ReplaceLines(std::move(lines));
  // Needs the new lines already in place; it stores the working list and reloads a category
  // itself, so currentCategory is then set to 1 and its rows are loaded again.
  RebuildCategoryNames(doc);
  doc.treeRebuild = 1;
  doc.currentCategory = 1;
  doc.LoadCategoryRows();
  doc.firstVisibleRow = 0;
  doc.currentScreenRow = 1;
  return true;
}

}  // namespace dov
