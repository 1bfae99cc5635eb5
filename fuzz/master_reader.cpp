// The master file as the open step reads it (the document alone, no windows): a
// refused file leaves one blank row after a message; an accepted one shows its
// last and first categories, and what it saves reads back and saves to the same
// bytes. Building a master's 30,000 slots costs far more than reading a file, so
// one document serves every input, each read as a reopen reads it (every slot the
// checks look at is set by the load); master_open builds a fresh one per input.
#include <memory>

#include "fuzz_world.h"
#include "master/mst_doc.h"

using namespace dov;
using dovfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  static std::unique_ptr<MstDoc> kept;
  if (!kept) kept = std::make_unique<MstDoc>();
  MstDoc& doc = *kept;
  doc.MakeCurrent();
  const std::string in = w.Path("in.MST"), a = w.Path("a.MST"), b = w.Path("b.MST");
  w.Write(in, dovfuzz::Bytes(data, size));
  const int rowsBefore = doc.RowCount;
  const std::string firstBefore = doc.Rows[0];
  if (!doc.OnOpenDocument(in)) {
    Check(w.prompter.shown > 0, "a refused master shows a message");
    Check(doc.RowCount == rowsBefore && doc.Rows[0] == firstBefore, "a refused master leaves the document as it was");
    return 0;
  }
  for (int c : {doc.MaxCategory, 1}) {
    doc.StoreCategoryRows();
    doc.CurCategory = c;
    doc.LoadCategoryRows();
  }
  Check(doc.OnSaveDocument(a), "an accepted master saves");
  const std::string saved = w.Read(a);
  Check(doc.OnOpenDocument(a), "a saved master opens");
  Check(doc.OnSaveDocument(b), "a reopened master saves");
  dovfuzz::CheckSame(saved, w.Read(b), "a saved master reads back unchanged");
  return 0;
}
