// Stand-ins for the documents and views whose own classes are not in the program
// yet: the estimate document and its grid and tree, and the master and totals
// documents (their files are refused with the framework's open-failure message).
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

}  // namespace dov
