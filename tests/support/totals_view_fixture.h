// A totals document opened from a file into a tree and a grid on the fake hosts,
// as the frame opens it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "estimate/grid/grid_fakes.h"
#include "platform/window.h"
#include "support/fake_tree_host.h"
#include "support/fake_window_host.h"
#include "totals/total_doc.h"
#include "totals/total_tree.h"
#include "totals/total_view.h"
#include "totals/totals_fixture.h"

namespace dovtest {

class TotalsViewTest : public TotalsTest {
 protected:
  // Opens a totals file of these lines in a tree and a grid, as the frame does;
  // written as an earlier version writes it unless marksLine; the grid shows
  // `screenRows` rows. Any document opened before is closed first.
  void Open(const std::vector<std::string>& lines, bool marksLine = false, int screenRows = 5) {
    Close();
    WriteFileBytes(TempPath("v.TTL"), marksLine ? TotalFileBytesAsWritten(lines) : TotalFileBytes(lines));
    doc_ = std::make_unique<dov::CTotalDoc>();
    tree_ = std::make_unique<dov::CTotalTree>();
    view_ = std::make_unique<dov::CTotalView>();
    doc_->AddView(tree_.get());
    doc_->AddView(view_.get());
    treeHost_ = std::make_unique<FakeTreeHost>(*tree_);
    host_ = std::make_unique<FakeWindowHost>(*view_, 1200, (2 * screenRows + 1) * GridCanvas::kLinePitch);
    host_->SetDc(&canvas_);
    host_->Create();
    ASSERT_TRUE(doc_->OnOpenDocument(TempPath("v.TTL")));
    doc_->SetPathName(TempPath("v.TTL"), false);
    tree_->OnInitialUpdate();
    view_->OnInitialUpdate();
    dov::Dispatch([&] { view_->OnShowWindow(true); });
    host_->GiveFocus();
    host_->Invalidate();
    host_->Flush();
  }
  void Close() {
    host_.reset();
    treeHost_.reset();
    view_.reset();
    tree_.reset();
    doc_.reset();
  }
  void TearDown() override {
    Close();
    TotalsTest::TearDown();
  }

  GridCanvas canvas_;
  std::unique_ptr<dov::CTotalDoc> doc_;
  std::unique_ptr<dov::CTotalTree> tree_;
  std::unique_ptr<dov::CTotalView> view_;
  std::unique_ptr<FakeTreeHost> treeHost_;
  std::unique_ptr<FakeWindowHost> host_;
};

}  // namespace dovtest
