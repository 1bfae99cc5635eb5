#include "commands/range_select.h"

#include "platform/reset.h"

namespace dov {

RangeSelection RangeSelect;

void RangeSelection::Reset() { RangeSelect = RangeSelection{}; }

namespace {
const ResetRegistration kReset(&RangeSelection::Reset);
}  // namespace

}  // namespace dov
