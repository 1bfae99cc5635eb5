// The master file as the open step reads it (the document alone, no windows): a
// refused file leaves one blank row after a message; an accepted one shows its
// first and last categories, and what it saves reads back and saves to the same bytes.
#include "fuzz_world.h"
#include "master/mst_doc.h"

using namespace dov;
using dovfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  const std::string in = w.Path("in.MST"), a = w.Path("a.MST"), b = w.Path("b.MST");
  w.Write(in, dovfuzz::Bytes(data, size));
  MstDoc doc;
  if (!doc.OnOpenDocument(in)) {
    Check(w.prompter.shown > 0, "a refused master shows a message");
    Check(doc.RowCount == 1 && doc.CategoryRowCount == 1, "a refused master keeps no rows");
    return 0;
  }
  for (int c : {doc.MaxCategory, 1}) {
    doc.StoreCategoryRows();
    doc.CurCategory = c;
    doc.LoadCategoryRows();
  }
  Check(doc.OnSaveDocument(a), "an accepted master saves");
  const std::string saved = w.Read(a);
  // Read again into the same document (its 30,000 slots are what costs time
  // here): every slot the saved bytes depend on is set by the load.
  Check(doc.OnOpenDocument(a), "a saved master opens");
  Check(doc.OnSaveDocument(b), "a reopened master saves");
  dovfuzz::CheckSame(saved, w.Read(b), "a saved master reads back unchanged");
  return 0;
}
