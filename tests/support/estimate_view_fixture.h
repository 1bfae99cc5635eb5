// An estimate document with its grid view on a fake host: the common ground of the
// tests that drive the estimate window's commands (settings, print, exports).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/range_select.h"
#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "platform/window.h"
#include "support/fake_window_host.h"

namespace dovtest {

// A grid view of doc on a new fake host drawing on canvas, opened as the frame
// opens it: shown and given the focus; `invalidate` draws it once in full.
inline void ShowOnFakeHost(dov::CDovDoc& doc, dov::CDovView& view, std::unique_ptr<FakeWindowHost>& host,
                           GridCanvas& canvas, bool invalidate) {
  doc.AddView(&view);
  host = std::make_unique<FakeWindowHost>(view, 1500, 11 * GridCanvas::kLinePitch);
  host->SetDc(&canvas);
  host->Create();
  view.OnInitialUpdate();
  dov::Dispatch([&] { view.OnShowWindow(true); });
  host->GiveFocus();
  if (invalidate) host->Invalidate();
  host->Flush();
}

// A new estimate and its grid view on a fake host (see ShowOnFakeHost).
inline void OpenEstimateView(std::unique_ptr<dov::CDovDoc>& doc, std::unique_ptr<dov::CDovView>& view,
                             std::unique_ptr<FakeWindowHost>& host, GridCanvas& canvas, bool invalidate) {
  doc = std::make_unique<dov::CDovDoc>();
  ASSERT_TRUE(doc->OnNewDocument());
  view = std::make_unique<dov::CDovView>();
  ShowOnFakeHost(*doc, *view, host, canvas, invalidate);
}

// A grid open over a new document, drawn once, for tests that keep it in a local;
// its end closes the view as the frame does.
struct OpenGrid {
  std::unique_ptr<dov::CDovDoc> doc;
  std::unique_ptr<dov::CDovView> view;
  std::unique_ptr<FakeWindowHost> host;
  GridCanvas canvas;

  OpenGrid() { OpenEstimateView(doc, view, host, canvas, true); }
  ~OpenGrid() {
    host.reset();
    if (view) view->OnDestroy();
    view.reset();
    doc.reset();
  }
};

// A test over an OpenGrid: rows filled by name, the cursor put on a row, a row
// range taken as the range selection takes it.
class OpenGridTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    grid_ = std::make_unique<OpenGrid>();
    doc_ = grid_->doc.get();
    view_ = grid_->view.get();
  }
  void TearDown() override {
    grid_.reset();
    DocTest::TearDown();
  }
  // The current item gets rows named prefix1..prefixN.
  void Fill(int n, const std::string& prefix = "r") {
    for (int r = 1; r <= n; ++r) AppendRow(*doc_, prefix + std::to_string(r));
    At(1);
  }
  // The cursor on row r (screen row r of an unscrolled grid), its row loaded.
  void At(int r, int field = 5) {
    doc_->currentRow = r;
    doc_->firstVisibleRow = 0;
    doc_->currentScreenRow = r;
    view_->SelectField(field);
    view_->LoadRowBuffer();
  }
  // Rows start..end taken after a range command's first call: the cursor on the
  // end row (cursor slot 4 on it), the selection waiting for the second call.
  void TakeRows(int start, int end) {
    At(end);
    view_->SaveCursor4();
    dov::RangeSelect.RangeStartRow = start;
    dov::RangeSelect.RangeEndRow = end;
    dov::RangeSelect.RangeState = 2;
  }

  std::unique_ptr<OpenGrid> grid_;
  dov::CDovDoc* doc_ = nullptr;
  dov::CDovView* view_ = nullptr;
};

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

  // A new document and its view (see OpenEstimateView).
  void OpenView(bool invalidate = false) { OpenEstimateView(doc_, view_, host_, canvas_, invalidate); }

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
