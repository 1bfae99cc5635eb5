// The address-book commands as the shell routes them: 32779 from the main frame
// with no document open and from an estimate grid, 32856 from the grid.
#include <gtest/gtest.h>

#include <filesystem>

#include "address/adress_dialogs.h"
#include "address/adress_file_dialog.h"
#include "app/dov_app.h"
#include "app/frames.h"
#include "app/globals.h"
#include "estimate/doc_fixture.h"
#include "platform/command_ids.h"
#include "res/resource.h"
#include "support/fake_frame_host.h"

namespace dov {
namespace {

using dovtest::J;

class AddressCommandsTest : public dovtest::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(TempDir());
    SetMainFrameHostFactory([this](CMainFrame*, const Rect&) { return &host_; });
    dovtest::WriteFileBytes(TempPath("相手先.adr"), "");
    theApp.SetCommandLine({});
    ASSERT_TRUE(theApp.InitInstance());
  }
  void TearDown() override {
    theApp.Shutdown();
    SetMainFrameHostFactory(nullptr);
    std::filesystem::current_path(oldDir_);
    DocTest::TearDown();
  }
  dovtest::FakeMainFrameHost host_;
  dovtest::ScriptedFileDialog files_;
  std::filesystem::path oldDir_;
};

TEST_F(AddressCommandsTest, TheMainFrameOpensTheAddressBookWithoutADocument) {
  EXPECT_TRUE(theApp.QueryCommand(ID_ADRESS).enabled);
  dialogs_.Expect(adress_ids::IDD_ADRESS)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.GetWindowText(), J("相手先登録、宛先印刷")); })
      .Click(adress_ids::IDC_SEND_TO_COVER);
  EXPECT_TRUE(theApp.RouteCommand(ID_ADRESS));
  EXPECT_EQ(dialogs_.Runs(), std::vector<int>{adress_ids::IDD_ADRESS});
}

TEST_F(AddressCommandsTest, TheEstimateGridOpensTheBookAndTheLayoutFileChoice) {
  ASSERT_TRUE(theApp.RouteCommand(ID_FILE_NEW));
  dialogs_.Expect(adress_ids::IDD_ADRESS).Cancel();
  EXPECT_TRUE(theApp.RouteCommand(ID_ADRESS));

  // 宛先印刷設定ﾌｧｲﾙ選択: the default path, then 参照 writes the profile at once.
  const ProfileFileChoice& choice = AdressPrintFileChoice();
  files_.Answer(J("/tmp/別の設定.aps"));
  dialogs_.Expect(choice.resourceId)
      .Inspect([&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), J("宛先印刷設定ﾌｧｲﾙ切り替え"));
        EXPECT_EQ(d.GetDlgItemText(choice.pathId), J(TempPath("宛先印刷設定.aps")));
      })
      .Click(kFileChoiceBrowseId)
      .ExpectText(choice.pathId, "/tmp/別の設定.aps")
      .Cancel();
  EXPECT_TRUE(theApp.RouteCommand(32856));
  ASSERT_EQ(files_.Shown().size(), 1u);
  EXPECT_EQ(files_.Shown()[0].filter, J("APS(*.APS)|*.APS|全て(*.*)|*.*|"));
  EXPECT_EQ(files_.Shown()[0].initialName, "*.APS");
  EXPECT_EQ(profile_.GetString("AdressPrint_Section", "AdressPrint_Set", ""), J("/tmp/別の設定.aps"));

  // The next opening shows the chosen path; a cancelled 参照 changes nothing.
  files_.Answer("");
  dialogs_.Expect(choice.resourceId).ExpectText(choice.pathId, "/tmp/別の設定.aps").Click(kFileChoiceBrowseId).Ok();
  EXPECT_TRUE(theApp.RouteCommand(32856));
  EXPECT_EQ(profile_.GetString("AdressPrint_Section", "AdressPrint_Set", ""), J("/tmp/別の設定.aps"));
}

// A name longer than the disk holds (256 bytes) handed back by 参照 takes effect at
// once; OK then refuses it.
TEST_F(AddressCommandsTest, ALongPathChosenTakesEffectButOkIsRefused) {
  ASSERT_TRUE(theApp.RouteCommand(ID_FILE_NEW));
  const ProfileFileChoice& choice = AdressPrintFileChoice();
  const std::string longPath = "/tmp/" + std::string(252, 'a') + ".aps";
  files_.Answer(longPath);
  dialogs_.Expect(choice.resourceId)
      .Click(kFileChoiceBrowseId)
      .Ok()
      .Inspect([](CDialog& d) { EXPECT_FALSE(d.Ended()); })
      .Cancel();
  prompter_.Expect(Answer::kOk, "ファイル名は UTF-8 で 255 バイト以内で入力してください。");
  EXPECT_TRUE(theApp.RouteCommand(32856));
  EXPECT_EQ(profile_.GetString("AdressPrint_Section", "AdressPrint_Set", "none"), longPath);
}

}  // namespace
}  // namespace dov
