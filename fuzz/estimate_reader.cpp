// The estimate file as the open step reads it (the document alone, no windows):
// a refused file leaves an empty document after a message; an accepted one walks
// its items, and what it saves reads back and saves to the same bytes.
#include "estimate/dov_doc.h"
#include "fuzz_world.h"

using namespace dov;
using dovfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  const std::string in = w.Path("in.DOV"), a = w.Path("a.DOV"), b = w.Path("b.DOV");
  w.Write(in, dovfuzz::Bytes(data, size));
  std::string saved;
  {
    CDovDoc doc;
    if (!doc.OnOpenDocument(in)) {
      Check(w.prompter.shown > 0, "a refused estimate shows a message");
      Check(doc.rowCount == 1 && doc.itemCount == 1, "a refused estimate keeps no rows");
      return 0;
    }
    for (int item : {doc.itemCount, 1}) {
      doc.StoreItemRows();
      doc.currentItem = item;
      doc.LoadItemRows();
    }
    Check(doc.OnSaveDocument(a), "an accepted estimate saves");
    saved = w.Read(a);
  }
  CDovDoc again;
  const int shown = w.prompter.shown;
  Check(again.OnOpenDocument(a), "a saved estimate opens");
  Check(w.prompter.shown == shown, "a saved estimate opens without a question");
  Check(again.OnSaveDocument(b), "a reopened estimate saves");
  dovfuzz::CheckSame(saved, w.Read(b), "a saved estimate reads back unchanged");
  return 0;
}
