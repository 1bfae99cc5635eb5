// The estimate's and the master's documents, grids and trees for the templates,
// and stand-ins for the classes not in the program yet: the totals document (its
// files are refused with the framework's open-failure message) and its views.
#pragma once

#include <memory>

#include "platform/document.h"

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

}  // namespace dov
