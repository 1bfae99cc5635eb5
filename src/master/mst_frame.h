// CMSplitFrame, the master window: the category tree and the master grid side by
// side in a static splitter.
#pragma once

#include "platform/frame.h"

namespace dov {

class CMSplitFrame : public CFrameWnd {
 public:
  bool OnCreateClient(CCreateContext& context) override;
};

}  // namespace dov
