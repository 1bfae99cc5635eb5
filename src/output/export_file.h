// The file an export writes. Every export, text or workbook, takes the file named
// in its dialog through here before anything is written, and writes it while the
// dialog is still up: a name refused, declined or that cannot be written leaves
// the dialog open with the name, for another, as a save's file choice does.
#pragma once

#include <functional>
#include <string>

#include "platform/message.h"

namespace dov {

class CDialog;

namespace exportmsg {
inline const Message kCannotCreate{"ファイルが作成できません。"};
// Writing over a file that exists (%1: its name).
inline const Message kReplaceFile{"この場所に '%1' という名前のファイルが既にあります。置き換えますか?"};
}  // namespace exportmsg

// Whether an export may write path. Refused, with a message, when a window of the
// program has the file open (OutputFileFree, any open document: the exporting one
// too) or when no file can be made there (no name, a folder, a folder on the way
// missing). A file of that name that exists is asked about, いいえ the default,
// unless it is `confirmed`: the path the user has just agreed to replace in the
// save dialog.
bool ExportFileAccepted(const std::string& path, const std::string& confirmed = {});

// An export dialog's OK, after its data exchange: the file checked
// (ExportFileAccepted), then written by write, which shows its own message and
// returns false when the file could not be written. True when the dialog may end;
// otherwise the path box (pathId) takes the focus with the name as it stands. An
// export only reads: a document it leaves storing what it stored keeps its
// modified flag as it was, whatever the export's steps wrote on the way.
bool ExportDialogOk(CDialog& dlg, int pathId, const std::string& path, const std::function<bool()>& write,
                    const std::string& confirmed = {});

// The path proposed for an export of a document: every `extension` ("DOV", "TTL")
// of the document's path replaced by `to` ("XLSX", "TXT"), nameSuffix added to
// the file's name before its extension (the unit-price tables beside the
// breakdown). The proposal always ends in "." + `to`, so it is never the
// document's own file: an extension the replacement left (a lower-case one, or
// one after a name that held `extension`) is replaced by it, and a path without
// one takes it. For an unsaved document, fallbackName in the documents
// folder (empty fallbackName: nothing).
std::string ProposedOutputPath(const std::string& documentPath, const std::string& extension, const std::string& to,
                               const std::string& fallbackName, const std::string& nameSuffix = {});

}  // namespace dov
