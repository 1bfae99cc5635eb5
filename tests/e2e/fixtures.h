// Files the end-to-end tests open: an estimate of several items whose rows lie in
// the file out of order, and a master of several categories.
#pragma once

#include <string>

namespace e2e {

// Three items of 4, 9 and 5 rows, the slots interleaved (item 2's rows first,
// item 1's third row before its first), with cover data.
std::string EstimateFileBytes();
// Categories 1..3, each with a heading row and priced rows, stored out of order.
std::string MasterFileBytes();

}  // namespace e2e
