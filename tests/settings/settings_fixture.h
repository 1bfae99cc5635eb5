// An estimate with its grid for the settings commands: the default settings files
// beside the program, a document, its view on a fake host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/estimate_view_fixture.h"

namespace dovtest {

class SettingsViewTest : public EstimateViewTest {
 protected:
  bool Command(int id) {
    bool handled = false;
    dov::Dispatch([&] { handled = view_->OnCommand(id); });
    return handled;
  }
  std::string SettingsFile() const { return TempPath(J("設定.stt")); }

  // Replaces the document's rows: items of rows, each row numbered in place.
  void SetRows(const std::vector<std::vector<std::string>>& items) {
    LayItems(items);
    view_->LoadRowBuffer();
  }
  // 品名 of the rows of item.
  std::vector<std::string> Names(int item) {
    doc_->StoreItemRows();
    const int keep = doc_->currentItem;
    doc_->currentItem = item;
    doc_->LoadItemRows();
    std::vector<std::string> names;
    for (int r = 1; r <= doc_->rowsInItem; ++r)
      names.emplace_back(dov::RowRecord::Trimmed(doc_->WorkingRows[r - 1], 5));
    doc_->currentItem = keep;
    doc_->LoadItemRows();
    return names;
  }
  static std::string NamedRow(const std::string& name, int cls = 0) {
    std::string row = dov::RowRecord::Blank();
    dov::RowRecord::SetText(row, 5, name);
    if (cls) dov::RowRecord::SetRight(row, 33, std::to_string(cls));
    return row;
  }

};

}  // namespace dovtest
