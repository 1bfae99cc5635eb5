// Helpers of the Qt tests.
#pragma once

#include <QString>
#include <string>

namespace dovqttest {

// A path for an output file of the tests ($DOV_TEST_OUT, else the temporary folder).
std::string OutputPath(const std::string& name);

}  // namespace dovqttest
