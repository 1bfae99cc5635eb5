// The settings files an estimate reads when it is created, and their decoders.
#include <algorithm>

#include "calc/calc_messages.h"
#include "estimate/dov_doc.h"
#include "estimate/messages.h"
#include "estimate/settings_files.h"
#include "platform/archive.h"
#include "platform/framework_messages.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/record_file.h"

namespace dov {

namespace {

struct ChainFile {
  const char* section;
  const char* entry;
  const char* defaultName;  // beside the program (UTF-8 here; paths are CP932 inside)
  const Message& missing;
  // What the estimate does without the file, said after its message.
  const Message* meaning;
  std::string CDovDoc::*path;
  FileStamp CDovDoc::*read;
  // The most the file may hold: what its editor writes back whole (a record's
  // length, the list's 100 records), so that the estimate and the editor take and
  // refuse the same files; and how much of a record is text (no zero byte there).
  uint64_t most;
  size_t text = 0;
  const Message* tooLarge = nullptr;  // a list's own words for one too long
};

}  // namespace

void CDovDoc::LoadSettingsFiles() {
  const ChainFile files[] = {
      {"Roumu_Section", "Roumu_File", "労務単価.rab", msg::kNoLabourList, &calcmsg::kLabourRowsKept,
       &CDovDoc::labourListPath, &CDovDoc::labourListRead, labour_line::kMaxFileBytes, 0, &msg::kLabourListTooLarge},
      {"Settei_Section", "Settei_File", "設定.stt", msg::kNoSettings, &calcmsg::kRowsKept, &CDovDoc::settingsPath,
       &CDovDoc::settingsRead, settings_record::kLength, settings_record::kTextLength},
      {"Headder_Section", "Headder_Form", "ヘッダー.hdr", msg::kNoHeaderForm, nullptr, &CDovDoc::headerFormPath,
       &CDovDoc::headerFormRead, header_form::kLength, header_form::kTextLength},
      {"Hyousi_Section", "Hyousi_Form", "表紙.frm", msg::kNoCoverForm, nullptr, &CDovDoc::coverFormPath,
       &CDovDoc::coverFormRead, cover_form::kLength, cover_form::kTextLength},
  };
  labourLines.Clear();
  labourCount = 0;
  // Each file's path is the one in force, read or not: its editors and its
  // choice start from it.
  for (const ChainFile& f : files) {
    std::string& path = this->*f.path;
    path = AppProfile().GetString(f.section, f.entry, path);
    if (path.empty()) path = ProgramFolder() + Cp(f.defaultName);
    this->*f.read = FileStamp();
  }
  // A file that could not be read leaves the others to be read all the same,
  // and one message after the chain names each with what it means.
  std::vector<afxmsg::UnreadFile> unread;
  int step = -1;
  for (const ChainFile& f : files) {
    ++step;
    const std::string& path = this->*f.path;
    std::string data;
    if (!ReadRecordFile(path, data, f.most, f.text)) {
      // It stays the one in force, which the settings store never writes over unasked.
      const int error = LastFileError();
      this->*f.read = FileStamp::Failed(FileRefused(error));
      unread.push_back({&f.missing, path, error, f.meaning, f.tooLarge});
      continue;
    }
    this->*f.read = FileStamp::Of(data);
    switch (step) {
      case 0:
        // 45-byte records back to back; a short last record is taken as it stands.
        for (size_t at = 0; at < data.size() && labourCount < labour_line::kMaxLines;
             at += labour_line::kRecordLength) {
          std::string_view record = std::string_view(data).substr(at, labour_line::kRecordLength);
          labourLines.Set(labourCount++, LabourLineFromRecord(record));
        }
        break;
      case 1:
        settingsImage.assign(settings_record::kLength, ' ');
        settingsImage.replace(0, std::min(data.size(), settingsImage.size()), data, 0,
                              std::min(data.size(), settingsImage.size()));
        DecodeSettings();
        break;
      case 2:
        headerFormImage.assign(header_form::kLength, ' ');
        headerFormImage.replace(0, std::min(data.size(), headerFormImage.size()), data, 0,
                                std::min(data.size(), headerFormImage.size()));
        DecodeHeaderForm();
        break;
      default:
        coverFormImage.assign(cover_form::kLength, ' ');
        coverFormImage.replace(0, std::min(data.size(), coverFormImage.size()), data, 0,
                               std::min(data.size(), coverFormImage.size()));
        DecodeCoverForm();
        break;
    }
  }
  if (!unread.empty()) MessageBox(afxmsg::FilesUnread(unread), Buttons::kOk, Icon::kWarning);
}

void CDovDoc::DecodeSettings() {
  DecodedSettings d = DecodeSettingsRecord(settingsImage);
  EnzanCodeSet = d.codes;
  MarumeDigits = d.marumeDigits;
  CalcMode = d.calcMode;
  CompositeRounding = d.compositeRounding;
  if (d.codesFaulty) MessageBox(msg::kBadCodes, Buttons::kOk, Icon::kWarning);
}

const std::string& CDovDoc::PathOf(SettingsFile file) const {
  switch (file) {
    case SettingsFile::kLabourList: return labourListPath;
    case SettingsFile::kSettings: return settingsPath;
    case SettingsFile::kHeaderForm: return headerFormPath;
    default: return coverFormPath;
  }
}

bool CDovDoc::TakeSettingsFileOf(const CDovDoc& other, SettingsFile file) {
  switch (file) {
    case SettingsFile::kLabourList: {
      labourListPath = other.labourListPath;
      labourListRead = other.labourListRead;
      bool changed = labourCount != other.labourCount;
      for (int i = 0; i < labour_line::kMaxLines; ++i) {
        changed = changed || labourLines[i] != other.labourLines[i];
        labourLines.Set(i, other.labourLines[i]);
      }
      labourCount = other.labourCount;
      return changed;
    }
    case SettingsFile::kSettings: {
      settingsPath = other.settingsPath;
      settingsRead = other.settingsRead;
      settingsImage = other.settingsImage;
      const bool changed = EnzanCodeSet.codes != other.EnzanCodeSet.codes || MarumeDigits != other.MarumeDigits ||
                           CalcMode != other.CalcMode || CompositeRounding != other.CompositeRounding;
      EnzanCodeSet = other.EnzanCodeSet;
      MarumeDigits = other.MarumeDigits;
      CalcMode = other.CalcMode;
      CompositeRounding = other.CompositeRounding;
      return changed;
    }
    case SettingsFile::kHeaderForm:
      headerFormPath = other.headerFormPath;
      headerFormRead = other.headerFormRead;
      headerFormImage = other.headerFormImage;
      headerForm = other.headerForm;
      return false;
    default:
      coverFormPath = other.coverFormPath;
      coverFormRead = other.coverFormRead;
      coverFormImage = other.coverFormImage;
      coverForm = other.coverForm;
      return false;
  }
}

void CDovDoc::DecodeHeaderForm() { headerForm = DecodeHeaderFormRecord(headerFormImage); }

void CDovDoc::DecodeCoverForm() { coverForm = DecodeCoverFormRecord(coverFormImage); }

}  // namespace dov
