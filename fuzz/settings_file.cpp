// One of the four settings files every new estimate reads (labour list, settings
// record, header form, cover form; DOV_FUZZ_SETTINGS_FILE picks it), fuzzed in
// the program folder while the others stay valid. What the settings dialogs
// write from a document that read it reads back and writes the same bytes.
#include "estimate/dov_doc.h"
#include "fuzz_world.h"
#include "settings/form_dialogs.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_common.h"

using namespace dov;
using dovfuzz::Check;

namespace {

constexpr const char* kNames[] = {"労務単価.rab", "設定.stt", "ヘッダー.hdr", "表紙.frm"};
constexpr int kFile = DOV_FUZZ_SETTINGS_FILE;

// What the file's dialog saves from the document; the file's bytes afterwards.
std::string SaveFromDocument(dovfuzz::World& w, CDovDoc& doc, const std::string& path) {
  switch (kFile) {
    case 0: {
      std::vector<std::string> lines;
      for (int i = 0; i < doc.labourCount; ++i) lines.push_back(doc.labourLines[i]);
      w.Write(path, LabourFileBytes(lines));
      break;
    }
    case 1:
      Check(StoreSettingsRecord(doc, SettingsImage(doc)), "the settings record is written");
      break;
    case 2: {
      CHedderDialog dlg;
      w.dialogs.okNext = true;
      Check(dlg.DoModal() == IDOK, "the header form dialog saves");
      break;
    }
    default: {
      CFormDialog dlg;
      w.dialogs.okNext = true;
      Check(dlg.DoModal() == IDOK, "the cover form dialog saves");
      break;
    }
  }
  return w.Read(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  const std::string path = w.Path(kNames[kFile]);
  w.Write(path, dovfuzz::Bytes(data, size));
  std::string saved;
  {
    CDovDoc doc;
    Check(doc.labourCount <= labour_line::kMaxLines, "the labour list keeps its limit");
    Check(doc.OnNewDocument(), "a new estimate opens whatever its settings");
    saved = SaveFromDocument(w, doc, path);
  }
  {
    CDovDoc doc;
    Check(doc.OnNewDocument(), "a new estimate opens over saved settings");
    const std::string again = SaveFromDocument(w, doc, path);
    dovfuzz::CheckSame(saved, again, "saved settings read back unchanged");
  }
  w.WriteDefaultSettingsFiles();
  return 0;
}
