#include "output/excel/zip_package.h"

#include <zlib.h>

#include <algorithm>

#include "platform/in_parallel.h"

namespace dov::excel {

namespace {

constexpr size_t kPiece = 512 * 1024;  // deflated apart, with the window before it as dictionary
constexpr size_t kWindow = 32 * 1024;

struct Slice {
  const char* data;
  size_t size;
};

// Deflates one slice of a part: raw deflate at the default level, primed with the
// bytes before it; a slice before the last ends on a byte boundary (sync flush) so
// the slices join into one stream.
std::string DeflateSlice(Slice slice, Slice dictionary, bool last) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (dictionary.size)
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data), static_cast<uInt>(dictionary.size));
  std::string out(deflateBound(&z, static_cast<uLong>(slice.size)) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(slice.data));
  z.avail_in = static_cast<uInt>(slice.size);
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    const int status = deflate(&z, flush);
    if (status == Z_STREAM_END || (!last && z.avail_in == 0 && z.avail_out > 0)) break;
    out.resize(out.size() * 2);  // not reached with the bound above; kept for safety
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

constexpr uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the date the parts carry

}  // namespace

void ZipPackage::Add(std::string_view name, const std::vector<std::string_view>& pieces) {
  // Cut the part into slices of about kPiece bytes, each with the window of bytes
  // before it (which may lie in the piece before).
  std::vector<Slice> slices;
  for (std::string_view p : pieces)
    for (size_t at = 0; at < p.size(); at += kPiece) slices.push_back({p.data() + at, std::min(kPiece, p.size() - at)});
  if (slices.empty()) slices.push_back({"", 0});
  std::vector<std::string> windows(slices.size());
  for (size_t i = 1; i < slices.size(); ++i) {
    std::string& w = windows[i];
    for (size_t k = i; k-- > 0 && w.size() < kWindow;) {
      const size_t take = std::min(kWindow - w.size(), slices[k].size);
      w.insert(0, slices[k].data + slices[k].size - take, take);
    }
  }

  std::vector<std::string> deflated(slices.size());
  std::vector<uint32_t> crcs(slices.size());
  auto work = [&](size_t i, size_t) {
    deflated[i] = DeflateSlice(slices[i], {windows[i].data(), windows[i].size()}, i + 1 == slices.size());
    crcs[i] = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(slices[i].data), static_cast<uInt>(slices[i].size)));
  };
  InParallel(slices.size(), work);

  Entry e;
  e.name = name;
  for (size_t i = 0; i < slices.size(); ++i) {
    e.crc = i == 0 ? crcs[0] : static_cast<uint32_t>(crc32_combine(e.crc, crcs[i], static_cast<z_off_t>(slices[i].size)));
    e.size += slices[i].size;
    e.deflated += deflated[i];
  }
  entries_.push_back(std::move(e));
}

bool ZipPackage::Finish(std::string& out) {
  out.clear();
  std::string directory;
  for (const Entry& e : entries_) {
    if (e.size > 0xFFFFFFFFu || e.deflated.size() > 0xFFFFFFFFu || out.size() > 0xFFFFFFFFu) return false;
    const uint32_t offset = static_cast<uint32_t>(out.size());
    auto common = [&](std::string& s) {
      Put16(s, 20);  // version needed: deflate
      Put16(s, 0);   // flags
      Put16(s, 8);   // deflated
      Put16(s, 0);   // time
      Put16(s, kDosDate);
      Put32(s, e.crc);
      Put32(s, static_cast<uint32_t>(e.deflated.size()));
      Put32(s, static_cast<uint32_t>(e.size));
      Put16(s, static_cast<uint32_t>(e.name.size()));
      Put16(s, 0);  // extra field
    };
    Put32(out, 0x04034b50);
    common(out);
    out += e.name;
    out += e.deflated;

    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by: MS-DOS, 2.0
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += e.name;
  }
  if (out.size() > 0xFFFFFFFFu || entries_.size() > 0xFFFF) return false;
  const uint32_t at = static_cast<uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, at);
  Put16(out, 0);
  return true;
}

}  // namespace dov::excel
