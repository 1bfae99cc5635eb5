// An estimate document with its grid view on a fake host, rows laid into items in
// code, for the estimate exports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "platform/number.h"
#include "platform/window.h"
#include "support/fake_window_host.h"

namespace dovtest {

class ExcelViewTest : public DocTest {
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
    doc_->currentRow = 1;
    doc_->recalcNeeded = 0;
    view_->LoadRowBuffer();
  }
  void Run(int command) {
    dov::Dispatch([&] { view_->OnCommand(command); });
  }
  std::string Code(dov::EnzanClass c) const { return dov::Format("%d", doc_->EnzanCodeSet[c]); }

  GridCanvas canvas_;
  std::unique_ptr<dov::CDovDoc> doc_;
  std::unique_ptr<dov::CDovView> view_;
  std::unique_ptr<FakeWindowHost> host_;
};

}  // namespace dovtest
