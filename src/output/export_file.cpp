#include "output/export_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/document.h"
#include "platform/file_dialog.h"
#include "platform/file_guard.h"
#include "platform/framework_messages.h"
#include "platform/paths.h"
#include "platform/prompt.h"

namespace dov {

namespace {

// Why no file can be made at path (an errno value), 0 when one can.
int CreateFault(const std::string& path) {
  if (path.empty()) return ENOENT;
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  const size_t slash = native.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  if (::stat(parent.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

bool ExportFileAccepted(const std::string& path, const std::string& confirmed) {
  if (!OutputFileFree(path)) return false;
  if (const int fault = CreateFault(path)) {
    MessageBox(afxmsg::FileFailure(exportmsg::kCannotCreate, path, fault), Buttons::kOk, Icon::kWarning);
    return false;
  }
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0 || path == confirmed) return true;
  return MessageBox(FormatMessage(exportmsg::kReplaceFile, {std::string(FileNameOf(path))}), Buttons::kYesNoDefaultNo,
                    Icon::kWarning) == Answer::kYes;
}

bool ExportDialogOk(CDialog& dlg, int pathId, const std::string& path, const std::function<bool()>& write,
                    const std::string& confirmed) {
  // The dialog is still up while the export runs, and the progress window lets
  // events through: an OK pressed meanwhile must not start a second export.
  static bool writing = false;
  if (writing) return false;
  struct Writing {
    Writing() { writing = true; }
    ~Writing() { writing = false; }
  } during;
  // An export reads the documents and changes nothing a user must save.
  const KeepModifiedFlags keep(KeepModifiedFlags::EveryDocument{});
  if (ExportFileAccepted(path, confirmed) && (!write || write())) return true;
  dlg.GotoDlgCtrl(pathId);
  return false;
}

std::string ProposedOutputPath(const std::string& documentPath, const std::string& extension, const std::string& to,
                               const std::string& fallbackName, const std::string& nameSuffix) {
  if (documentPath.empty()) return fallbackName.empty() ? std::string() : DocumentsFolder() + fallbackName;
  std::string out;
  // Scanned from the start, so a second byte of a double-byte character never
  // begins a match; the last "\" and "." found are where the name and its
  // extension begin.
  size_t nameStart = 0, dot = std::string::npos;
  for (size_t i = 0; i < documentPath.size();) {
    if (documentPath.compare(i, extension.size(), extension) == 0) {
      out += to;
      i += extension.size();
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(documentPath[i]);
    const size_t len = IsLeadByte(c) && i + 1 < documentPath.size() ? 2 : 1;
    if (c == '\\' || c == '/') nameStart = out.size() + 1;
    if (c == '.') dot = out.size();
    out.append(documentPath, i, len);
    i += len;
  }
  // The proposal ends in the export's own extension, whatever the name held: an
  // extension the replacement did not reach ("a.dov", or "見積 DOV版.dov" whose
  // name took it) becomes the export's, so the proposal is never the document
  // itself nor a file named as an estimate.
  const bool hasExtension = dot != std::string::npos && dot >= nameStart;
  if (!hasExtension || out.compare(dot + 1, std::string::npos, to) != 0) {
    if (hasExtension) out.resize(dot);
    dot = out.size();
    (out += '.') += to;
  }
  // Another export of the same kind from the same document (the unit-price tables
  // beside the breakdown) is told apart by its name.
  if (!nameSuffix.empty()) {
    if (dot == std::string::npos || dot < nameStart) dot = out.size();
    out.insert(dot, nameSuffix);
    dot += nameSuffix.size();
  }
  // A name the longer extension grew past what the file system takes is cut as a
  // backup's name is, so that the proposal can be written as it stands.
  if (dot != std::string::npos && dot >= nameStart) return PathWithinNameLimit(out.substr(0, dot), out.substr(dot));
  return PathWithinNameLimit(out, "");
}

}  // namespace dov
