// A second program saving an estimate, for the tests of two saves at once: it
// writes the bytes of a file through the program's writer over the estimate, in
// the pieces a document's save writes, and says on its output what its user
// would be told.
//   dov_slow_save <estimate> <bytes> [--pause] [--fail-after N]
// --pause: once every byte is written and flushed, just before it replaces the
// estimate, it writes "ready" and waits for a line on its input.
// --fail-after N: the disk is full after N bytes.
// Output: "saved", or the message of the failure; exit status 0 or 1.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/framework_messages.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dov_slow_save <estimate> <bytes> [--pause] [--fail-after N]\n");
    return 2;
  }
  const std::string path = dov::FromUtf8(argv[1]);
  std::string bytes;
  if (!dov::ReadWholeFile(dov::FromUtf8(argv[2]), bytes, UINT64_MAX)) return 2;
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--pause") {
      dov::SetBeforeReplaceHook([] {
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
      });
    } else if (arg == "--fail-after" && i + 1 < argc) {
      dov::SetWriteFailureAfter(std::atoll(argv[++i]));
    }
  }
  dov::AtomicFileWriter file(path);
  bool ok = true;
  for (size_t at = 0; ok && at < bytes.size(); at += 64 * 1024) ok = file.Write(std::string_view(bytes).substr(at, 64 * 1024));
  if (ok && file.Commit()) {
    std::cout << "saved" << std::endl;
    return 0;
  }
  std::cout << dov::ToUtf8(dov::afxmsg::FileFailure(dov::afxmsg::kFailedToSaveDoc, path, dov::LastFileError())) << std::endl;
  return 1;
}
