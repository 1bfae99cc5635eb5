// The one guard of every file the program writes under a name the user gave or a
// name made from a document's (the exports, a print into a file, 名前を付けて保存,
// the backup): no such write ever goes over a file a window of the program has
// open, under whatever spelling (a link, "..", another hard link).
#pragma once

#include <string>

#include "platform/message.h"

namespace dov {

class CDocument;

namespace guardmsg {
// A file a window of the program has open (%1: the kind of document).
inline const Message kOpenFile{"出力ファイル名が%1のファイルと同じです。別のファイル名を指定してください。"};
}  // namespace guardmsg

// The open document (one a window of the program shows) whose file path is, under
// whatever spelling (SamePath compares the files themselves when both exist),
// other than `except`; null when there is none.
const CDocument* DocumentHolding(const std::string& path, const CDocument* except = nullptr);

// Whether the program may write path, a name the user gave: refused, with a
// message naming the kind of document and the file, when a window of the program
// has the file open (an estimate, the master, a totals). The document writing,
// `writer`, may write its own file, as a save does, even when the file is open
// twice.
bool OutputFileFree(const std::string& path, const CDocument* writer = nullptr);

// Whether the backup of `doc` may be written at path: never over a file a window
// of the program has open, nor over the document's own file (a link or another
// name of it), which `doc` may no longer be listed as while it closes. Silent:
// a backup refused leaves every file as it was and the user's work goes on.
bool BackupFileFree(const std::string& path, const CDocument& doc);

}  // namespace dov
