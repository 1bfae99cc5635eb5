// The framework's own messages (document open, save and close).
#pragma once

#include "platform/message.h"

namespace dov::afxmsg {

extern const Message kFailedToOpenDoc;
extern const Message kFailedToSaveDoc;
extern const Message kFailedToCreateDoc;
extern const Message kAskToSave;  // %1: the document's path or title

}  // namespace dov::afxmsg
