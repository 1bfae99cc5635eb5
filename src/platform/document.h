// Documents and views: the framework's document base (path, title, modified flag,
// views, new/open/save/close steps, the save-modified question) and the view base.
// Templates, frames and the document manager build on these.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/archive.h"
#include "platform/command.h"
#include "platform/window.h"

namespace dov {

class CDocument;
class CDocTemplate;
class CFrameWnd;
struct CPrintInfo;

// The archive handed to Serialize: storing writes, loading reads.
class CArchive {
 public:
  explicit CArchive(ArchiveWriter& writer) : writer_(&writer) {}
  explicit CArchive(ArchiveReader& reader) : reader_(&reader) {}
  bool IsStoring() const { return writer_ != nullptr; }
  bool IsLoading() const { return reader_ != nullptr; }
  ArchiveWriter& Writer() { return *writer_; }
  ArchiveReader& Reader() { return *reader_; }

 private:
  ArchiveWriter* writer_ = nullptr;
  ArchiveReader* reader_ = nullptr;
};

// What kind of window the window system makes for a view.
enum class ViewKind { kWindow, kTree };

// What a user's input does to the caret of the document's views.
enum class InputKind {
  kPlacesCaret,  // a click, a caret key, another item chosen, a window activated or closed
  kTyping,       // characters, Enter, Tab, Backspace, Delete into the cell at the caret
  kCommand,      // a command or a scroll: places no caret of its own (a command that
                 // moves the caret or the rows shows it in the document it leaves)
};

// A change of a document that 元に戻す can take back: what the document keeps
// of it (a grid's cut field; a row snapshot, whose rows the document itself
// holds). Each kind of change is a class of its own.
class UndoableChange {
 public:
  virtual ~UndoableChange() = default;
  // The input that makes the change goes on in a later one (rows copied, their
  // paste to come in this document): until then the change may have stored
  // nothing new, and 元に戻す takes back the one before it.
  virtual bool AwaitsMore() const { return false; }
  // Given up for the change before it, having stored nothing new: what it took
  // of the document's (a row snapshot's rows) goes back to being that change's.
  virtual void GivenUp() {}
  // The settle after an input wrote row `row` of item or category `group` as it
  // follows from the rows (a totals row tied once its typing ended); `text` gives
  // the row as it now reads. A change that holds a row as its input left it
  // takes it so: what follows from the input is part of its change.
  virtual void RowSettled(int /*group*/, int /*row*/, const std::function<std::string()>& /*text*/) {}
};

class CView : public CWnd {
 public:
  ~CView() override;
  CDocument* GetDocument() const { return document_; }
  CFrameWnd* GetParentFrame() const { return frame_; }
  void SetParentFrame(CFrameWnd* frame) { frame_ = frame; }
  virtual ViewKind Kind() const { return ViewKind::kWindow; }

  virtual void OnInitialUpdate() { OnUpdate(nullptr); }
  // A view the template made whose initial update is still to come hears no
  // update of all views: that initial update does all an update would (a window
  // being opened is filled and drawn once).
  bool AwaitsInitialUpdate() const { return awaitsInitialUpdate_; }
  void SetAwaitsInitialUpdate(bool awaits) { awaitsInitialUpdate_ = awaits; }
  virtual void OnUpdate(CView* /*sender*/) {
    if (Host()) Host()->Invalidate();
  }
  virtual void OnActivateView(bool /*activate*/) {}
  // The keyboard focus makes the view's frame the active one (CMDIFrameWnd::ActivateForFocus).
  void FocusArrives() override;
  // The document took another path name (opened, or saved under a new name).
  virtual void OnPathNameChanged() {}
  // An edit the view holds that its document does not have yet (a grid's row
  // buffer) goes into the document.
  virtual void CommitPendingEdit() {}
  // After the outermost handler of a user's input into `sender` (another view of
  // the document, or this one; none when the input stored another view's held
  // edit): `changed` when the document's contents changed.
  virtual void AfterDocumentInput(CView* /*sender*/, bool /*changed*/) {}
  // Before a user's input into `target` (this view or another of the document;
  // none: the document as a whole), of the kind `kind`.
  virtual void BeforeDocumentInput(CView* /*target*/, InputKind /*kind*/) {}
  // An edit the view makes that is in the document before it is complete
  // (digits typed, calculated on Enter).
  virtual bool EditUnderWay() const { return false; }
  // The client width that shows the whole view with nothing scrolled sideways;
  // 0 when any width does.
  virtual int FullWidth() const { return 0; }

  // Print steps, run by the print driver (platform/print.h).
  // Prepares a job; the base returns DoPreparePrinting(info).
  virtual bool OnPreparePrinting(CPrintInfo& info);
  // The print dialog (not for a preview or a direct print); false when cancelled.
  bool DoPreparePrinting(CPrintInfo& info);
  virtual void OnBeginPrinting(Dc& /*dc*/, CPrintInfo& /*info*/) {}
  // Before each printed page. The base stops a job after page 1 when no last page
  // was set.
  virtual void OnPrepareDC(Dc& dc, CPrintInfo* info);
  // Prints page info.m_nCurPage; the base runs OnDraw on the printer's dc.
  virtual void OnPrint(Dc& dc, CPrintInfo& info);
  virtual void OnEndPrinting(Dc& /*dc*/, CPrintInfo& /*info*/) {}

 private:
  friend class CDocument;
  CDocument* document_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  bool awaitsInitialUpdate_ = false;
};

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;

  // The steps the framework runs; each returns false on failure (after its message).
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  // The close step; the framework then destroys the views and deletes the document.
  virtual void OnCloseDocument();
  // Reads or writes the document; a failed read leaves the reader failed.
  virtual void Serialize(CArchive&) {}
  // The most a file of the document's kind holds: a larger one is refused unread.
  virtual uint64_t MaxFileBytes() const { return uint64_t{64} << 20; }
  virtual void DeleteContents() {}
  // Asks whether to save a modified document: false when the user cancels or the
  // save fails.
  virtual bool SaveModified();

  const std::string& GetPathName() const { return path_; }
  // Sets the path and the title; addToRecent adds it to the recent-file list.
  void SetPathName(const std::string& path, bool addToRecent = true);
  // The file the document was read from is not the document's to write: its open
  // asked the user to save under another name, or read less than the whole file.
  // 上書き保存 (and the save the close question offers) then asks for a name, as
  // 名前を付けて保存 does, until a save gives the document a file of its own.
  void DisownPath() { ownsPath_ = false; }
  bool OwnsPath() const { return ownsPath_; }
  const std::string& GetTitle() const { return title_; }
  void SetTitle(const std::string& title);
  bool IsModified() const { return modified_; }
  // Marking the document modified also counts a change of its contents.
  void SetModifiedFlag(bool modified = true) {
    modified_ = modified;
    if (modified) ++editStamp_;
  }
  unsigned long EditStamp() const { return editStamp_; }
  // Every open document, in the order they were made.
  static std::vector<CDocument*> OpenDocuments();
  // A change of the contents that leaves nothing the user must save (a new,
  // empty item): counted as a change all the same, and one that ends the last
  // change 元に戻す could take back.
  void CountContentsChange();

  // 元に戻す takes back the document's last change, and only while nothing has
  // changed the document since: one rule for every kind of document and change.
  // The change the input under way makes can be taken back; it replaces any
  // earlier one, unless the input stores nothing new after all (a command
  // cancelled or refused, a field the calculation writes back as it was): the
  // earlier one then stays the last change. It is complete when the input is (after the outermost handler,
  // once the settle after it has run; outside any handler, at the next input or
  // the next look at it), and from then on any change of the document's contents
  // ends it: the count of changes moved on, and, where the document gives a
  // fingerprint of what it stores, that fingerprint too (an input that counted a
  // change but stores the same ends nothing). Each input is looked at as it ends,
  // so two that cancel out (a letter typed and stored, then taken out) end it.
  // "Stores nothing new" and "the earlier one" are measured as the input began
  // (its first look, ViewInputStarts), whatever order the command takes its
  // snapshot and changes rows in: rows a move takes out before its note are
  // part of its change. Edits an input stores before it takes a row snapshot
  // (BeforeRowSnapshot) are a change of their own, which the snapshot's is
  // measured after.
  void NoteUndoableChange(std::unique_ptr<UndoableChange> change);
  // The input under way goes on with the last change (a paste of the rows whose
  // snapshot that change took): when the change is still there to take back, it
  // completes again with this input. False when it is not.
  bool ContinueUndoableChange();
  // The last change while nothing has changed the document since it was
  // complete; none otherwise.
  UndoableChange* LastUndoableChange();
  // What 元に戻す takes back: the last change, or, while that one awaits more
  // (rows copied here, pasted elsewhere or not yet) and has stored nothing new,
  // the one before it (none when there was none).
  UndoableChange* ChangeToTakeBack();
  // The last change taken back or given up.
  void EndUndoableChange();
  // The document's settle wrote a row (UndoableChange::RowSettled): the changes
  // it keeps to take back hear it.
  void RowSettled(int group, int row, const std::function<std::string()>& text);
  // A view is about to keep a new snapshot's rows, those of the change that
  // holds now kept aside beside them (for the new one to give way to, should it
  // store nothing): a last change that awaits more and has stored nothing gives
  // way first to the one before it, whose rows it had kept aside. Edits the
  // input stored before it (a held field, a new row) end the last change, and
  // the snapshot is measured from them.
  void BeforeRowSnapshot();
  // A view's edit is in the document before it is complete.
  bool EditUnderWay() const;
  // A fingerprint of what a save of the document writes, its rows and texts as
  // they stand (not settled again): equal fingerprints before and after a step,
  // the step changed nothing the user must save. None: the document gives none.
  virtual std::optional<uint64_t> StoredFingerprint() const { return std::nullopt; }
  // Every view's pending edit (but `except`'s) goes into the document.
  void CommitPendingEdits(CView* except = nullptr);
  // After the outermost handler of an input that changed the document's contents,
  // before its views hear of it: a document whose figures follow from its rows
  // brings them up to date here, once, whatever route the change took.
  virtual void AfterContentsChanged() {}
  // A user's input (key, click, scroll, command, activation, a window's close) is
  // about to reach `view` (none: the document as a whole): every other view, of
  // any document, stores its pending edit first, so that neither the shared cursor
  // nor a command from another window (the master's transfers) leaves an edit
  // behind. After the outermost handler the views of
  // this document, and of every document whose contents changed meanwhile (a
  // transfer from another window, say), hear of it (AfterDocumentInput). This
  // document's views hear of the input first (BeforeDocumentInput, with `kind`).
  void ViewInputStarts(CView* view, InputKind kind = InputKind::kPlacesCaret);

  CDocTemplate* GetDocTemplate() const { return template_; }
  void SetDocTemplate(CDocTemplate* t) { template_ = t; }
  // True while the close step runs after a failed new or open step.
  bool ClosingAfterFailedOpen() const { return failedOpen_; }
  void SetClosingAfterFailedOpen(bool failed) { failedOpen_ = failed; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return views_; }
  // Calls OnUpdate of every view, the sender included, in list order.
  void UpdateAllViews(CView* sender);
  // The distinct frames of the views, in view order.
  std::vector<CFrameWnd*> Frames() const;

  // Save to path; an empty path asks for a name first. replace makes the name the
  // document's path (its own to write). A file another document has open is
  // refused (OutputFileFree), the name dialog staying for another. False when
  // cancelled, refused or failed.
  bool DoSave(const std::string& path, bool replace = true);
  // 上書き保存: to the document's own file, else under a name asked for.
  bool DoFileSave();
  // 閉じる: the save question, then the close of every window of the document.
  void OnFileClose();

 private:
  void UpdateFrameTitles();

  std::string path_;
  std::string title_;
  bool modified_ = false;
  bool ownsPath_ = true;
  bool failedOpen_ = false;
  unsigned long editStamp_ = 0;
  // What the views heard last: the contents' count then, and the view the input
  // since went to (none: no input since).
  unsigned long heardStamp_ = 0;
  CView* inputView_ = nullptr;
  bool hadInput_ = false;
  bool othersStored_ = false;  // the input stored an edit another view held
  static void TellViewsAfterInput();
  // TellViewsAfterInput after the outermost handler, once however often asked.
  static void PostTellViews();
  // The change a pending note is made by completes now: it holds while the
  // document's count of changes stays at what it is now.
  void CompleteUndoableChange();
  // The last change holds while no change was counted since it was complete.
  bool UndoableStampHolds() const { return undoable_ && !undoablePending_ && undoableStamp_ == editStamp_; }
  // Or while what the document stores is as the change left it: it then holds
  // from the count as it is now; one whose contents changed ends.
  bool UndoableChangeHolds();
  // The change holds from the document as it is now.
  void RestampUndoableChange();
  void MarkUndoablePending(bool pending);
  // Whether the document stores what it did when the last change was noted.
  bool StoresAsWhenNoted() const;
  // The last change, having stored nothing new, gives way to the one before it.
  void GiveUpForPrior();
  // What the document stored as the input under way began (at its first look, once
  // the other windows' held edits went in): every change the input notes is
  // measured against it, whatever the input did before the note. `held`: the
  // change that held then; `fingerprint`: when known, what the document stored.
  struct InputStart {
    unsigned long stamp = 0;
    const UndoableChange* held = nullptr;
    std::optional<uint64_t> fingerprint;
  };
  void TakeInputStart();
  // The input under way has stored something since it began.
  bool StoredSinceInputStart() const;
  std::optional<InputStart> inputStart_;
  // The last input's start, whose fingerprint holds while the count of changes
  // stays: an input after one that changed nothing looks at nothing again.
  std::optional<InputStart> lastStart_;
  std::unique_ptr<UndoableChange> undoable_;
  // The change that held when the last one was noted, kept while the last one
  // may yet store nothing new; what the document stored then; and whether the
  // last change, complete, stored nothing new.
  std::unique_ptr<UndoableChange> prior_;
  unsigned long noteStamp_ = 0;
  std::optional<uint64_t> noteFingerprint_;
  bool storedNothing_ = false;
  bool undoablePending_ = false;
  bool undoableOutside_ = false;  // noted outside any handler
  unsigned long undoableStamp_ = 0;
  std::optional<uint64_t> undoableFingerprint_;
  friend class KeepUndoableChanges;
  CDocTemplate* template_ = nullptr;
  std::vector<CView*> views_;
};

// A step that changes nothing the user made (a save, a print, an export) ends no
// change 元に戻す could take back, whatever it writes into the documents on the way
// (the settle of a save): each document's last change that still held when the
// keeper was made holds again when it goes. Made after the pending edits went in.
class KeepUndoableChanges {
 public:
  // The change of doc (none: nothing is kept).
  explicit KeepUndoableChanges(CDocument* doc);
  // The changes of every open document.
  struct EveryDocument {};
  explicit KeepUndoableChanges(EveryDocument);
  ~KeepUndoableChanges();
  KeepUndoableChanges(const KeepUndoableChanges&) = delete;
  KeepUndoableChanges& operator=(const KeepUndoableChanges&) = delete;

 private:
  void Keep(CDocument* d);
  std::vector<std::pair<CDocument*, const UndoableChange*>> kept_;
};

// A step that only reads documents (a print, an export) changes nothing a user
// must save: whatever it writes into them on the way (a row recalculated for its
// sheet, then read again), each document's modified flag is as the step found it
// unless what the document stores changed.
class KeepModifiedFlags {
 public:
  // The flag of doc (none: nothing is kept).
  explicit KeepModifiedFlags(CDocument* doc);
  // The flags of every open document.
  struct EveryDocument {};
  explicit KeepModifiedFlags(EveryDocument);
  ~KeepModifiedFlags();
  KeepModifiedFlags(const KeepModifiedFlags&) = delete;
  KeepModifiedFlags& operator=(const KeepModifiedFlags&) = delete;

 private:
  void Keep(CDocument* d);
  std::vector<std::pair<CDocument*, uint64_t>> stored_;
  // Nor does it end a change 元に戻す could take back.
  KeepUndoableChanges undoable_;
};

}  // namespace dov
