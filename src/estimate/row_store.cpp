/*
 * Keeps rows as a vector of 1350-byte strings in which only the first used_ entries are in use,
 * with capacity_ bounding every index. Writes and clears take numbers from one counter shared by
 * every array, stored per row and as the array's last change, so callers can tell what changed
 * since a stamp they saw. Slot is the path that brings entries into use, while Clear blanks or
 * drops them.
 */
#include "estimate/row_store.h"

#include <algorithm>
#include <utility>

#include "estimate/row_record.h"

namespace dov {

const std::string& RowArray::BlankRow() {
  static const std::string blank(RowRecord::kSize, ' ');
  return blank;
}

namespace {
uint64_t lastStamp = 0;
uint64_t NextStamp() { return ++lastStamp; }
}  // namespace

uint64_t RowArray::LastStamp() { return lastStamp; }

// Taking index i brings every entry from used_ up to i into use, stamping each. Those before i are
// blanked; i itself is left for the caller to write, so its text may be empty or left over. E.g.
// used_ 2 and i 5: entries 2-4 become blank and entry 5 is returned.
std::string& RowArray::Slot(int i) {
  size_t n = static_cast<size_t>(i);
  if (n >= rows_.size()) {
    rows_.resize(n + 1);
    stamps_.resize(n + 1, 0);
  }
  while (used_ <= i) {
    std::string& r = rows_[static_cast<size_t>(used_)];
    stamps_[static_cast<size_t>(used_)] = NextStamp();
    ++used_;
    if (used_ - 1 < i) r.assign(BlankRow());
  }
  stamps_[n] = NextStamp();
  lastChange_ = stamps_[n];
  return rows_[n];
}

void RowArray::Set(int i, std::string_view text) {
  if (i < 0 || i >= capacity_) return;
  text = text.substr(0, std::min(text.size(), RowRecord::kSize));
  if (static_cast<size_t>(i) >= rows_.size()) {
    // The storage may move, and text may live in it: copy first.
    Set(i, std::string(text));
    return;
  }
  std::string& r = Slot(i);
  // text may view the start of this same row, so the row is only shortened rather than assigned
  // onto itself.
  if (text.data() == r.data())
    r.resize(text.size());
  else
    r.assign(text);
  r.resize(RowRecord::kSize, ' ');
}

void RowArray::Set(int i, std::string&& text) {
  if (i < 0 || i >= capacity_) return;
  std::string& r = Slot(i);
  r = std::move(text);
  RowRecord::Fit(r);
}

void RowArray::Clear(int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, used_);
  if (from >= to) return;
  lastChange_ = NextStamp();
  // Clearing through the end only lowers used_, so those rows leave use without per-row stamps. A
  // middle range is blanked, and each of its rows is restamped.
  if (to == used_) {
    used_ = from;  // the strings stay allocated for the next writes
    return;
  }
  for (int i = from; i < to; ++i) {
    rows_[static_cast<size_t>(i)].assign(BlankRow());
    stamps_[static_cast<size_t>(i)] = NextStamp();
  }
}

void RowArray::CopyFrom(const RowArray& other, int count) {
  count = std::min(count, capacity_);
  // E.g. count 10 with other holding 4 rows: rows 0-3 are copied, and Clear(4, 10) blanks or drops
  // whatever this array held past them.
  int have = std::min(count, other.used_);
  for (int i = 0; i < have; ++i) Set(i, std::string_view(other.rows_[static_cast<size_t>(i)]));
  Clear(have, count);
}

void RowArray::Swap(RowArray& other) {
  std::swap(capacity_, other.capacity_);
  std::swap(used_, other.used_);
  rows_.swap(other.rows_);
  stamps_.swap(other.stamps_);
  // Each array now holds different rows, so both get new change stamps.
  lastChange_ = NextStamp();
  other.lastChange_ = NextStamp();
}

void RowArray::Exchange(int i, RowArray& other, int j) {
  if (i < 0 || i >= capacity_ || j < 0 || j >= other.capacity_) return;
  // Taken before Slot raises other.used_ past j.
  const bool blank = j >= other.used_;  // other's entry reads blank
  other.Slot(j);
  Slot(i);
  // Both taken after both grew (other may be this array).
  std::string& mine = rows_[static_cast<size_t>(i)];
  std::string& theirs = other.rows_[static_cast<size_t>(j)];
  if (blank) theirs.assign(BlankRow());
  mine.swap(theirs);
  // An entry just taken into use may hold no text yet.
  RowRecord::Fit(mine);
  RowRecord::Fit(theirs);
}

void TextList::Set(int i, std::string_view text) {
  if (i < 0 || i >= capacity_) return;
  size_t n = static_cast<size_t>(i);
  if (n >= texts_.size()) {
    std::string copy(text);
    // The copy comes first because text may view an entry that the resize moves. New entries
    // between the old end and n take the fill text.
    texts_.resize(n + 1, fill_);
    texts_[n] = std::move(copy);
    return;
  }
  texts_[n].assign(text);
}

void TextList::Fill(std::string_view fill) {
  fill_.assign(fill);
  // Drops every entry, so later growth pads with the new fill.
  texts_.clear();
}

}  // namespace dov
