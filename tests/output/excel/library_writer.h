// The workbook model saved through libxlsxwriter (the reference for the .xlsx writer).
#pragma once

#include <string>

#include "output/excel/workbook_model.h"

namespace dov::excel {

bool SaveWorkbookThroughLibrary(const WorkbookModel& book, const std::string& path);

}  // namespace dov::excel
