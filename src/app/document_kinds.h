// The estimate's, the master's and the totals' documents, grids and trees for
// the templates.
#pragma once

#include <memory>

#include "platform/document.h"
#include "platform/frame.h"

namespace dov {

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
