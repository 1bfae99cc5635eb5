#include "platform/file_guard.h"

#include "platform/app.h"
#include "platform/doctemplate.h"
#include "platform/document.h"
#include "platform/paths.h"
#include "platform/prompt.h"

namespace dov {

const CDocument* DocumentHolding(const std::string& path, const CDocument* except) {
  CWinApp* app = CWinApp::Current();
  if (!app) return nullptr;
  for (const CDocument* d : app->DocManager().Documents())
    if (d != except && SamePath(d->GetPathName(), path)) return d;
  return nullptr;
}

bool OutputFileFree(const std::string& path, const CDocument* writer) {
  // A document's own file stays its own, also while a second copy of it is open
  // (the file opened twice): the save the user asks for goes there.
  if (writer && SamePath(path, writer->GetPathName())) return true;
  const CDocument* open = DocumentHolding(path, writer);
  if (!open) return true;
  const CDocTemplate* t = open->GetDocTemplate();
  const std::string kind = t ? t->GetDocString(CDocTemplate::docName) : std::string();
  MessageBox(FormatMessage(guardmsg::kOpenFile, {kind}) + "\n" + path, Buttons::kOk, Icon::kWarning);
  return false;
}

bool BackupFileFree(const std::string& path, const CDocument& doc) {
  return !SamePath(path, doc.GetPathName()) && !DocumentHolding(path);
}

}  // namespace dov
