// The estimate's, the master's and the totals' documents, grids and trees for
// the templates.
#pragma once

#include <memory>

#include "platform/document.h"
#include "platform/frame.h"

namespace dov {

class StandInView : public CView {
 public:
  explicit StandInView(ViewKind kind) : kind_(kind) {}
  ViewKind Kind() const override { return kind_; }

 private:
  ViewKind kind_;
};

// A document kind that cannot be created or opened yet.
class UnavailableDocument : public CDocument {
 public:
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
};

std::unique_ptr<CDocument> MakeEstimateDocument();
std::unique_ptr<CView> MakeEstimateGrid();
std::unique_ptr<CView> MakeEstimateTree();
std::unique_ptr<CDocument> MakeMasterDocument();
std::unique_ptr<CView> MakeMasterGrid();
std::unique_ptr<CView> MakeMasterTree();
std::unique_ptr<CDocument> MakeTotalsDocument();
std::unique_ptr<CView> MakeTotalsGrid();
std::unique_ptr<CView> MakeTotalsTree();
std::unique_ptr<CFrameWnd> MakeTotalsSplitFrame();

}  // namespace dov
