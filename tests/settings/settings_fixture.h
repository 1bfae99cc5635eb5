// An estimate with its grid for the settings commands: the default settings files
// beside the program, a document, its view on a fake host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "platform/window.h"
#include "support/fake_window_host.h"

namespace dovtest {

class SettingsViewTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    doc_ = std::make_unique<dov::CDovDoc>();
    ASSERT_TRUE(doc_->OnNewDocument());
    view_ = std::make_unique<dov::CDovView>();
    doc_->AddView(view_.get());
    host_ = std::make_unique<FakeWindowHost>(*view_, 1500, 11 * GridCanvas::kLinePitch);
    host_->SetDc(&canvas_);
    host_->Create();
    view_->OnInitialUpdate();
    dov::Dispatch([&] { view_->OnShowWindow(true); });
    host_->GiveFocus();
    host_->Flush();
  }
  void TearDown() override {
    host_.reset();
    view_.reset();
    doc_.reset();
    DocTest::TearDown();
  }
  bool Command(int id) {
    bool handled = false;
    dov::Dispatch([&] { handled = view_->OnCommand(id); });
    return handled;
  }
  std::string SettingsFile() const { return TempPath(J("設定.stt")); }

  // Replaces the document's rows: items of rows, each row numbered in place.
  void SetRows(const std::vector<std::vector<std::string>>& items) {
    doc_->ClearRows();
    int slot = 0;
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t r = 0; r < items[i].size(); ++r) {
        std::string t = items[i][r];
        dov::RowRecord::SetItemNo(t, static_cast<int>(i + 1));
        dov::RowRecord::SetRowNo(t, static_cast<int>(r + 1));
        doc_->RowSlots.Set(slot++, t);
      }
    doc_->rowCount = slot;
    doc_->RebuildRowIndex();
    doc_->currentItem = 1;
    doc_->currentRow = 1;
    doc_->LoadItemRows();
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

  GridCanvas canvas_;
  std::unique_ptr<dov::CDovDoc> doc_;
  std::unique_ptr<dov::CDovView> view_;
  std::unique_ptr<FakeWindowHost> host_;
};

}  // namespace dovtest
