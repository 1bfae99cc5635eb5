// The estimate's document, grid and tree for the templates, and stand-ins for the
// classes not in the program yet: the master and totals documents (their files are
// refused with the framework's open-failure message) and their views.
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
