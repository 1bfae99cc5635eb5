// The engine's set-up: the document's settings, class table and labour prices
// taken before each entry point, and what no longer holds under changed ones
// dropped. The parts of the calculation live in recalc_*.cpp by name.
#include "calc/recalculator.h"

namespace dov {

void ItemCheckState::ClearFlagsAndCounts() {
  int missing = rowsMissing;
  *this = ItemCheckState{};
  rowsMissing = missing;
}

Recalculator::Recalculator(CalcDocument& doc) : doc_(doc) { Prepare(); }

void Recalculator::Prepare() {
  doc_.Refresh();
  const CalcSettings& now = doc_.Settings();
  if (!classesBuilt_ || settings_.enzanCodes != now.enzanCodes) {
    classes_.Build(now);
    classesBuilt_ = true;
  }
  const std::vector<std::string>& labour = doc_.LabourLines();
  if (now.calcMode != settings_.calcMode || now.compositeRounding != settings_.compositeRounding ||
      now.marumeDigits != settings_.marumeDigits || now.enzanCodes != settings_.enzanCodes || labour != labour_) {
    info_.clear();  // nothing known holds under other settings
    walks_.clear();
    own_.clear();
  }
  if (labour != labour_ || labourPrices_.price.size() != labour.size()) labourPrices_ = LabourPrices(labour);
  settings_ = now;
  labour_ = labour;
  Invalidate();
}

}  // namespace dov
