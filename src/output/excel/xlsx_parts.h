// Pieces of the .xlsx writer shared between its files.
#pragma once

#include <string_view>

namespace dov::excel {

// xl/theme/theme1.xml, whole.
extern const std::string_view kThemeXml;

}  // namespace dov::excel
