#include "platform/document.h"

#include <algorithm>

#include "platform/prompt.h"

namespace dov {

CView::~CView() {
  if (document_) document_->RemoveView(this);
}

CDocument::~CDocument() {
  for (CView* v : views_) v->document_ = nullptr;
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
  std::string data;
  if (!ReadWholeFile(path, data)) return false;
  DeleteContents();
  std::string name = path.substr(path.find_last_of('/') + 1);
  ArchiveReader reader(data, name);
  CArchive ar(reader);
  Serialize(ar);
  if (reader.Failed()) {
    MessageBox(reader.Error(), Buttons::kOk, Icon::kError);
    DeleteContents();
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
  ArchiveWriter writer;
  CArchive ar(writer);
  Serialize(ar);
  if (!WriteFileAtomic(path, writer.Data())) return false;
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

void CDocument::SetPathName(const std::string& path) {
  path_ = path;
  title_ = path.substr(path.find_last_of('/') + 1);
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

void CDocument::UpdateAllViews(CView* sender) {
  std::vector<CView*> copy = views_;
  for (CView* v : copy) v->OnUpdate(sender);
}

}  // namespace dov
