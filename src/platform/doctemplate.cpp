/*
 * Binds each document kind to factories for its document, frame and view, and keeps the documents
 * each template opened; the manager sends an open request to an already open document of that path
 * or else to a template chosen by extension. Opening makes the document, then a frame in the
 * application's main frame, then reads or starts it, then runs the panes' initial updates, undoing
 * the steps taken when one fails. Closing takes the document off its template's list, and a task
 * posted after the handler holds it until deletion. The recent-file list keeps paths newest first
 * and stores them in the profile.
 */
#include "platform/doctemplate.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/cp932.h"
#include "platform/framework_messages.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/window.h"

namespace dov {

namespace {
// Only ASCII a-z change; every other byte compares as it is.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  // An empty tail gives false, so a template without a filter extension matches no path; "a.dov"
  // against ".DOV" gives true.
  if (tail.empty() || s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (Upper(s[s.size() - tail.size() + i]) != Upper(tail[i])) return false;
  return true;
}
}  // namespace

// ---- templates

CDocTemplate::CDocTemplate(int resourceId, std::string docString, DocumentFactory document, FrameFactory frame,
                           ViewFactory view)
    : resourceId_(resourceId),
      docString_(std::move(docString)),
      makeDocument_(std::move(document)),
      makeFrame_(std::move(frame)),
      makeView_(std::move(view)) {}

CDocTemplate::~CDocTemplate() = default;

// Counts index newlines in: with "T\nD\nN", index 2 gives "N", and index 4 runs out of newlines
// and gives "".
std::string CDocTemplate::GetDocString(DocStringIndex index) const {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t nl = docString_.find('\n', start);
    if (nl == std::string::npos) return {};
    start = nl + 1;
  }
  size_t end = docString_.find('\n', start);
  return docString_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool CDocTemplate::MatchesExtension(const std::string& path) const {
  return EndsWithNoCase(path, GetDocString(filterExt));
}

CFrameWnd* CDocTemplate::MakeFrame(CDocument* document) {
  CWinApp* app = CWinApp::Current();
  CMDIFrameWnd* main = app ? app->MainFrame() : nullptr;
  // Frames live only as children of the main frame; without one nothing is made.
  if (!main) return nullptr;
  std::unique_ptr<CFrameWnd> owned = makeFrame_();
  if (!owned) return nullptr;
  owned->SetDocTemplate(this);
  owned->SetDocument(document);
  owned->SetMenuId(resourceId_);
  // Without a host the client size falls back to 800 by 500.
  owned->SetClientSize(main->Host() ? main->Host()->NewFrameClientSize() : WindowSize{800, 500});
  CFrameWnd* frame = main->AddChild(std::move(owned));
  CCreateContext context{document, this, makeView_};
  if (!frame->OnCreateClient(context)) {
    // The frame was already added to the main frame, so a failed client creation removes it there.
    main->DestroyChild(frame);
    return nullptr;
  }
  if (main->Host()) main->Host()->CreateFrameWindow(frame);
  for (CView* v : frame->Panes()) {
    // UpdateAllViews skips panes flagged this way, so no update reaches a pane before
    // InitialUpdateFrame clears the flag.
    v->SetAwaitsInitialUpdate(true);
    v->OnCreate();
  }
  return frame;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
  std::unique_ptr<CDocument> owned = makeDocument_();
  if (!owned) {
    MessageBox(afxmsg::kFailedToCreateDoc, Buttons::kOk, Icon::kError);
    return nullptr;
  }
  CDocument* doc = owned.get();
  doc->SetDocTemplate(this);
  // Listed before the frame is made so DestroyDocument's Take finds it if a later step fails.
  documents_.push_back(std::move(owned));
  CFrameWnd* frame = MakeFrame(doc);
  if (!frame) {
    MessageBox(afxmsg::kFailedToCreateDoc, Buttons::kOk, Icon::kError);
    DestroyDocument(doc);
    return nullptr;
  }
  bool ok;
  if (path.empty()) {
    // The counter never goes back: the first new document gets the fileNewName part followed by 1,
    // the next by 2.
    doc->SetTitle(GetDocString(fileNewName) + std::to_string(++untitledCount_));
    ok = doc->OnNewDocument();
  } else {
    ok = doc->OnOpenDocument(path);
    // The path, and with it the recent-file entry, is set only after a successful read.
    if (ok) doc->SetPathName(path);
  }
  if (!ok) {
    // The windows go first; the close step then knows the open failed.
    for (CFrameWnd* f : doc->Frames()) f->GetMainFrame()->DestroyChild(f);
    doc->SetClosingAfterFailedOpen(true);
    doc->OnCloseDocument();
    DestroyDocument(doc);
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document) {
  CFrameWnd* frame = MakeFrame(document);
  if (frame) frame->GetMainFrame()->RenumberFrames(document);
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* /*document*/, bool makeVisible) {
  std::vector<CView*> panes = frame->Panes();
  for (CView* v : panes) {
    // Updates from its own initial update reach it; the later panes' follow.
    v->SetAwaitsInitialUpdate(false);
    v->OnInitialUpdate();
  }
  frame->OnUpdateFrameTitle();
  if (!makeVisible) return;
  for (CView* v : panes) v->OnShowWindow(true);
  // The last pane becomes the active view, without notifying.
  if (!panes.empty()) frame->SetActiveView(panes.back(), false);
  frame->GetMainFrame()->MDIActivate(frame);
  for (CView* v : panes)
    if (v->Host()) v->Host()->Invalidate();
}

void CDocTemplate::CloseDocument(CDocument* document) {
  // Taken off the list first, so that a close re-entered meanwhile does nothing.
  std::shared_ptr<CDocument> dying = Take(document);
  if (!dying) return;
  dying->OnCloseDocument();
  for (CFrameWnd* f : dying->Frames()) f->GetMainFrame()->DestroyChild(f);
  // The captured shared_ptr keeps the document alive until the posted task runs, so callers still
  // up the stack may use the pointer during the current handler.
  PostAfterHandler([dying] {});
}

std::shared_ptr<CDocument> CDocTemplate::Take(CDocument* document) {
  auto it = std::find_if(documents_.begin(), documents_.end(), [document](auto& p) { return p.get() == document; });
  if (it == documents_.end()) return nullptr;
  std::shared_ptr<CDocument> taken(std::move(*it));
  documents_.erase(it);
  return taken;
}

void CDocTemplate::DestroyDocument(CDocument* document) {
  std::shared_ptr<CDocument> dying = Take(document);
  if (dying) PostAfterHandler([dying] {});
}

std::vector<CDocument*> CDocTemplate::Documents() const {
  std::vector<CDocument*> docs;
  for (auto& d : documents_) docs.push_back(d.get());
  return docs;
}

void CDocTemplate::CloseAllDocuments() {
  // Iterates a copy, because each CloseDocument erases from documents_.
  for (CDocument* d : Documents()) CloseDocument(d);
}

// ---- recent files

void CRecentFileList::SetSize(int size) {
  size_ = size;
  // Shrinking drops the oldest entries at the end.
  if (static_cast<int>(entries_.size()) > size_) entries_.resize(static_cast<size_t>(size_));
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty() || size_ <= 0) return;
  // The same file under another spelling (a link, "./") moves up as the new spelling.
  std::erase_if(entries_, [&path](const std::string& e) { return SamePath(e, path); });
  // With size 2 and [b, a], adding a erases a, gives [a, b], and nothing is cut.
  entries_.insert(entries_.begin(), path);
  if (static_cast<int>(entries_.size()) > size_) entries_.resize(static_cast<size_t>(size_));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < static_cast<int>(entries_.size())) entries_.erase(entries_.begin() + index);
}

std::string CRecentFileList::Entry(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return entries_[static_cast<size_t>(index)];
}

std::string CRecentFileList::MenuText(int index) const {
  std::string e = Entry(index);
  if (e.empty()) return e;
  return NumberedMenuText(index, e);
}

namespace {
const char kRecentSection[] = "Recent File List";
std::string RecentEntry(int i) { return "File" + std::to_string(i + 1); }
}  // namespace

void CRecentFileList::ReadList(Profile& profile) {
  entries_.clear();
  for (int i = 0; i < size_; ++i) {
    std::string p = profile.GetString(kRecentSection, RecentEntry(i), std::string());
    // Empty keys and repeats of a path already read are skipped: File1 and File2 both naming x
    // give one entry.
    if (!p.empty() && std::none_of(entries_.begin(), entries_.end(), [&p](const std::string& e) { return SamePath(e, p); }))
      entries_.push_back(p);
  }
}

void CRecentFileList::WriteList(Profile& profile) const {
  ProfileBatch batch(profile);
  // All size_ keys are written, and Entry returns "" past the list, so keys of entries no longer
  // listed are overwritten with empty strings.
  for (int i = 0; i < size_; ++i) profile.WriteString(kRecentSection, RecentEntry(i), Entry(i));
}

// ---- document manager

CDocTemplate* CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> t) {
  templates_.push_back(std::move(t));
  return templates_.back().get();
}

CDocument* CDocManager::OpenDocumentFile(const std::string& path) {
  if (path.empty() || templates_.empty()) return nullptr;
  // The full path is what the open-document check, the extension match and the stored path name
  // all use.
  std::string full = FullPath(path);
  if (CDocument* open = ActivateOpenDocument(full)) return open;
  // When no extension matches, the first template opens the file anyway.
  CDocTemplate* chosen = templates_.front().get();
  for (auto& t : templates_) {
    if (t->MatchesExtension(full)) {
      chosen = t.get();
      break;
    }
  }
  return chosen->OpenDocumentFile(full);
}

CDocument* CDocManager::ActivateOpenDocument(const std::string& path) {
  for (CDocument* d : Documents()) {
    if (SamePath(d->GetPathName(), path)) {
      std::vector<CFrameWnd*> frames = d->Frames();
      if (!frames.empty()) frames.front()->GetMainFrame()->MDIActivate(frames.front());
      return d;
    }
  }
  return nullptr;
}

std::vector<CDocument*> CDocManager::Documents() const {
  std::vector<CDocument*> docs;
  for (auto& t : templates_)
    for (CDocument* d : t->Documents()) docs.push_back(d);
  return docs;
}

bool CDocManager::SaveAllModified() {
  for (CDocument* d : Documents())
    if (!d->SaveModified()) return false;
  return true;
}

void CDocManager::CloseAllDocuments() {
  for (auto& t : templates_) t->CloseAllDocuments();
}

void CDocManager::RemoveAllTemplates() {
  // Templates own their documents, so those are closed before the templates go.
  CloseAllDocuments();
  templates_.clear();
}

}  // namespace dov
