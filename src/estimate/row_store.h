// Fixed-capacity lists of texts that allocate only what is used.
//
// RowArray holds rows: every entry that is written becomes exactly 1350 bytes
// (padded with blanks or cut), and every entry never written, or cleared, reads
// as a blank row. Only the entries up to the highest one written are stored, so a
// document does not pay for its 30,000 slots up front. TextList is the same for
// short texts (item lines, labour-rate lines): entries read the fill text (empty
// unless Fill says otherwise) until written.
// Neither ever indexes past its capacity: a read out of range gives the blank
// entry, a write out of range is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace dov {

class RowArray {
 public:
  explicit RowArray(int capacity) : capacity_(capacity) {}

  int Capacity() const { return capacity_; }
  // Entries from Used() on have never been written since the last clear.
  int Used() const { return used_; }

  // A number that changes whenever entry i is written, unique among the entries
  // of every RowArray; 0 for an entry not written since the last clear. The
  // calculation knows by it which rows changed since it read them.
  uint64_t Stamp(int i) const { return i >= 0 && i < used_ ? stamps_[static_cast<size_t>(i)] : 0; }
  // The stamp handed out last, by any RowArray: while it stays, no entry was written.
  static uint64_t LastStamp();
  // A number that moves whenever any entry of this array is written or cleared
  // (or the array swapped): while it stays, every entry reads as before.
  uint64_t LastChange() const { return lastChange_; }

  // Entry i; a blank row when i was never written or lies out of range.
  const std::string& operator[](int i) const {
    return i >= 0 && i < used_ ? rows_[static_cast<size_t>(i)] : BlankRow();
  }
  // Writes entry i, padded or cut to exactly 1350 bytes.
  void Set(int i, std::string_view text);
  void Set(int i, std::string&& text);
  void Set(int i, const char* text) { Set(i, std::string_view(text)); }
  void Set(int i, const std::string& text) { Set(i, std::string_view(text)); }
  // Entries from..to-1 read blank again (storage is kept for reuse).
  void Clear(int from, int to);
  void Clear() { Clear(0, capacity_); }
  // Copies entries 0..count-1 of other into this (entries beyond stay as they are).
  void CopyFrom(const RowArray& other, int count);
  // Exchanges contents (parking the row store during a master read).
  void Swap(RowArray& other);
  // Exchanges entry i with entry j of other, both written (and stamped) by it: a
  // row moves into this array without a copy, the text entry i held going the
  // other way.
  void Exchange(int i, RowArray& other, int j);

  // 1350 blanks.
  static const std::string& BlankRow();

 private:
  std::string& Slot(int i);  // grows the used range up to i

  int capacity_;
  int used_ = 0;
  std::vector<std::string> rows_;
  std::vector<uint64_t> stamps_;  // beside rows_
  uint64_t lastChange_ = 0;
};

class TextList {
 public:
  explicit TextList(int capacity) : capacity_(capacity) {}

  int Capacity() const { return capacity_; }
  const std::string& operator[](int i) const {
    return i >= 0 && i < static_cast<int>(texts_.size()) ? texts_[static_cast<size_t>(i)] : fill_;
  }
  void Set(int i, std::string_view text);
  // Every entry reads `fill`.
  void Fill(std::string_view fill);
  void Clear() { Fill({}); }

 private:
  int capacity_;
  std::string fill_;
  std::vector<std::string> texts_;
};

// A fixed number of texts read and written in place, like a vector of that size
// whose entries start as `fill`; only the entries up to the highest one touched
// are stored, so the master does not build its 30,000 slots on every open.
// A reference to an entry stays valid while the list grows (a deque).
class TextSlots {
 public:
  TextSlots(size_t capacity, std::string_view fill) : capacity_(capacity), fill_(fill) {}

  size_t size() const { return capacity_; }
  const std::string& operator[](size_t i) const { return i < texts_.size() ? texts_[i] : fill_; }
  std::string& operator[](size_t i) {
    if (i >= texts_.size()) texts_.resize(i + 1, fill_);
    return texts_[i];
  }
  // Every entry reads the fill again.
  void Clear() { texts_.clear(); }

 private:
  size_t capacity_;
  std::string fill_;
  std::deque<std::string> texts_;
};

}  // namespace dov
