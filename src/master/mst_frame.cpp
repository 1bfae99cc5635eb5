/*
 * Splits the master window into the category tree and the master grid, both on the opening
 * document; a 700-wide client gives them 200 and 500.
 */
#include "master/mst_frame.h"

#include <memory>

#include "master/mst_tree.h"
#include "master/mst_view.h"

namespace dov {

bool CMSplitFrame::OnCreateClient(CCreateContext& context) {
  const WindowSize client = ClientSize();
  const int w = client.width, h = client.height;
  SetSplitter(true);
  AddPane(std::make_unique<CMstTree>(), context.document, {static_cast<int>(w / 3.5), h});
  AddPane(std::make_unique<CMstView>(), context.document, {static_cast<int>(w / 1.4), h});
  return true;
}

}  // namespace dov
