/*
 * Supplies a document that refuses both a new document and an opened file, each with the
 * framework's error box, and the factories that build the estimate's and the master's documents,
 * grids and trees.
 */
#include "app/standins.h"

#include "estimate/dov_doc.h"
#include "estimate/dov_tree.h"
#include "estimate/dov_view.h"
#include "master/mst_doc.h"
#include "master/mst_tree.h"
#include "master/mst_view.h"
#include "platform/framework_messages.h"
#include "platform/prompt.h"

namespace dov {

bool UnavailableDocument::OnNewDocument() {
  // false after the message tells the caller that no document was made.
  MessageBox(afxmsg::kFailedToCreateDoc, Buttons::kOk, Icon::kError);
  return false;
}

bool UnavailableDocument::OnOpenDocument(const std::string&) {
  MessageBox(afxmsg::kFailedToOpenDoc, Buttons::kOk, Icon::kError);
  return false;
}

std::unique_ptr<CDocument> MakeEstimateDocument() { return std::make_unique<CDovDoc>(); }
std::unique_ptr<CView> MakeEstimateGrid() { return std::make_unique<CDovView>(); }
std::unique_ptr<CView> MakeEstimateTree() { return std::make_unique<CDovTree>(); }
std::unique_ptr<CDocument> MakeMasterDocument() { return std::make_unique<MstDoc>(); }
std::unique_ptr<CView> MakeMasterGrid() { return std::make_unique<CMstView>(); }
std::unique_ptr<CView> MakeMasterTree() { return std::make_unique<CMstTree>(); }

}  // namespace dov
