/*
 * Builds the totals text export by cutting each row record into its fields and writing them as two
 * tab-separated lines ending in CR LF: the upper values on the first line and the lower ones on
 * the second. TotalTextBytes walks every category, loading each one's rows into the document's
 * working list in turn, and puts back the category and row that were current before.
 * WriteTotalText passes the assembled bytes to an atomic file write and warns the user when that
 * fails. DefaultTextFileName proposes where the text should go.
 */
#include "totals/total_text.h"

#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "platform/app.h"
#include "platform/doctemplate.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/framework_messages.h"
#include "platform/paths.h"
#include "platform/file_dialog.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "totals/messages.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"

namespace dov {

using namespace totalfield;

namespace {
// Drops trailing spaces only, so "120  " gives "120", and a field of nothing but spaces gives an
// empty view.
std::string_view TrimRight(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

// Every column, the last included, is followed by a tab, so each line ends in a tab before its CR
// LF.
void Column(std::string& out, std::string_view text) {
  out.append(text);
  out.push_back('\t');
}
}  // namespace

std::string TotalTextLines(const std::string& source) {
  // All fields below are read from the copy Fitted returns, not from source as passed.
  const std::string row = RowRecord::Fitted(source);
  std::string out;
  Column(out, RowRecord::Get(row, kClass));
  Column(out, RowRecord::Get(row, kName));
  Column(out, RowRecord::Get(row, kQtyUpper));
  // Both unit fields are joined into one column with nothing between them.
  Column(out, std::string(RowRecord::Get(row, kUnit)) + std::string(RowRecord::Get(row, kUnit2)));
  // Prices and amounts lose their trailing spaces; the other fields keep their padding as stored.
  Column(out, TrimRight(RowRecord::Get(row, kPriceUpper)));
  Column(out, TrimRight(RowRecord::Get(row, kAmountUpper)));
  Column(out, RowRecord::Get(row, kRemark2));
  out.append("\r\n");
  // The lower line leaves the class, unit and remark columns empty, so both lines have seven
  // columns and each value sits under its upper counterpart.
  Column(out, "");
  Column(out, RowRecord::Get(row, kSpec));
  Column(out, RowRecord::Get(row, kQtyLower));
  Column(out, "");
  Column(out, TrimRight(RowRecord::Get(row, kPriceLower)));
  Column(out, TrimRight(RowRecord::Get(row, kAmountLower)));
  Column(out, "");
  out.append("\r\n");
  return out;
}

std::string TotalTextBytes(CTotalDoc& doc) {
  // Amounts are recalculated before any row is read, so the text carries current figures.
  RecalcAllCategories(doc);
  // LoadCategoryRows replaces the working list, so the shown category and row are kept here and
  // put back afterwards.
  const int kept = doc.currentCategory, keptRow = doc.currentRow;
  std::string out;
  for (int c = 1; c <= doc.categoryCount; ++c) {
    doc.currentCategory = c;
    doc.LoadCategoryRows();
    for (int r = 1; r <= doc.rowsInCategory; ++r) {
      // Each row's lines pass through slot 3 of the string table; when the loop ends, the slot
      // holds the last row's lines.
      doc.TotalStringTable[3] = TotalTextLines(doc.Row(r));
      out += doc.TotalStringTable[3];
    }
  }
  // The kept category is reloaded first and the row is set after, so the working list again
  // matches what the views showed.
  doc.currentCategory = kept;
  doc.LoadCategoryRows();
  doc.currentRow = keptRow;
  return out;
}

std::string DefaultTextFileName(const std::string& documentPath) {
  // An unsaved document has no path, so the default name is placed in the documents folder.
  if (documentPath.empty()) return DocumentsFolder() + totalmsg::kDefaultTextName.Text();
  // Every "TTL" is replaced, folder names included; e.g. C:/TTL/a.TTL becomes C:/TXT/a.TXT.
  std::string name = ReplaceAll(documentPath, "TTL", "TXT");
  if (name == documentPath) {
    // A lower-case extension: the text must not replace the totals file itself.
    const size_t dot = name.find_last_of('.');
    // The extension is cut only when its dot comes after the last slash, so a dot in a folder name
    // such as /a.b/file is left alone.
    const size_t slash = name.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    return PathWithinNameLimit(name, ".TXT");
  }
  return name;
}

bool WriteTotalText(CTotalDoc& doc, const std::string& path) {
  // An empty path counts as a failed write: the user gets the same warning, and the text is never
  // built because the check short-circuits.
  if (path.empty() || !WriteFileAtomic(path, TotalTextBytes(doc))) {
    MessageBox(afxmsg::FileFailure(totalmsg::kCannotCreate, path, LastFileError()), Buttons::kOk, Icon::kWarning);
    return false;
  }
  return true;
}

}  // namespace dov
