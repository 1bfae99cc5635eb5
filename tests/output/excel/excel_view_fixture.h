// An estimate document with its grid view on a fake host, rows laid into items in
// code, for the estimate exports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/number.h"
#include "support/estimate_view_fixture.h"

namespace dovtest {

class ExcelViewTest : public EstimateViewTest {
 protected:
  // A row of `item`: the fields given as (field, text); numbers right-aligned.
  struct F {
    int field;
    std::string text;  // CP932
  };
  std::string Row(std::initializer_list<F> fields) const {
    std::string row = dov::RowRecord::Blank();
    for (const F& f : fields) {
      const bool number = f.field == 7 || f.field == 9 || f.field == 13 || f.field == 15 || f.field == 17 ||
                          f.field == 33 || f.field == 10 || f.field == 14 || f.field == 18;
      if (number) dov::RowRecord::SetRight(row, f.field, f.text);
      else dov::RowRecord::SetText(row, f.field, f.text);
    }
    return row;
  }
  // Lays the items' rows into the document (item k = items[k - 1]) and loads item 1.
  void SetItems(const std::vector<std::vector<std::string>>& items) {
    LayItems(items);
    doc_->recalcNeeded = 0;
    view_->LoadRowBuffer();
  }
  void Run(int command) {
    dov::Dispatch([&] { view_->OnCommand(command); });
  }
  std::string Code(dov::EnzanClass c) const { return dov::Format("%d", doc_->EnzanCodeSet[c]); }

};

}  // namespace dovtest
