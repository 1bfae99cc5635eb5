// An estimate document with its grid view on a fake host: the common ground of the
// tests that drive the estimate window's commands (settings, print, exports).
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

class EstimateViewTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    OpenView();
  }
  void TearDown() override {
    host_.reset();
    view_.reset();
    doc_.reset();
    DocTest::TearDown();
  }

  // A new document and its view, shown with the focus; `invalidate` paints it once.
  void OpenView(bool invalidate = false) {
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
    if (invalidate) host_->Invalidate();
    host_->Flush();
  }

  // Replaces the document's rows (item k = items[k - 1], each row numbered in
  // place) and loads item 1 into the view.
  void LayItems(const std::vector<std::vector<std::string>>& items) {
    doc_->ClearRows();
    int slot = 0;
    for (size_t k = 0; k < items.size(); ++k)
      for (size_t r = 0; r < items[k].size(); ++r) {
        std::string row = items[k][r];
        dov::RowRecord::SetItemNo(row, static_cast<int>(k) + 1);
        dov::RowRecord::SetRowNo(row, static_cast<int>(r) + 1);
        doc_->RowSlots.Set(slot++, row);
      }
    doc_->rowCount = slot;
    doc_->RebuildRowIndex();
    doc_->currentItem = 1;
    doc_->LoadItemRows();
  }

  GridCanvas canvas_;
  std::unique_ptr<dov::CDovDoc> doc_;
  std::unique_ptr<dov::CDovView> view_;
  std::unique_ptr<FakeWindowHost> host_;
};

}  // namespace dovtest
