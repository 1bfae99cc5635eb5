/*
 * Factories for the document templates, one for each document, grid, tree or split frame of the
 * estimate, the master and the totals; each call returns a new object that the caller owns.
 */
#include "app/document_kinds.h"

#include "estimate/dov_doc.h"
#include "estimate/dov_tree.h"
#include "estimate/dov_view.h"
#include "master/mst_doc.h"
#include "master/mst_tree.h"
#include "master/mst_view.h"
#include "totals/total_doc.h"
#include "totals/total_tree.h"
#include "totals/total_view.h"

namespace dov {

std::unique_ptr<CDocument> MakeEstimateDocument() { return std::make_unique<CDovDoc>(); }
std::unique_ptr<CView> MakeEstimateGrid() { return std::make_unique<CDovView>(); }
std::unique_ptr<CView> MakeEstimateTree() { return std::make_unique<CDovTree>(); }
std::unique_ptr<CDocument> MakeMasterDocument() { return std::make_unique<MstDoc>(); }
std::unique_ptr<CView> MakeMasterGrid() { return std::make_unique<CMstView>(); }
std::unique_ptr<CView> MakeMasterTree() { return std::make_unique<CMstTree>(); }
std::unique_ptr<CDocument> MakeTotalsDocument() { return std::make_unique<CTotalDoc>(); }
std::unique_ptr<CView> MakeTotalsGrid() { return std::make_unique<CTotalView>(); }
std::unique_ptr<CView> MakeTotalsTree() { return std::make_unique<CTotalTree>(); }
// The totals split frame is the only frame made here; the application builds the estimate's and
// the master's split frames in place inside its template setup.
std::unique_ptr<CFrameWnd> MakeTotalsSplitFrame() { return std::make_unique<CTSplitFrame>(); }

}  // namespace dov
