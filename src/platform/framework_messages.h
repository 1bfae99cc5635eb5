// The framework's own messages (document open, save and close).
#pragma once

#include <string>

#include "platform/message.h"

namespace dov::afxmsg {

extern const Message kFailedToOpenDoc;
extern const Message kFailedToSaveDoc;
extern const Message kFailedToCreateDoc;
extern const Message kAskToSave;  // %1: the document's path or title

// The system's reason for a failed file operation (an errno value), CP932.
std::string SystemErrorText(int error);
// The framework's sentence, then the file's path and the system's reason on a
// second line ("ドキュメントを保存することに失敗しました。" / "<path> : <reason>").
std::string FileFailure(const Message& sentence, const std::string& path, int error);
// The same with a reason of the program's own (why a file's contents were refused).
std::string FileFailure(const Message& sentence, const std::string& path, const std::string& reason);

}  // namespace dov::afxmsg
