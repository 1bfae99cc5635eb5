// The totals file as the open step reads it (the document alone, no windows): a
// refused file shows a message; an accepted one shows its first and last
// categories, and what it saves reads back and saves to the same bytes.
#include "fuzz_world.h"
#include "totals/total_doc.h"

using namespace dov;
using dovfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  const std::string in = w.Path("in.TTL"), a = w.Path("a.TTL"), b = w.Path("b.TTL");
  w.Write(in, dovfuzz::Bytes(data, size));
  std::string saved;
  {
    CTotalDoc doc;
    if (!doc.OnOpenDocument(in)) {
      Check(w.prompter.shown > 0, "refused totals show a message");
      return 0;
    }
    for (int c : {doc.categoryCount, 1}) {
      doc.StoreCategoryRows();
      doc.currentCategory = c;
      doc.LoadCategoryRows();
    }
    Check(doc.OnSaveDocument(a), "accepted totals save");
    saved = w.Read(a);
  }
  CTotalDoc again;
  Check(again.OnOpenDocument(a), "saved totals open");
  Check(again.OnSaveDocument(b), "reopened totals save");
  dovfuzz::CheckSame(saved, w.Read(b), "saved totals read back unchanged");
  return 0;
}
