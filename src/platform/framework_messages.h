// The framework's own messages (document open, save and close).
#pragma once

#include <string>
#include <vector>

#include "platform/message.h"

namespace dov::afxmsg {

extern const Message kFailedToOpenDoc;
extern const Message kFailedToSaveDoc;
extern const Message kFailedToCreateDoc;
// A file the program writes (a print into a file) could not be made.
extern const Message kCannotCreateFile;
extern const Message kAskToSave;  // %1: the document's path or title

// The system's reason for a failed file operation (an errno value or
// kNotRegularFile), CP932: every reason a user meets on files in the system's own
// words, here in one place.
std::string SystemErrorText(int error);
// The framework's sentence, then the file's path and the system's reason on a
// second line ("ドキュメントを保存することに失敗しました。" / "<path> : <reason>").
// Every file the program cannot open, create or write is reported so. An empty
// path names no file: the sentence stands alone.
std::string FileFailure(const Message& sentence, const std::string& path, int error);
// A file larger than its format holds, where it is chosen or read ("%1" its path):
// "%1ファイルは大きすぎるため使用できません。他のファイルを選択してください。".
extern const Message kTooLargeToUse;
// The message for a file that could not be read: the kind's sentence as it
// stands for a file that is missing; for one there that could not be read
// (FileRefused), never the missing one's words: too large, kTooLargeToUse;
// else "ファイルが読み込めません。" with the path and the reason (フォルダーです。 ...).
std::string ReadFailure(const Message& sentence, const std::string& path, int error);
// One message for the files of a chain of files read one after another that
// could not be read (the others are read all the same): each file's ReadFailure
// text, followed by what the document does without the file when meaning is given.
struct UnreadFile {
  const Message* sentence;
  std::string path;
  int error;
  const Message* meaning;
  // A list's own words for a file refused as longer than it holds (EFBIG), naming
  // its limit; ReadFailure's when none.
  const Message* tooLarge = nullptr;
};
std::string FilesUnread(const std::vector<UnreadFile>& files);
// The same with a reason of the program's own (why a file's contents were refused).
std::string FileFailure(const Message& sentence, const std::string& path, const std::string& reason);

}  // namespace dov::afxmsg
