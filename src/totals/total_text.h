// The totals text output: every row of every category as two tab-separated CP932
// lines (upper and lower values), each column followed by a tab, lines ending CR LF.
#pragma once

#include <string>

namespace dov {

class CTotalDoc;

// The text of the whole document (recomputing every category first when the
// document is marked for it); the current category is loaded again afterwards.
std::string TotalTextBytes(CTotalDoc& doc);

// The two lines of one row.
std::string TotalTextLines(const std::string& row);

// The proposed output name: the document's path with every "TTL" replaced by
// "TXT", never the document's own path (a name without "TTL" takes ".TXT" for its
// extension, cut and marked as a backup's name is where that grows it past what
// the file system takes); "集計表.TXT" in the folder of the user's documents
// (DocumentsFolder) for an unsaved document.
std::string DefaultTextFileName(const std::string& documentPath);

// Writes the text to path (atomically); false after "ファイルが作成できません。" with
// the file and the system's reason. Which files it may write is the export
// dialog's to say (ExportFileAccepted).
bool WriteTotalText(CTotalDoc& doc, const std::string& path);

}  // namespace dov
