/*
 * Presents the master document to the calculation engine: settings are copied into a cached
 * member, labour lines are cut to the loaded count, and rows are read and written in the current
 * category's working list.
 */
#include "master/mst_calc_document.h"

#include <algorithm>

#include "estimate/row_record.h"

namespace dov {

const CalcSettings& MstCalcDocument::Settings() const {
  // The master's codes are compared with category numbers; 細目計 is not read.
  for (size_t k = 0; k < doc_.enzanCodes.size(); ++k) settings_.enzanCodes[k] = doc_.enzanCodes[k];
  // The last class code is set to 0 after the copy.
  settings_.enzanCodes[kEnzanClassCount - 1] = 0;
  settings_.marumeDigits = doc_.MarumeDigits;
  settings_.calcMode = doc_.CalcMode;
  settings_.compositeRounding = doc_.CompositeRounding;
  settings_.master = true;
  return settings_;
}

const std::vector<std::string>& MstCalcDocument::LabourLines() const {
  // A negative count gives an empty list, and a count above the stored lines gives all of them;
  // for example, a count of 5 with 3 lines copies 3.
  const int n = std::clamp(doc_.LabourCount, 0, static_cast<int>(doc_.LabourLines.size()));
  labour_.assign(doc_.LabourLines.begin(), doc_.LabourLines.begin() + n);
  return labour_;
}

void MstCalcDocument::LoadItem(int item) {
  doc_.CurCategory = item;
  doc_.LoadCategoryRows();
}

void MstCalcDocument::SetRow(int n, const std::string& row) {
  if (n < 1 || n > MstDoc::kMaxCategoryRows) return;
  // An out-of-range n is ignored, and only a changed text sets the modified flag.
  if (MstDoc::PutRowText(doc_.CategoryRows[static_cast<size_t>(n - 1)], row)) doc_.SetModifiedFlag(true);
}

// Every stored row reads as the same blank record, which is built once on the first call.
const std::string& MstCalcDocument::StoredRow(int /*item*/, int /*n*/) const {
  static const std::string blank = RowRecord::Blank();
  return blank;
}

}  // namespace dov
