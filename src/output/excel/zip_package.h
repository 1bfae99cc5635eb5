// The zip container of an .xlsx file: parts deflated in order, the large ones in
// pieces on all cores, then the central directory. One stream of deflate blocks per
// part, readable by any zip reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dov::excel {

class ZipPackage {
 public:
  // Adds a part; pieces are written one after the other (a part built in pieces
  // need not be joined first).
  void Add(std::string_view name, const std::vector<std::string_view>& pieces);
  void Add(std::string_view name, std::string_view bytes) { Add(name, std::vector<std::string_view>{bytes}); }
  // The whole file. False when a part is too large for the container.
  bool Finish(std::string& out);

 private:
  struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint64_t size = 0;
    std::string deflated;
  };
  std::vector<Entry> entries_;
};

}  // namespace dov::excel
