#include "platform/document.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/command_ids.h"
#include "platform/doctemplate.h"
#include "platform/file_dialog.h"
#include "platform/file_guard.h"
#include "platform/frame.h"
#include "platform/framework_messages.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace dov {

CView::~CView() {
  if (document_) document_->RemoveView(this);
}

void CView::FocusArrives() {
  if (frame_ && frame_->GetMainFrame()) frame_->GetMainFrame()->ActivateForFocus(this);
}

namespace {
// Every document, in creation order: the views of those changed hear of it.
// Never destroyed, so a document held by a static object can leave it at exit.
std::vector<CDocument*>& LiveDocuments() {
  static auto* docs = new std::vector<CDocument*>;
  return *docs;
}

// A document an earlier step of the same loop closed is gone.
bool IsLive(const CDocument* d) {
  const std::vector<CDocument*>& docs = LiveDocuments();
  return std::find(docs.begin(), docs.end(), d) != docs.end();
}
}  // namespace

std::vector<CDocument*> CDocument::OpenDocuments() { return LiveDocuments(); }

KeepUndoableChanges::KeepUndoableChanges(CDocument* doc) {
  if (doc) Keep(doc);
}

KeepUndoableChanges::KeepUndoableChanges(EveryDocument) {
  for (CDocument* d : LiveDocuments()) Keep(d);
}

void KeepUndoableChanges::Keep(CDocument* d) {
  if (d->UndoableChangeHolds()) kept_.emplace_back(d, d->undoable_.get());
}

KeepUndoableChanges::~KeepUndoableChanges() {
  for (const auto& [d, change] : kept_)
    if (IsLive(d) && d->undoable_.get() == change && !d->undoablePending_) d->RestampUndoableChange();
}

KeepModifiedFlags::KeepModifiedFlags(CDocument* doc) : undoable_(doc) {
  if (doc) Keep(doc);
}

KeepModifiedFlags::KeepModifiedFlags(EveryDocument) : undoable_(KeepUndoableChanges::EveryDocument{}) {
  for (CDocument* d : LiveDocuments()) Keep(d);
}

void KeepModifiedFlags::Keep(CDocument* d) {
  if (d->IsModified()) return;
  if (const std::optional<uint64_t> stored = d->StoredFingerprint()) stored_.emplace_back(d, *stored);
}

KeepModifiedFlags::~KeepModifiedFlags() {
  for (const auto& [d, stored] : stored_)
    if (IsLive(d) && d->IsModified() && d->StoredFingerprint() == stored) d->SetModifiedFlag(false);
}

CDocument::CDocument() {
  LiveDocuments().push_back(this);
  MapCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
  MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
  MapCommand(ID_FILE_SAVE_AS, [this] { DoSave(std::string()); });
  // No mail system here: 送信 stays disabled.
  MapUpdate(ID_FILE_SEND_MAIL, [](CCmdUI& ui) { ui.Enable(false); });
}

CDocument::~CDocument() {
  std::erase(LiveDocuments(), this);
  for (CView* v : views_) v->document_ = nullptr;
}

bool CDocument::OnNewDocument() {
  lastStart_.reset();  // contents made anew, the count of changes kept
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
  // Read in pieces as the document takes it: a large file is not held twice.
  FileSource file;
  if (!file.Open(path, MaxFileBytes())) {
    MessageBox(afxmsg::FileFailure(afxmsg::kFailedToOpenDoc, path, LastFileError()), Buttons::kOk, Icon::kError);
    return false;
  }
  lastStart_.reset();
  DeleteContents();
  ArchiveReader reader(file, path);
  CArchive ar(reader);
  Serialize(ar);
  if (reader.Failed()) {
    const int error = LastFileError();
    MessageBox(reader.SourceFailed() ? afxmsg::FileFailure(afxmsg::kFailedToOpenDoc, path, error) : reader.Error(),
               Buttons::kOk, Icon::kError);
    DeleteContents();
    return false;
  }
  // Bytes after what the document read (another kind of file under this kind's
  // name): a save would put what was read in place of all of them.
  if (!reader.AtEnd()) DisownPath();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
  ArchiveWriter writer;
  CArchive ar(writer);
  Serialize(ar);
  if (!WriteFileAtomic(path, writer.Data())) {
    MessageBox(afxmsg::FileFailure(afxmsg::kFailedToSaveDoc, path, LastFileError()), Buttons::kOk, Icon::kError);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

bool CDocument::SaveModified() {
  CommitPendingEdits();
  if (!IsModified()) return true;
  std::string name = path_.empty() ? title_ : path_;
  switch (MessageBox(FormatMessage(afxmsg::kAskToSave, {name}), Buttons::kYesNoCancel, Icon::kWarning)) {
    case Answer::kYes:
      return DoFileSave();
    case Answer::kNo:
      return true;
    default:
      return false;
  }
}

void CDocument::SetPathName(const std::string& path, bool addToRecent) {
  path_ = FullPath(path);
  title_ = path_.substr(path_.find_last_of('/') + 1);
  {
    // The recent files and the folder of the file's kind change together.
    ProfileBatch batch(AppProfile());
    if (addToRecent && CWinApp::Current()) CWinApp::Current()->AddToRecentFileList(path_);
    RememberFileFolder(path_);
  }
  UpdateFrameTitles();
  std::vector<CView*> views = views_;
  for (CView* v : views) v->OnPathNameChanged();
}

void CDocument::SetTitle(const std::string& title) {
  title_ = title;
  UpdateFrameTitles();
}

void CDocument::UpdateFrameTitles() {
  for (CFrameWnd* f : Frames()) f->OnUpdateFrameTitle();
}

void CDocument::AddView(CView* view) {
  if (view->document_ == this) return;
  if (view->document_) view->document_->RemoveView(view);
  views_.push_back(view);
  view->document_ = this;
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it != views_.end()) views_.erase(it);
  if (view->document_ == this) view->document_ = nullptr;
}

void CDocument::CommitPendingEdits(CView* except) {
  std::vector<CView*> copy = views_;
  for (CView* v : copy)
    if (v != except) v->CommitPendingEdit();
}

void CDocument::ViewInputStarts(CView* view, InputKind kind) {
  // Input into one document's window can write into another (the master's
  // transfers into the estimate): every document's held edits go in first.
  const std::vector<CDocument*> docs = LiveDocuments();
  for (CDocument* d : docs) {
    if (!IsLive(d)) continue;
    // A change noted outside any handler was complete before this input.
    if (d->undoableOutside_) d->CompleteUndoableChange();
    const unsigned long before = d->editStamp_;
    d->CommitPendingEdits(view);
    if (d->editStamp_ != before) d->othersStored_ = true;
    if (!d->inputStart_) d->TakeInputStart();
  }
  const std::vector<CView*> views = views_;
  for (CView* v : views)
    if (std::find(views_.begin(), views_.end(), v) != views_.end()) v->BeforeDocumentInput(view, kind);
  if (!hadInput_) {
    hadInput_ = true;
    inputView_ = view;
  }
  PostTellViews();
}

void CDocument::PostTellViews() {
  static bool posted = false;
  if (posted) return;
  posted = true;
  PostAfterHandler([] {
    posted = false;
    TellViewsAfterInput();
  });
}

void CDocument::TellViewsAfterInput() {
  const std::vector<CDocument*> docs = LiveDocuments();
  for (CDocument* d : docs) {
    if (!IsLive(d)) continue;
    const bool changed = d->editStamp_ != d->heardStamp_;
    if (changed || d->hadInput_) {
      // A change still there to take back after the input (a save's, which
      // changed nothing the user made) is not ended by its settle either.
      const bool holds = d->UndoableStampHolds();
      if (changed) d->AfterContentsChanged();
      // An edit another window held went in: the window the input went to may show
      // that row as it was, and hears of the change as the others do.
      CView* sender = d->hadInput_ && !d->othersStored_ ? d->inputView_ : nullptr;
      d->hadInput_ = false;
      d->othersStored_ = false;
      const std::vector<CView*> views = d->views_;
      for (CView* v : views)
        if (std::find(d->views_.begin(), d->views_.end(), v) != d->views_.end()) v->AfterDocumentInput(sender, changed);
      // A held edit the views marked meanwhile is no news to them.
      d->heardStamp_ = d->editStamp_;
      if (holds && IsLive(d) && d->undoable_) d->RestampUndoableChange();
    }
    if (!IsLive(d)) continue;
    // The input is over: the look below ends a change it changed the document after.
    d->inputStart_.reset();
    d->CompleteUndoableChange();
    // What this input changed, looked at now: a later one that puts it back as
    // it was does not bring the last change back. An edit still under way (digits
    // typed, calculated on Enter) is looked at once it is complete.
    if (d->undoable_ && !d->EditUnderWay()) d->UndoableChangeHolds();
  }
}

bool CDocument::EditUnderWay() const {
  return std::ranges::any_of(views_, [](const CView* v) { return v->EditUnderWay(); });
}

void CDocument::CountContentsChange() {
  ++editStamp_;
  if (!undoablePending_) EndUndoableChange();
}

void CDocument::NoteUndoableChange(std::unique_ptr<UndoableChange> change) {
  // Noted outside any handler earlier: that step is over.
  if (undoableOutside_) CompleteUndoableChange();
  if (!change) {
    EndUndoableChange();
    return;
  }
  if (!undoablePending_) {
    // The first change the input notes: the one that held as the input began
    // stays aside, and what the document stored then is what the input is
    // measured against, whatever the input did before this note (rows a move
    // took out). A step outside any input is measured from now.
    if (!inputStart_) TakeInputStart();
    std::unique_ptr<UndoableChange> before;
    if (inputStart_->held && undoable_.get() == inputStart_->held)
      before = storedNothing_ ? std::move(prior_) : std::move(undoable_);
    prior_ = std::move(before);
    noteStamp_ = inputStart_->stamp;
    noteFingerprint_ = inputStart_->fingerprint;
    // Not looked at as the input began, and nothing counted since: as it stands now.
    if (!noteFingerprint_ && editStamp_ == noteStamp_) noteFingerprint_ = StoredFingerprint();
    inputStart_->held = nullptr;  // kept aside now, or gone
    if (!InHandler()) inputStart_.reset();
  }
  undoable_ = std::move(change);
  storedNothing_ = false;
  MarkUndoablePending(true);
}

bool CDocument::StoresAsWhenNoted() const {
  if (noteFingerprint_ && undoableFingerprint_) return undoableFingerprint_ == noteFingerprint_;
  return editStamp_ == noteStamp_;
}

void CDocument::GiveUpForPrior() {
  if (undoable_) undoable_->GivenUp();
  // Having stored nothing new, the change held whenever the one before it did.
  if (inputStart_ && inputStart_->held == undoable_.get()) inputStart_->held = prior_.get();
  undoable_ = std::move(prior_);
  storedNothing_ = false;
}

void CDocument::TakeInputStart() {
  InputStart start;
  start.stamp = editStamp_;
  // The last change, looked at now (while an edit is under way it is looked at
  // once the edit is complete: it counts as not holding). What the document
  // stores: as that change's look found it, as the last input found it when
  // nothing was counted since, else looked at now; while an edit is under way it
  // is not looked at (an input that completes the edit stores something).
  if (undoable_ && !undoablePending_ && (undoableStamp_ == editStamp_ || !EditUnderWay()) && UndoableChangeHolds()) {
    start.held = undoable_.get();
    start.fingerprint = undoableFingerprint_;
  } else if (lastStart_ && lastStart_->stamp == editStamp_) {
    start.fingerprint = lastStart_->fingerprint;
  } else if (!EditUnderWay()) {
    start.fingerprint = StoredFingerprint();
  }
  inputStart_ = start;
  lastStart_ = start;
  lastStart_->held = nullptr;
}

UndoableChange* CDocument::ChangeToTakeBack() {
  UndoableChange* last = LastUndoableChange();
  if (!last || !storedNothing_) return last;
  GiveUpForPrior();
  return undoable_.get();
}

void CDocument::BeforeRowSnapshot() {
  if (LastUndoableChange() && storedNothing_) GiveUpForPrior();
  // Edits the input stored before its first snapshot (a held field, the new
  // row a click made) are a change of their own, not the snapshot's: they end
  // the last change, and the snapshot is measured from what is stored now.
  // Otherwise 元に戻す would take back a snapshot that holds those edits and
  // give back the very rows it found.
  if (inputStart_ && !undoablePending_ && StoredSinceInputStart()) {
    EndUndoableChange();
    TakeInputStart();
  }
}

bool CDocument::StoredSinceInputStart() const {
  if (editStamp_ == inputStart_->stamp) return false;
  return !inputStart_->fingerprint || StoredFingerprint() != inputStart_->fingerprint;
}

bool CDocument::ContinueUndoableChange() {
  if (!LastUndoableChange()) return false;
  MarkUndoablePending(true);
  return true;
}

void CDocument::MarkUndoablePending(bool pending) {
  undoablePending_ = pending;
  // Complete once the input is, its settle included.
  undoableOutside_ = pending && !InHandler();
  if (pending && !undoableOutside_) PostTellViews();
}

UndoableChange* CDocument::LastUndoableChange() {
  // Noted outside any handler (a step called directly): complete by now.
  if (undoableOutside_) CompleteUndoableChange();
  return UndoableChangeHolds() ? undoable_.get() : nullptr;
}

void CDocument::EndUndoableChange() {
  if (inputStart_) inputStart_->held = nullptr;
  undoable_.reset();
  prior_.reset();
  storedNothing_ = false;
  undoableFingerprint_.reset();
  undoablePending_ = undoableOutside_ = false;
}

void CDocument::RowSettled(int group, int row, const std::function<std::string()>& text) {
  if (undoable_) undoable_->RowSettled(group, row, text);
  if (prior_) prior_->RowSettled(group, row, text);
}

void CDocument::CompleteUndoableChange() {
  if (!undoablePending_) return;
  undoablePending_ = undoableOutside_ = false;
  undoableStamp_ = editStamp_;
  undoableFingerprint_ = StoredFingerprint();
  // An input that stored nothing new replaces nothing: the change before it
  // holds from now (one whose rows are still to be pasted waits for them).
  storedNothing_ = StoresAsWhenNoted();
  if (storedNothing_ && !undoable_->AwaitsMore()) GiveUpForPrior();
  if (!storedNothing_) prior_.reset();
}

void CDocument::RestampUndoableChange() {
  // Nothing counted since the last look: what the document stores is as it was.
  if (undoableStamp_ == editStamp_ && undoableFingerprint_) return;
  undoableStamp_ = editStamp_;
  undoableFingerprint_ = StoredFingerprint();
}

bool CDocument::UndoableChangeHolds() {
  if (!undoable_ || undoablePending_) return false;
  if (undoableStamp_ == editStamp_) return true;
  if (undoableFingerprint_ && StoredFingerprint() == undoableFingerprint_) {
    undoableStamp_ = editStamp_;
    return true;
  }
  // The change that held as the input under way began stays until the input is
  // over: should the input store nothing new after all, it is the last change still.
  if (inputStart_ && inputStart_->held == undoable_.get()) return false;
  EndUndoableChange();
  return false;
}

void CDocument::UpdateAllViews(CView* sender) {
  std::vector<CView*> copy = views_;
  for (CView* v : copy)
    if (!v->AwaitsInitialUpdate()) v->OnUpdate(sender);
}

std::vector<CFrameWnd*> CDocument::Frames() const {
  std::vector<CFrameWnd*> frames;
  for (CView* v : views_) {
    CFrameWnd* f = v->GetParentFrame();
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  // Frames without panes of this document.
  CWinApp* app = CWinApp::Current();
  if (app && app->MainFrame()) {
    for (CFrameWnd* f : app->MainFrame()->Children())
      if (f->GetDocument() == this && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  return frames;
}

bool CDocument::DoSave(const std::string& path, bool replace) {
  CommitPendingEdits();
  std::string name = path;
  if (name.empty()) {
    FileDialogSpec spec;
    spec.open = false;
    std::string ext = template_ ? template_->GetDocString(CDocTemplate::filterExt) : std::string();
    if (!path_.empty()) {
      spec.initialName = path_;
    } else {
      spec.initialName = title_;
      if (!ext.empty() && !template_->MatchesExtension(title_)) spec.initialName += ext;
    }
    if (!ext.empty()) {
      spec.defaultExt = ext.substr(ext[0] == '.' ? 1 : 0);
      // Named as the Open dialog names the kind: "内訳書(*.DOV)".
      spec.filter = template_->GetDocString(CDocTemplate::docName) + "(*" + ext + ")|*" + ext + "|";
    }
    // Never over a file another window has open: the dialog stays for another name.
    spec.check = [this](const std::string& chosen) { return OutputFileFree(chosen, this); };
    if (!RunFileDialog(spec, name) || name.empty()) return false;
  }
  // Whatever the route, the document writes only its own file or a free one.
  if (!OutputFileFree(name, this)) return false;
  // The settle of a save is no change of the user's.
  const KeepUndoableChanges keep(this);
  if (!OnSaveDocument(name)) return false;
  if (replace) {
    ownsPath_ = true;
    SetPathName(name);
  }
  return true;
}

bool CDocument::DoFileSave() { return DoSave(ownsPath_ ? path_ : std::string()); }

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  if (template_) template_->CloseDocument(this);
}

}  // namespace dov
