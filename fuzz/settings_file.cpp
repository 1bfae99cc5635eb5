// One of the four settings files every new estimate reads (labour list, settings
// record, header form, cover form; DOV_FUZZ_SETTINGS_FILE picks it), fuzzed in
// the program folder while the others stay valid. What the settings dialogs
// write from a document that read it reads back and writes the same bytes; a
// record file holding more than its record is never written over: the user is
// told and the file keeps every byte.
#include <string_view>

#include "estimate/dov_doc.h"
#include "estimate/settings_files.h"
#include "fuzz_world.h"
#include "settings/form_dialogs.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_common.h"

using namespace dov;
using dovfuzz::Check;

namespace {

constexpr const char* kNames[] = {"労務単価.rab", "設定.stt", "ヘッダー.hdr", "表紙.frm"};
constexpr int kFile = DOV_FUZZ_SETTINGS_FILE;
// The record each file holds; the labour list's length varies (0: none).
constexpr size_t kRecordLengths[] = {0, settings_record::kLength, header_form::kLength, cover_form::kLength};
// How much of each record is text, where a zero byte refuses the file.
constexpr size_t kTextLengths[] = {0, settings_record::kTextLength, header_form::kTextLength, cover_form::kTextLength};

// What the file's dialog saves from the document; the file's bytes afterwards.
// A record file longer than its record, or with a zero byte in its text, is refused (a message, the new place
// asked for and, in the harness, not given) and left as it is.
std::string SaveFromDocument(dovfuzz::World& w, CDovDoc& doc, const std::string& path) {
  const std::string before = w.Read(path);
  const bool zeroInText = std::string_view(before).substr(0, kTextLengths[kFile]).find('\0') != std::string_view::npos;
  if (kRecordLengths[kFile] != 0 && (before.size() > kRecordLengths[kFile] || zeroInText)) {
    const int shown = w.prompter.shown;
    bool written = false;
    if (kFile == 1) {
      written = dovfuzz::StoreSettingsAsEditor(doc);
    } else {
      w.dialogs.okNext = true;
      if (kFile == 2) {
        CHedderDialog dlg;
        written = dlg.DoModal() == IDOK;
      } else {
        CFormDialog dlg;
        written = dlg.DoModal() == IDOK;
      }
    }
    Check(!written, "a file longer than its record, or broken inside it, is not written");
    Check(w.prompter.shown > shown, "the user is told why");
    const std::string after = w.Read(path);
    dovfuzz::CheckSame(before, after, "a file the editors refuse keeps its bytes");
    return after;
  }
  switch (kFile) {
    case 0: {
      std::vector<std::string> lines;
      for (int i = 0; i < doc.labourCount; ++i) lines.push_back(doc.labourLines[i]);
      w.Write(path, LabourFileBytes(lines));
      break;
    }
    case 1:
      Check(dovfuzz::StoreSettingsAsEditor(doc), "the settings record is written");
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
