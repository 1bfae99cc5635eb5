// Helpers of the Qt tests.
#pragma once

#include <QString>
#include <string>

namespace dovqttest {

// A path for an output file of the tests ($DOV_TEST_OUT, else the temporary folder).
std::string OutputPath(const std::string& name);

// The files beside a new installation of the program, written into folder (a
// UTF-8 path): the labour list, the settings (codes 0001..0026), the header and
// the cover form.
void WriteDefaultProgramFiles(const std::string& folder);

}  // namespace dovqttest
