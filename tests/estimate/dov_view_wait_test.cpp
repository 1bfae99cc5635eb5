// The estimate grid shows the host's wait cursor while the calculation engine
// walks every item.
#include <gtest/gtest.h>

#include <memory>

#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "support/fake_window_host.h"

namespace dovtest {
namespace {

// Counts how often the wait cursor went up, and how deep it was at its deepest.
class WaitCountingHost : public FakeWindowHost {
 public:
  using FakeWindowHost::FakeWindowHost;
  void BeginWaitCursor() override {
    FakeWindowHost::BeginWaitCursor();
    ++shows;
  }
  int shows = 0;
};

class DovViewWaitTest : public DocTest {
 protected:
  void TearDown() override {
    host_.reset();
    view_.reset();
    doc_.reset();
    DocTest::TearDown();
  }
  GridCanvas canvas_;
  std::unique_ptr<dov::CDovDoc> doc_;
  std::unique_ptr<dov::CDovView> view_;
  std::unique_ptr<WaitCountingHost> host_;
};

TEST_F(DovViewWaitTest, BuildingTheItemTotalsShowsAndTakesDownTheWaitCursor) {
  doc_ = std::make_unique<dov::CDovDoc>();
  ASSERT_TRUE(doc_->OnNewDocument());
  view_ = std::make_unique<dov::CDovView>();
  doc_->AddView(view_.get());
  host_ = std::make_unique<WaitCountingHost>(*view_, 1500, 11 * GridCanvas::kLinePitch);
  host_->SetDc(&canvas_);
  host_->Create();
  view_->OnInitialUpdate();
  AppendRow(*doc_, "r1");
  view_->LoadRowBuffer();
  const int before = host_->shows;
  view_->BuildItemTotals();
  EXPECT_GT(host_->shows, before);
  EXPECT_EQ(host_->waitCursorDepth(), 0);
}

}  // namespace
}  // namespace dovtest
