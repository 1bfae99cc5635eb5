// Document templates (a document kind bound to its frame, view and menu), the
// recent-file list and the document manager that serves dropped files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/document.h"
#include "platform/frame.h"
#include "platform/paths.h"

namespace dov {

class Profile;

class CDocTemplate {
 public:
  using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
  using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
  using ViewFactory = std::function<std::unique_ptr<CView>()>;

  // The parts of the document string, separated by '\n'.
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  // resourceId names the menu and the document string (CP932).
  CDocTemplate(int resourceId, std::string docString, DocumentFactory document, FrameFactory frame,
               ViewFactory view);
  ~CDocTemplate();

  int ResourceId() const { return resourceId_; }
  std::string GetDocString(DocStringIndex index) const;
  // True when path ends in the filter extension, compared without regard to case.
  bool MatchesExtension(const std::string& path) const;

  // Opens path in a new document and frame (empty path: a new document). Returns
  // the document, or nullptr when any step failed (nothing of it stays).
  CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true);
  // A further frame on an open document (新しいｳｨﾝﾄﾞｳを開く).
  CFrameWnd* CreateNewFrame(CDocument* document);
  void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, bool makeVisible = true);

  // Closes a document: its close step, then its windows, then the document itself
  // (deleted after the current handler).
  void CloseDocument(CDocument* document);
  std::vector<CDocument*> Documents() const;
  void CloseAllDocuments();

 private:
  CFrameWnd* MakeFrame(CDocument* document);
  void DestroyDocument(CDocument* document);
  std::shared_ptr<CDocument> Take(CDocument* document);

  int resourceId_;
  std::string docString_;
  DocumentFactory makeDocument_;
  FrameFactory makeFrame_;
  ViewFactory makeView_;
  std::vector<std::unique_ptr<CDocument>> documents_;
  int untitledCount_ = 0;
};

// The framework's recent-file list, kept in the profile as section
// "Recent File List", entries "File1".. .
class CRecentFileList {
 public:
  explicit CRecentFileList(int size = 5) : size_(size) {}
  void SetSize(int size);
  int Size() const { return size_; }
  // Puts path first; an entry of the same path moves up.
  void Add(const std::string& path);
  void Remove(int index);
  const std::vector<std::string>& Entries() const { return entries_; }
  // The entry for command ID_FILE_MRU_FILE1 + index, or "" when none.
  std::string Entry(int index) const;
  // "&1 name" for the menu.
  std::string MenuText(int index) const;
  void ReadList(Profile& profile);
  void WriteList(Profile& profile) const;
  void Clear() { entries_.clear(); }

 private:
  int size_;
  std::vector<std::string> entries_;
};

class CDocManager {
 public:
  CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> t);
  const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return templates_; }
  // Dropped files and the shell's requests: an open document of the same path is
  // activated; else the first template whose extension matches opens it.
  CDocument* OpenDocumentFile(const std::string& path);
  // Activates the first frame of an open document of path; nullptr when none is open.
  CDocument* ActivateOpenDocument(const std::string& path);
  std::vector<CDocument*> Documents() const;
  bool SaveAllModified();
  void CloseAllDocuments();
  void RemoveAllTemplates();
  CRecentFileList& RecentFiles() { return recent_; }

 private:
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
  CRecentFileList recent_;
};

}  // namespace dov
