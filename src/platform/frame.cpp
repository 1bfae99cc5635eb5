/*
 * Implements the status bar's pane list, the document frames and the main frame. A document frame
 * owns its panes and tracks which one is active. The main frame owns the document frames, keeps
 * them in creation order for the window menu, and keeps a separate most-recent-last activation
 * order; when a MainFrameHost is attached, every visible change is passed to it. Activation runs
 * through Select, which sets the active frame, menu and title, and through TellActivation, which
 * keeps a single view recorded as the last to hear OnActivateView(true). Closing runs from OnClose
 * through the document's save prompt to DestroyChild, which unlinks the frame, destroys its panes,
 * defers its deletion, renumbers the document's remaining windows and activates the most recent
 * survivor.
 */
#include "platform/frame.h"

#include <algorithm>
#include <utility>

#include "platform/app.h"
#include "platform/command_ids.h"
#include "platform/doctemplate.h"
#include "platform/document.h"
#include "platform/message.h"
#include "platform/window.h"
#include "platform/window_list_dialog.h"

namespace dov {

namespace {
// view hears OnActivateView(true); `heard`, the view that heard it last, hears
// false first. Nothing when view heard it last.
void TellActivation(CView*& heard, CView* view) {
  // Returning early means activating the same view twice does not make it hear false and then true
  // again.
  if (heard == view) return;
  // heard is already null while old hears false.
  if (CView* old = std::exchange(heard, nullptr)) old->OnActivateView(false);
  heard = view;
  // A null view only takes the activation away, and heard stays null.
  if (!view) return;
  // The document learns which view takes input before that view hears true.
  if (CDocument* doc = view->GetDocument()) doc->ViewInputStarts(view);
  view->OnActivateView(true);
}
}  // namespace

// ---- status bar

void CStatusBar::SetIndicators(std::vector<StatusIndicator> indicators) {
  // The host builds its bar from this same list, so the indexes used by SetPaneText and
  // GetPaneText match the host's panes.
  panes_ = std::move(indicators);
  if (host_) host_->CreateStatusBar(panes_);
}

// This is a linear search in pane order; when ids repeat, the first pane wins.
int CStatusBar::CommandToIndex(int id) const {
  for (size_t i = 0; i < panes_.size(); ++i)
    if (panes_[i].id == id) return static_cast<int>(i);
  return -1;
}

void CStatusBar::SetPaneText(int index, const std::string& text) {
  // Indexes out of range are ignored, including the -1 that CommandToIndex returns for an unknown
  // id, so the host never sees them.
  if (index < 0 || index >= static_cast<int>(panes_.size())) return;
  panes_[static_cast<size_t>(index)].text = text;
  if (host_) host_->SetStatusText(index, text);
}

std::string CStatusBar::GetPaneText(int index) const {
  // An index out of range gives an empty text.
  if (index < 0 || index >= static_cast<int>(panes_.size())) return {};
  return panes_[static_cast<size_t>(index)].text;
}

// ---- document frames

CFrameWnd::CFrameWnd() {
  // Pane commands wrap round, and both are disabled while the frame has a single pane.
  MapCommand(ID_NEXT_PANE, [this] { ActivateNextPane(1); });
  MapCommand(ID_PREV_PANE, [this] { ActivateNextPane(-1); });
  auto paneUpdate = [this](CCmdUI& ui) { ui.Enable(panes_.size() > 1); };
  MapUpdate(ID_NEXT_PANE, paneUpdate);
  MapUpdate(ID_PREV_PANE, paneUpdate);
}

CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::OnCreateClient(CCreateContext& context) {
  // Without a view factory the frame gets no panes and still counts as created; only a factory
  // that returns null makes creation fail.
  if (context.newView) {
    std::unique_ptr<CView> view = context.newView();
    if (!view) return false;
    // The single pane takes the whole client size, which must have been set through SetClientSize
    // beforehand.
    AddPane(std::move(view), context.document, clientSize_);
  }
  return true;
}

CView* CFrameWnd::AddPane(std::unique_ptr<CView> view, CDocument* document, WindowSize size) {
  CView* raw = view.get();
  raw->SetParentFrame(this);
  if (document) document->AddView(raw);
  // panes_ owns the views, and paneList_ and paneSizes_ stay in the same order, index for index.
  panes_.push_back(std::move(view));
  paneList_.push_back(raw);
  paneSizes_.push_back(size);
  return raw;
}

CView* CFrameWnd::OtherPane(const CView* view) const {
  // Only a pane of a different Kind counts. view must not be null, because its Kind is read.
  for (CView* p : paneList_)
    if (p != view && p->Kind() != view->Kind()) return p;
  return nullptr;
}

void CFrameWnd::SetActiveView(CView* view, bool notify) {
  CView* old = activeView_;
  // activeView_ changes even when notify is false; a null view clears it without telling anyone.
  activeView_ = view;
  if (!view) return;
  if (notify) {
    // Inside a main frame, the activation goes through the main frame's record of the last
    // activated view; old serves only a frame that stands alone.
    if (main_) {
      main_->TellActivation(view);
    } else {
      TellActivation(old, view);
    }
  }
  // The focus moves only when this frame is the main frame's active one, so changing panes in a
  // background frame leaves the focus where it is.
  if (main_ && main_->Host() && main_->MDIGetActive() == this) main_->Host()->FocusView(this, view);
}

CDocument* CFrameWnd::GetActiveDocument() const {
  // Falls back from the active pane's document to the first pane that has a document, then to the
  // frame's own document; the result is null when none exists.
  if (activeView_ && activeView_->GetDocument()) return activeView_->GetDocument();
  for (CView* p : paneList_)
    if (p->GetDocument()) return p->GetDocument();
  return document_;
}

void CFrameWnd::ActivateNextPane(int delta) {
  if (paneList_.size() < 2) return;
  auto it = std::find(paneList_.begin(), paneList_.end(), activeView_);
  int n = static_cast<int>(paneList_.size());
  // With no active pane the start counts as index 0.
  int i = it == paneList_.end() ? 0 : static_cast<int>(it - paneList_.begin());
  // Adding n before the second modulo keeps the index non-negative: with n = 3, i = 0 and delta
  // -1, (-1 % 3 + 3) % 3 = 2.
  i = ((i + delta) % n + n) % n;
  SetActiveView(paneList_[static_cast<size_t>(i)]);
}

void CFrameWnd::OnUpdateFrameTitle() {
  CDocument* doc = GetActiveDocument();
  title_ = doc ? doc->GetTitle() : std::string();
  // A document titled A with three windows gives A:1, A:2 and A:3; a lone window has number 0 and
  // gets no suffix.
  if (windowNumber_ > 0) title_ += ":" + std::to_string(windowNumber_);
  if (main_) {
    if (main_->Host()) main_->Host()->SetFrameTitle(this, title_);
    // The main window's title follows only the active frame.
    if (main_->MDIGetActive() == this) main_->UpdateTitle();
  }
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // The closing window's held edit goes into the document before the window goes;
  // the other windows of the document then show it.
  if (doc) doc->ViewInputStarts(nullptr);
  // A window with no document, or one of several windows of its document, closes without a save
  // prompt.
  if (!doc || doc->Frames().size() > 1) {
    if (main_) main_->DestroyChild(this);
    return;
  }
  // A refused or cancelled save leaves the window open.
  if (!doc->SaveModified()) return;
  // The template closes the whole document; without a template, only this frame is destroyed.
  if (doc->GetDocTemplate()) {
    doc->GetDocTemplate()->CloseDocument(doc);
  } else if (main_) {
    main_->DestroyChild(this);
  }
}

void CFrameWnd::DestroyPanes() {
  // activeView_ is cleared first so that no pane is reached after its OnDestroy; the views stay
  // owned by panes_ until the frame is deleted.
  activeView_ = nullptr;
  for (CView* p : paneList_) {
    p->OnDestroy();
    if (p->GetDocument()) p->GetDocument()->RemoveView(p);
  }
}

// ---- main frame

CMDIFrameWnd::CMDIFrameWnd() {
  MapCommand(ID_WINDOW_TILE_HORZ, [this] { Tile(); });
  MapCommand(ID_WINDOW_CASCADE, [this] {
    if (host_) host_->Cascade();
  });
  MapCommand(ID_WINDOW_ARRANGE, [this] {
    if (host_) host_->ArrangeIcons();
  });
  // A new window of the active document is made through its template; a document without a
  // template gets no new window.
  MapCommand(ID_WINDOW_NEW, [this] {
    CDocument* doc = active_ ? active_->GetActiveDocument() : nullptr;
    CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
    if (!t) return;
    if (CFrameWnd* f = t->CreateNewFrame(doc)) t->InitialUpdateFrame(f, doc);
  });
  auto windowUpdate = [this](CCmdUI& ui) { ui.Enable(active_ != nullptr); };
  for (int id : {ID_WINDOW_NEW, ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}) MapUpdate(id, windowUpdate);
  // The window menu lists frames in creation order, starting at ID_MDI_FIRST_CHILD.
  const int lastListed = ID_MDI_FIRST_CHILD + kMdiWindowListSize - 1;
  MapCommandRange(ID_MDI_FIRST_CHILD, lastListed, [this](int id) {
    size_t i = static_cast<size_t>(id - ID_MDI_FIRST_CHILD);
    // An id past the current list, left over from a menu built earlier, does nothing.
    if (i < childList_.size()) MDIActivate(childList_[i]);
  });
  MapUpdateRange(ID_MDI_FIRST_CHILD, lastListed, [this](CCmdUI& ui) {
    size_t i = static_cast<size_t>(ui.Id() - ID_MDI_FIRST_CHILD);
    ui.Enable(i < childList_.size());
    ui.SetCheck(i < childList_.size() && childList_[i] == active_ ? 1 : 0);
  });
  MapCommand(ID_MDI_MORE_WINDOWS, [this] {
    std::vector<std::string> titles;
    int active = -1;
    for (size_t i = 0; i < childList_.size(); ++i) {
      titles.push_back(childList_[i]->Title());
      if (childList_[i] == active_) active = static_cast<int>(i);
    }
    CWindowListDialog dlg(std::move(titles), active);
    // The list is the windows when the dialog opened; one closed meanwhile is not chosen.
    const std::vector<CFrameWnd*> listed = childList_;
    // A negative Chosen() means no window was picked.
    if (dlg.DoModal() == IDOK && dlg.Chosen() >= 0) MDIActivate(listed[static_cast<size_t>(dlg.Chosen())]);
  });
  // The dialog is offered only when the menu cannot list every window.
  MapUpdate(ID_MDI_MORE_WINDOWS, [this](CCmdUI& ui) { ui.Enable(childList_.size() > static_cast<size_t>(kMdiWindowListSize)); });
  MapCommand(ID_VIEW_TOOLBAR, [this] { ShowBar(ID_VIEW_TOOLBAR, !IsBarVisible(ID_VIEW_TOOLBAR)); });
  MapCommand(ID_VIEW_STATUS_BAR, [this] { ShowBar(ID_VIEW_STATUS_BAR, !IsBarVisible(ID_VIEW_STATUS_BAR)); });
  MapUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) { ui.SetCheck(IsBarVisible(ID_VIEW_TOOLBAR) ? 1 : 0); });
  MapUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { ui.SetCheck(IsBarVisible(ID_VIEW_STATUS_BAR) ? 1 : 0); });
}

CMDIFrameWnd::~CMDIFrameWnd() = default;

void CMDIFrameWnd::AttachHost(MainFrameHost* host) {
  host_ = host;
  // The status bar shares the host, so its later SetIndicators and SetPaneText calls reach the
  // window.
  statusBar_.AttachHost(host);
}

CFrameWnd* CMDIFrameWnd::AddChild(std::unique_ptr<CFrameWnd> frame) {
  CFrameWnd* raw = frame.get();
  // Title and focus calls from a frame reach the main frame only once main_ is set here.
  raw->main_ = this;
  children_.push_back(std::move(frame));
  childList_.push_back(raw);
  return raw;
}

void CMDIFrameWnd::DestroyChild(CFrameWnd* frame) {
  auto it = std::find(childList_.begin(), childList_.end(), frame);
  if (it == childList_.end()) return;
  // The document is read before the panes go, because GetActiveDocument asks them; it is used
  // afterwards to renumber the document's other windows.
  CDocument* doc = frame->GetActiveDocument();
  childList_.erase(it);
  // The frame leaves both the menu order and the activation history, so it cannot be chosen again.
  activation_.erase(std::remove(activation_.begin(), activation_.end(), frame), activation_.end());
  const std::vector<CView*>& panes = frame->Panes();
  // The recorded activated view is forgotten if it lives in this frame, so a destroyed view is
  // never told that it lost the activation.
  if (std::find(panes.begin(), panes.end(), activatedView_) != panes.end()) activatedView_ = nullptr;
  frame->DestroyPanes();
  if (host_) host_->DestroyFrameWindow(frame);
  auto owned = std::find_if(children_.begin(), children_.end(), [frame](auto& p) { return p.get() == frame; });
  // Ownership moves into a shared_ptr held by an empty posted task, so the frame is deleted only
  // after the current handler, which may be running inside the frame's own OnClose.
  std::shared_ptr<CFrameWnd> dying(std::move(*owned));
  children_.erase(owned);
  PostAfterHandler([dying] {});
  // After the removal, windows A:1 and A:2 become a single window titled A.
  RenumberFrames(doc);
  if (active_ == frame) {
    active_ = nullptr;
    // The most recently active remaining frame takes over; with none left, the main frame shows
    // its default menu and base title.
    if (!activation_.empty()) {
      MDIActivate(activation_.back());
    } else {
      if (host_) host_->SetMenu(CurrentMenu());
      UpdateTitle();
      OnActiveFrameChanged();
    }
  }
}

void CMDIFrameWnd::RenumberFrames(CDocument* doc) {
  if (!doc) return;
  std::vector<CFrameWnd*> frames = doc->Frames();
  for (size_t i = 0; i < frames.size(); ++i) {
    // Numbers follow the order of the document's Frames().
    frames[i]->windowNumber_ = frames.size() > 1 ? static_cast<int>(i) + 1 : 0;
    frames[i]->OnUpdateFrameTitle();
  }
}

std::vector<std::string> CMDIFrameWnd::WindowListEntries() const {
  std::vector<std::string> entries;
  for (size_t i = 0; i < childList_.size() && i < static_cast<size_t>(kMdiWindowListSize); ++i)
    entries.push_back(NumberedMenuText(static_cast<int>(i), childList_[i]->Title()));
  // One extra entry opens the dialog when there are more frames than the list holds.
  if (childList_.size() > static_cast<size_t>(kMdiWindowListSize)) entries.push_back(Cp("ｳｨﾝﾄﾞｳ..."));
  return entries;
}

bool CMDIFrameWnd::IsChild(const CFrameWnd* frame) const {
  return frame && std::find(childList_.begin(), childList_.end(), frame) != childList_.end();
}

bool CMDIFrameWnd::Select(CFrameWnd* frame) {
  // frame moves to the end of the activation history without being duplicated.
  activation_.erase(std::remove(activation_.begin(), activation_.end(), frame), activation_.end());
  activation_.push_back(frame);
  // The host activates the frame every time, but the menu, the title and the caller's
  // OnActiveFrameChanged follow only a real change.
  const bool changed = active_ != frame;
  active_ = frame;
  if (host_) {
    host_->ActivateFrameWindow(frame);
    if (changed) host_->SetMenu(CurrentMenu());
  }
  if (changed) UpdateTitle();
  return changed;
}

void CMDIFrameWnd::TellActivation(CView* view) { dov::TellActivation(activatedView_, view); }

void CMDIFrameWnd::MDIActivate(CFrameWnd* frame) {
  // A frame that is not in childList_, including null, is ignored.
  if (!IsChild(frame)) return;
  CView* view = frame->GetActiveView();
  // The view losing the activation hears of it before the frames change.
  if (activatedView_ != view)
    if (CView* old = std::exchange(activatedView_, nullptr)) old->OnActivateView(false);
  const bool changed = Select(frame);
  // A frame with no active pane is still selected, but no view hears of it and the focus does not
  // move.
  if (view) {
    TellActivation(view);
    if (host_) host_->FocusView(frame, view);
  }
  if (changed) OnActiveFrameChanged();
}

void CMDIFrameWnd::ActivateByUser(CFrameWnd* frame, CView* view) {
  if (!IsChild(frame)) return;
  // A click into the active frame whose active view already heard true sends no repeated
  // notifications.
  if (active_ != frame || activatedView_ != frame->GetActiveView()) MDIActivate(frame);
  // The pressed pane then becomes active through SetActiveView, which notifies it by way of the
  // main frame.
  if (view && frame->GetActiveView() != view) frame->SetActiveView(view);
}

void CMDIFrameWnd::CloseActiveWindow() {
  if (active_) active_->OnClose();
}

void CMDIFrameWnd::MDINext(bool previous) {
  auto it = std::find(childList_.begin(), childList_.end(), active_);
  // Nothing happens without an active frame, or with a single window.
  if (it == childList_.end() || childList_.size() < 2) return;
  const size_t n = childList_.size(), at = static_cast<size_t>(it - childList_.begin());
  // Adding n - 1 steps back by one in unsigned arithmetic: with n = 4 and at = 0, previous gives
  // (0 + 3) % 4 = 3, the last window.
  CFrameWnd* frame = childList_[(at + (previous ? n - 1 : 1)) % n];
  ActivateByUser(frame, nullptr);
}

void CMDIFrameWnd::ActivateForFocus(CView* view) {
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (!IsChild(frame)) return;
  const std::vector<CView*>& panes = frame->Panes();
  // A view that is not a pane of its listed frame changes nothing.
  if (std::find(panes.begin(), panes.end(), view) == panes.end()) return;
  if (active_ == frame && frame->activeView_ == view) return;
  // activeView_ is set directly rather than through SetActiveView, so no view hears OnActivateView
  // and the focus is not moved again.
  frame->activeView_ = view;
  if (Select(frame)) OnActiveFrameChanged();
}

void CMDIFrameWnd::BringForward(CView* view) {
  ActivateForFocus(view);
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  // ActivateForFocus may have refused the view; the view hears the activation and gets the
  // keyboard only if its frame and pane are now the active ones.
  if (!frame || active_ != frame || frame->activeView_ != view) return;
  // The window in front is the activated one for the views' state, keyboard or
  // not: the view that had the activation hears it lost it, and hears of it again
  // when the user comes back to it.
  TellActivation(view);
  if (host_) host_->FocusView(frame, view);
}

int CMDIFrameWnd::CurrentMenu() const { return active_ ? active_->MenuId() : defaultMenu_; }

std::string CMDIFrameWnd::WindowTitle() const {
  // A frame with an empty title leaves only the base title, without the dash.
  if (active_ && !active_->Title().empty()) return baseTitle_ + " - " + active_->Title();
  return baseTitle_;
}

void CMDIFrameWnd::UpdateTitle() {
  if (host_) host_->SetTitle(WindowTitle());
}

void CMDIFrameWnd::OnClose() {
  CWinApp* app = CWinApp::Current();
  // A cancelled save prompt stops the close with every window still open.
  if (app && !app->DocManager().SaveAllModified()) return;
  if (app) app->DocManager().CloseAllDocuments();
  while (!childList_.empty()) DestroyChild(childList_.back());
  // closed_ is set before the host closes the window.
  closed_ = true;
  if (host_) host_->CloseWindow();
}

void CMDIFrameWnd::Tile() {
  if (host_) host_->Tile();
}

bool CMDIFrameWnd::IsBarVisible(int id) const {
  // With a host, the host's bars decide; the stored flags answer only when there is no host.
  if (host_) return host_->IsBarVisible(id);
  return id == ID_VIEW_STATUS_BAR ? statusBarVisible_ : standardBarVisible_;
}

void CMDIFrameWnd::ShowBar(int id, bool show) {
  // Any id other than the status bar's is treated as the toolbar.
  if (id == ID_VIEW_STATUS_BAR) {
    statusBarVisible_ = show;
  } else {
    standardBarVisible_ = show;
  }
  if (host_) host_->ShowBar(id, show);
}

}  // namespace dov
