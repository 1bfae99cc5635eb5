// The texts of the detail dialog and the row-detail transfer.
#pragma once

#include "platform/message.h"

namespace dov::detailmsg {

inline const Message kLabourInputCancelled{"労務単価の入力を中止します。"};
// A material total that does not fit the 10-character unit price.
inline const Message kUnitPriceOver{"単価が10桁を越ています。訂正してください。"};

}  // namespace dov::detailmsg
