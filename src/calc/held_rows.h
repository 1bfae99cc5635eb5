// The rows a document keeps as its file holds them while a file of its settings
// chain could not be read: a file the program could not read never changes the
// figures of a document it did read. A row is kept while it reads as it did
// when the document was read (its item and row numbers aside: rows moved or
// renumbered stay kept) and it needs the file missing: every row needs the
// settings record, a row whose breakdown takes a labour rate needs the
// labour-rate list. An edit of the row, or the file read again, ends it: the
// row is then computed as any other.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace dov {

class HeldRows {
 public:
  // Forgets every row (a document read with its whole chain, or emptied).
  void Clear() { asRead_.clear(); }
  // Notes a row as the document read it.
  void Add(std::string_view row) { asRead_.insert(Key(row)); }
  bool Empty() const { return asRead_.empty(); }
  // Whether row keeps its figures, with the labour-rate list or the settings
  // record unread as said.
  bool Holds(std::string_view row, bool labourUnread, bool settingsUnread) const;

  // Whether a row's breakdown takes a rate from the labour-rate list: a labour
  // line with a NO and a 歩掛.
  static bool ReadsLabourRate(std::string_view row);

 private:
  static uint64_t Key(std::string_view row);
  std::unordered_set<uint64_t> asRead_;
};

}  // namespace dov
