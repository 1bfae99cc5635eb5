/*
 * Tests drive the application shell end to end through theApp: window placement at start and exit,
 * bars and status panes, the document templates, and opening files from the menu, by drop, from
 * the recent list and from the command line. They also cover the master file commands, command
 * states, the exit prompt and the menus, accelerators and toolbars. Each fixture test moves into
 * the temporary folder and installs a host factory that hands every main frame one fake host,
 * which records placement, menus, titles, tiling and focus. Start sets the command line before
 * InitInstance. TearDown shuts the app down before removing the factory and restoring the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/dov_app.h"
#include "app/frames.h"
#include "app/globals.h"
#include "platform/command_ids.h"
#include "platform/message.h"
#include "res/resource.h"
#include "res/tables.h"
#include "support/fake_frame_host.h"
#include "estimate/doc_fixture.h"
#include "support/fixture.h"

namespace dov {
namespace {

using dovtest::J;

// An estimate file of one item with one blank row.
std::string EstimateImage() {
  // A 32-bit little-endian count of one row, then 18 zero bytes, one for each empty cover string,
  // as the archive builder in the damaged-input tests writes them.
  std::string image("\x01\x00\x00\x00", 4);
  image += std::string(18, '\0');
  // 0xFF introduces a two-byte little-endian length, 0x0546 = 1350, which is the size of the row
  // below: an eight-byte key for item 0001, row 0001, then 1342 blanks.
  image += "\xFF\x46\x05";
  std::string row = "00010001" + std::string(1342, ' ');
  return image + row;
}

// A master file of one category with one row.
std::string MasterImage() { return std::string("\x01\x00\x00\x00\xFF\x46\x05", 7) + "00010001" + std::string(1342, ' '); }

class ShellTest : public dovtest::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // Never-saved estimates leave their backup in the current folder.
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(TempDir());
    // The factory records the rect the main frame asks for and returns the one shared fake host,
    // so every expectation on host_ sees that frame.
    SetMainFrameHostFactory([this](CMainFrame*, const Rect& r) {
      host_.rect = r;
      return &host_;
    });
  }
  void TearDown() override {
    // Shutdown runs while the host factory is still installed; the folder is restored last.
    theApp.Shutdown();
    SetMainFrameHostFactory(nullptr);
    std::filesystem::current_path(oldDir_);
    DocTest::TearDown();
  }
  void Start(std::vector<std::string> args = {}) {
    // Arguments must be in place before InitInstance, because startup opens whatever they name.
    theApp.SetCommandLine(std::move(args));
    ASSERT_TRUE(theApp.InitInstance());
  }
  CFrameWnd* Active() const { return MainFrameWnd->MDIGetActive(); }
  size_t Windows() const { return MainFrameWnd->Children().size(); }
  // Every name gets an estimate image whatever its extension; tests that need a real master
  // overwrite it with MasterImage.
  std::string File(const std::string& name) {
    std::string p = TempPath(name);
    dovtest::WriteFileBytes(p, EstimateImage());
    return p;
  }

  dovtest::FakeMainFrameHost host_;
  dovtest::ScriptedFileDialog files_;
  std::filesystem::path oldDir_;
};

TEST_F(ShellTest, FirstStartPlacesTheWindowAndBuildsBarsAndStatusPanes) {
  Start();
  // With no placement in the profile, the window gets the default rect and starts maximized.
  EXPECT_EQ(host_.rect, (Rect{100, 100, 900, 700}));
  EXPECT_EQ(host_.toolBars, (std::vector<int>{128, 166}));
  EXPECT_EQ(host_.loadedBarState, "MainFrameBarState");
  EXPECT_EQ(host_.menu, 128);
  EXPECT_EQ(host_.title, "duzedavada");
  EXPECT_TRUE(host_.shown);
  EXPECT_TRUE(host_.maximized);  // no placement stored yet
  EXPECT_EQ(Windows(), 0u);
  ASSERT_EQ(host_.statusPanes.size(), 9u);
  std::vector<int> ids;
  for (auto& p : host_.statusPanes) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<int>{0, 59143, 59146, 59144, 59145, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
                                   ID_INDICATOR_NUM, ID_INDICATOR_SCRL}));
  EXPECT_EQ(host_.statusPanes[0].text, J("ﾚﾃﾞｨ"));
  EXPECT_EQ(host_.statusPanes[2].text.size(), 40u);  // 20 full-width blanks
  EXPECT_EQ(host_.statusPanes[5].text, J("ｶﾅ"));
  ASSERT_NE(MainStatusBar, nullptr);
  // Setting the text through the command's index reaches pane 3, the fourth id in the list checked
  // above.
  MainStatusBar->SetPaneText(MainStatusBar->CommandToIndex(ID_INDICATOR_CALCMODE), "x");
  EXPECT_EQ(host_.statusPanes[3].text, "x");
}

TEST_F(ShellTest, PlacementComesFromAndGoesToSectionGeneral) {
  profile_.WriteInt("General", "WindowX", 10);
  profile_.WriteInt("General", "WindowY", 20);
  profile_.WriteInt("General", "WindowW", 640);
  profile_.WriteInt("General", "WindowH", 480);
  Start();
  // The stored X, Y, width and height become {X, Y, X + W, Y + H}: 10 + 640 = 650 and 20 + 480 =
  // 500.
  EXPECT_EQ(host_.rect, (Rect{10, 20, 650, 500}));
  EXPECT_FALSE(host_.maximized);
  // Closed maximised: the normal placement is stored with the state.
  host_.rect = Rect{5, 6, 1005, 706};
  host_.maximized = true;
  const int writes = profile_.Writes();
  EXPECT_TRUE(theApp.RouteCommand(ID_APP_EXIT));
  EXPECT_TRUE(host_.closed);
  // The placement reaches the store whole, in one write.
  EXPECT_EQ(profile_.Writes(), writes + 1);
  EXPECT_EQ(profile_.Stored("General", "WindowX"), "5");
  EXPECT_EQ(profile_.Stored("General", "WindowY"), "6");
  EXPECT_EQ(profile_.Stored("General", "WindowW"), "1000");
  EXPECT_EQ(profile_.Stored("General", "WindowH"), "700");
  EXPECT_EQ(profile_.Stored("General", "WindowMaximized"), "1");
  EXPECT_EQ(host_.savedBarState, "MainFrameBarState");

  theApp.Shutdown();
  // A fresh host and a second start read back what exit stored, including the maximized state.
  host_ = {};
  Start();
  EXPECT_EQ(host_.rect, (Rect{5, 6, 1005, 706}));
  EXPECT_TRUE(host_.maximized);
}

TEST_F(ShellTest, NineTemplatesInTheirOrder) {
  Start();
  std::vector<int> ids;
  for (auto& t : theApp.DocManager().Templates()) ids.push_back(t->ResourceId());
  // These are the resource ids of the templates in registration order; the three split templates
  // are also reachable through their own members.
  EXPECT_EQ(ids, (std::vector<int>{129, 130, 141, 138, 137, 140, 139, 143, 142}));
  EXPECT_EQ(theApp.estimateSplitTemplate->ResourceId(), 141);
  EXPECT_EQ(theApp.masterSplitTemplate->ResourceId(), 140);
  EXPECT_EQ(theApp.totalsSplitTemplate->ResourceId(), 142);
  EXPECT_EQ(theApp.totalsSplitTemplate->GetDocString(CDocTemplate::regFileTypeId), ".Total.Document");
  EXPECT_EQ(theApp.masterSplitTemplate->GetDocString(CDocTemplate::filterExt), ".MST");
}

TEST_F(ShellTest, ADamagedPlacementKeepsTheWindowUsable) {
  profile_.WriteString("General", "WindowW", "abc");
  profile_.WriteInt("General", "WindowH", -5);
  profile_.WriteString("General", "WindowMaximized", "x");
  Start();
  // Unreadable or negative values drop the whole stored placement, so the default rect comes back,
  // but not maximized as on a first start.
  EXPECT_EQ(host_.rect, (Rect{100, 100, 900, 700}));
  EXPECT_FALSE(host_.maximized);
}

TEST_F(ShellTest, NewOpensAnEstimateInASplitFrameAndTiles) {
  Start();
  // 新規作成 of menu 128 is 32807, which sends 57600.
  EXPECT_TRUE(theApp.RouteCommand(ID_FILE_NEW_MENU));
  ASSERT_EQ(Windows(), 1u);
  CFrameWnd* f = Active();
  EXPECT_EQ(f->MenuId(), 141);
  // The host's menu follows the active frame, here the estimate split frame's 141.
  EXPECT_EQ(host_.menu, 141);
  EXPECT_TRUE(f->IsSplitter());
  ASSERT_EQ(f->Panes().size(), 2u);
  EXPECT_EQ(f->Panes()[0]->Kind(), ViewKind::kTree);
  EXPECT_EQ(f->Panes()[1]->Kind(), ViewKind::kWindow);
  // A 700-pixel client: tree 700 / 3.5, grid 700 / 1.4.
  EXPECT_EQ(f->PaneSizes()[0], (WindowSize{200, 400}));
  EXPECT_EQ(f->PaneSizes()[1], (WindowSize{500, 400}));
  EXPECT_EQ(f->GetActiveView(), f->Panes()[1]);
  // tiles counts tiling calls rather than windows, and each new document adds one.
  EXPECT_EQ(host_.tiles, 1);
  EXPECT_EQ(host_.title, J("duzedavada - 内訳書1"));
  // F6 moves between the panes of the split frame.
  EXPECT_TRUE(theApp.QueryCommand(ID_NEXT_PANE).enabled);
  EXPECT_TRUE(theApp.RouteCommand(ID_NEXT_PANE));
  EXPECT_EQ(f->GetActiveView(), f->Panes()[0]);
  EXPECT_EQ(host_.focused, f->Panes()[0]);
  // Ctrl+N's 57600 again: a second estimate, both tiled.
  EXPECT_TRUE(theApp.RouteCommand(ID_FILE_NEW));
  EXPECT_EQ(Windows(), 2u);
  EXPECT_EQ(host_.tiles, 2);
  EXPECT_EQ(host_.title, J("duzedavada - 内訳書2"));
}

TEST_F(ShellTest, OpenRoutesByTheLastThreeCharacters) {
  Start();
  struct Case {
    const char* name;
    int menu;             // the menu of the split frame it opens in (0: none)
    const char* message;  // else this message, or none
  } cases[] = {
      {"a.dov", 141, nullptr},  {"b.Dov", 141, nullptr}, {"c.DOV", 141, nullptr},
      {"m.mst", 140, nullptr},
      {"t.TtL", 142, nullptr},
      {"n.txt", 0, nullptr},
  };
  // Every open tiles once, including the text file that makes no window, so the count rises by one
  // per case.
  int tiles = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = Windows();
    std::string path = File(c.name);
    // File always writes an estimate image, so the master case overwrites it with a master image
    // before opening.
    if (c.menu == 140) dovtest::WriteFileBytes(path, MasterImage());
    files_.Answer(path);
    if (c.message) prompter_.Expect(Answer::kOk, c.message);
    EXPECT_TRUE(theApp.RouteCommand(ID_FILE_OPEN));
    EXPECT_EQ(Windows(), before + (c.menu ? 1 : 0));
    if (c.menu) {
      EXPECT_EQ(Active()->MenuId(), c.menu);
    }
    EXPECT_EQ(host_.tiles, ++tiles);
  }
  ASSERT_FALSE(files_.Shown().empty());
  const FileDialogSpec& spec = files_.Shown()[0];
  // Only the first dialog shown is checked: it starts on estimate files and lists the three kinds
  // in this order.
  EXPECT_EQ(spec.initialName, "*.DOV");
  EXPECT_EQ(spec.defaultExt, "DOV");
  EXPECT_EQ(spec.filter, J("内訳書(*.DOV)|*.DOV|マスター(*.MST)|*.MST|集計(*.TTL)|*.TTL|"));
  // Cancel still tiles.
  files_.Answer("");
  EXPECT_TRUE(theApp.RouteCommand(ID_FILE_OPEN));
  EXPECT_EQ(host_.tiles, tiles + 1);
}

TEST_F(ShellTest, OpenTwiceGivesTwoDocumentsButADropActivatesTheOpenOne) {
  Start();
  std::string path = File("same.dov");
  files_.Answer(path);
  files_.Answer(path);
  theApp.RouteCommand(ID_FILE_OPEN);
  CFrameWnd* first = Active();
  // A second open of the same path makes a second document and activates it.
  theApp.RouteCommand(ID_FILE_OPEN);
  EXPECT_EQ(Windows(), 2u);
  EXPECT_NE(Active(), first);
  int tiles = host_.tiles;
  // Dropping a path that is already open brings its first window forward, without reading the file
  // or tiling.
  theApp.OnDropFiles({path});
  EXPECT_EQ(Windows(), 2u);
  EXPECT_EQ(Active(), first);
  EXPECT_EQ(host_.tiles, tiles);
}

// Files from outside open as 開く opens them: by their kind, in the split frames
// with the full menus, tiled and added to the recent files.
TEST_F(ShellTest, DroppedFilesOpenAsOpenDoesByTheirKind) {
  Start();
  const std::string estimate = File("drop.DOV"), master = File("drop.mst"), totals = File("drop.Ttl");
  dovtest::WriteFileBytes(master, MasterImage());
  // The text file is skipped; the other three open in drop order and tile once for the whole drop.
  theApp.OnDropFiles({estimate, master, totals, File("drop.txt")});
  ASSERT_EQ(Windows(), 3u);
  std::vector<int> menus;
  for (CFrameWnd* f : MainFrameWnd->Children()) {
    menus.push_back(f->MenuId());
    EXPECT_TRUE(f->IsSplitter());
  }
  EXPECT_EQ(menus, (std::vector<int>{141, 140, 142}));
  EXPECT_EQ(host_.tiles, 1);
  // Each opened file goes to the front of the recent list, so the last one dropped comes first.
  EXPECT_EQ(theApp.RecentFiles().Entries(), (std::vector<std::string>{totals, master, estimate}));
  // The estimate's menu has the cover sheet and the Excel exports.
  std::vector<int> ids = MenuCommands(*FindMenu(141));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ID_COVER_CREATE), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ID_EXCEL_OUTPUT), 1);
  // Dropped again, spelled another way: the open window comes forward, nothing is read again.
  theApp.OnDropFiles({TempDir() + "/./drop.DOV"});
  EXPECT_EQ(Windows(), 3u);
  EXPECT_EQ(Active(), MainFrameWnd->Children().front());
  EXPECT_EQ(host_.tiles, 1);
}

TEST_F(ShellTest, RecentFilesReopenThroughTheRoutingAndStayWhenUnreadable) {
  Start();
  std::vector<std::string> paths;
  for (const char* n : {"1.dov", "2.dov", "3.dov", "4.dov", "5.dov", "6.dov"}) {
    paths.push_back(File(n));
    files_.Answer(paths.back());
    theApp.RouteCommand(ID_FILE_OPEN);
  }
  // Six opens leave five entries, newest first; the oldest, paths[0], falls off.
  EXPECT_EQ(theApp.RecentFiles().Entries(),
            (std::vector<std::string>{paths[5], paths[4], paths[3], paths[2], paths[1]}));
  EXPECT_EQ(profile_.GetString("Recent File List", "File1", ""), paths[5]);
  // Recent entries open a second copy through the split template and tile.
  int tiles = host_.tiles;
  // Entry 4 is paths[1]; reopening it moves it to the front, giving paths[1], paths[5], paths[4],
  // paths[3], paths[2].
  EXPECT_TRUE(theApp.RouteCommand(ID_FILE_MRU_FILE1 + 4));
  EXPECT_EQ(Windows(), 7u);
  EXPECT_EQ(Active()->MenuId(), 141);
  EXPECT_EQ(host_.tiles, tiles + 1);
  EXPECT_EQ(theApp.RecentFiles().Entry(0), paths[1]);
  // There are five entries, so the sixth slot has nothing to open and is disabled.
  EXPECT_FALSE(theApp.QueryCommand(ID_FILE_MRU_FILE1 + 5).enabled);
  // An entry that cannot be read reports the framework's failure and stays.
  std::remove(paths[4].c_str());
  prompter_.Expect(Answer::kOk, "ドキュメントを開くことに失敗しました。");
  // Entry 2 is now paths[4], which was just deleted: the open fails with the framework message and
  // the entry keeps its place.
  EXPECT_TRUE(theApp.RouteCommand(ID_FILE_MRU_FILE1 + 2));
  EXPECT_EQ(theApp.RecentFiles().Entry(2), paths[4]);
  EXPECT_EQ(Windows(), 7u);
}

TEST_F(ShellTest, RecentFilesComeBackFromTheProfile) {
  profile_.WriteString("Recent File List", "File1", "/x/a.dov");
  profile_.WriteString("Recent File List", "File2", "/x/b.MST");
  Start();
  // Entries are read back from File1, File2 and so on in order, and each stored entry enables its
  // command.
  EXPECT_EQ(theApp.RecentFiles().Entries(), (std::vector<std::string>{"/x/a.dov", "/x/b.MST"}));
  EXPECT_TRUE(theApp.QueryCommand(ID_FILE_MRU_FILE1 + 1).enabled);
}

TEST_F(ShellTest, MasterFileUsesTheProgramFolderWithoutWritingTheProfile) {
  Start();
  // A missing or empty master is named with the path looked for.
  const std::string looked = TempDir() + "/ﾏｽﾀｰ.mst";
  // A missing master is reported with the path looked for in the program folder, which here is the
  // temporary folder.
  prompter_.Expect(Answer::kOk, "ﾏｽﾀｰﾌｧｲﾙ " + looked + " が見つかりません。ﾏｽﾀｰﾌｧｲﾙ切替でﾌｧｲﾙを選択してください。");
  EXPECT_TRUE(theApp.RouteCommand(ID_MASTER_FILE_OPEN));
  // The default path is kept only in masterPath; the profile key stays absent.
  EXPECT_EQ(theApp.masterPath, TempDir() + "/" + J("ﾏｽﾀｰ.mst"));
  EXPECT_FALSE(profile_.Has("Master_Section", "Master_Dat"));
  EXPECT_EQ(Windows(), 0u);
  dovtest::WriteFileBytes(looked, "");
  // An empty file gets a different message and also opens no window.
  prompter_.Expect(Answer::kOk, "ﾏｽﾀｰﾌｧｲﾙ " + looked + " は空です。ﾏｽﾀｰﾌｧｲﾙ切替で別のﾌｧｲﾙを選択してください。");
  EXPECT_TRUE(theApp.RouteCommand(ID_MASTER_FILE_OPEN));
  EXPECT_EQ(Windows(), 0u);
  // ﾏｽﾀｰﾌｧｲﾙ切替 writes the chosen path and opens it at once; Cancel changes nothing.
  files_.Answer("");
  EXPECT_TRUE(theApp.RouteCommand(ID_MASTER_FILE_CHANGE));
  EXPECT_FALSE(profile_.Has("Master_Section", "Master_Dat"));
  std::string chosen = File("other.mst");
  dovtest::WriteFileBytes(chosen, MasterImage());
  files_.Answer(chosen);
  // Choosing an existing master writes the profile, updates masterPath and opens the file at once
  // in the master split frame, menu 140.
  EXPECT_TRUE(theApp.RouteCommand(ID_MASTER_FILE_CHANGE));
  EXPECT_EQ(Windows(), 1u);
  EXPECT_EQ(Active()->MenuId(), 140);
  EXPECT_EQ(profile_.GetString("Master_Section", "Master_Dat", ""), chosen);
  EXPECT_EQ(theApp.masterPath, chosen);
  EXPECT_EQ(files_.Shown().back().filter, J("MST(*.MST)|*.MST|全て(*.*)|*.*|"));
}

// ﾏｽﾀｰﾌｧｲﾙ切替 to a name that is not there: the profile forgets it, and the next
// ﾏｽﾀｰﾌｧｲﾙ呼出 opens the default master without a word.
TEST_F(ShellTest, SwitchingToAMissingMasterEmptiesTheProfileForTheDefault) {
  Start();
  dovtest::WriteFileBytes(TempDir() + "/ﾏｽﾀｰ.mst", MasterImage());
  const std::string missing = TempDir() + "/gone.mst";
  files_.Answer(missing);
  prompter_.Expect(Answer::kOk, "ﾏｽﾀｰﾌｧｲﾙ " + missing + " が見つかりません。ﾏｽﾀｰﾌｧｲﾙ切替でﾌｧｲﾙを選択してください。");
  EXPECT_TRUE(theApp.RouteCommand(ID_MASTER_FILE_CHANGE));
  EXPECT_EQ(Windows(), 0u);
  // The key is set to an empty string rather than removed, since the "unset" default is not
  // returned.
  EXPECT_EQ(profile_.GetString("Master_Section", "Master_Dat", "unset"), "");
  EXPECT_TRUE(theApp.RouteCommand(ID_MASTER_FILE_OPEN));
  ASSERT_EQ(Windows(), 1u);
  EXPECT_EQ(Active()->GetActiveDocument()->GetPathName(), TempDir() + "/" + J("ﾏｽﾀｰ.mst"));
  // No expected message is left waiting, so the default master opened without a word.
  EXPECT_EQ(prompter_.Pending(), 0u);
}

TEST_F(ShellTest, TotalsModeOpensAnEmptyTotalsWindow) {
  Start();
  EXPECT_TRUE(theApp.RouteCommand(ID_SYUUKEI_MODE));
  ASSERT_EQ(Windows(), 1u);
  EXPECT_EQ(Active()->MenuId(), 142);
}

TEST_F(ShellTest, TheCommandLineOpensItsFilesByTheirKindTiledOnceShown) {
  const std::string master = File("price.MST");
  dovtest::WriteFileBytes(master, MasterImage());
  // A relative name is taken in the current folder; switches and other kinds open nothing.
  Start({"--open", "notes.txt", File("house.dov").substr(TempDir().size() + 1), master});
  ASSERT_EQ(Windows(), 2u);
  EXPECT_EQ(MainFrameWnd->Children()[0]->MenuId(), 141);
  EXPECT_EQ(MainFrameWnd->Children()[1]->MenuId(), 140);
  EXPECT_EQ(host_.tiles, 1);
  // The master, opened last, is entry 0, so the estimate is entry 1, stored as a full path.
  EXPECT_EQ(theApp.RecentFiles().Entry(1), TempDir() + "/house.dov");
}

TEST_F(ShellTest, CommandStatesOfTheShell) {
  Start();
  // Master commands live only in master windows; 送信 stays disabled.
  EXPECT_TRUE(theApp.RouteCommand(ID_FILE_NEW));
  // In an estimate window master transfer is disabled, and 送信 is both disabled and not handled.
  EXPECT_FALSE(theApp.QueryCommand(ID_MASTER_TRANSFER).enabled);
  EXPECT_FALSE(theApp.QueryCommand(ID_FILE_SEND_MAIL).enabled);
  EXPECT_FALSE(theApp.RouteCommand(ID_FILE_SEND_MAIL));
  EXPECT_TRUE(theApp.QueryCommand(ID_WINDOW_TILE_HORZ).enabled);
  EXPECT_EQ(theApp.QueryCommand(ID_VIEW_STATUS_BAR).check, 1);
  // The about box must show its caption, dialog font and version text before it is closed with OK.
  dialogs_.Expect(CAboutDlg::IDD)
      .Inspect([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), J("ﾊﾞｰｼﾞｮﾝ情報(dov)"));
        EXPECT_EQ(dlg.Template().fontFace, J("ＭＳ Ｐゴシック"));
      })
      .ExpectText(CAboutDlg::IDC_VERSION, "Ruvo Version 10.11")
      .Ok();
  EXPECT_TRUE(theApp.RouteCommand(ID_APP_ABOUT));
}

TEST_F(ShellTest, ClosingTheMainWindowAsksForModifiedDocumentsAndCancelKeepsEverything) {
  Start();
  theApp.RouteCommand(ID_FILE_NEW);
  Active()->GetActiveDocument()->SetModifiedFlag();
  // Cancel at the save prompt stops the exit: the host stays open and the document stays.
  prompter_.Expect(Answer::kCancel, "内訳書1 への変更を保存しますか?");
  theApp.RouteCommand(ID_APP_EXIT);
  EXPECT_FALSE(host_.closed);
  EXPECT_EQ(Windows(), 1u);
  // No discards the change, so the document window closes and the main frame closes with it.
  prompter_.Expect(Answer::kNo, "内訳書1");
  theApp.RouteCommand(ID_APP_EXIT);
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(Windows(), 0u);
}

TEST(ShellResources, MenusAcceleratorsAndToolbarsAreAsSpecified) {
  const Menu* m128 = FindMenu(128);
  const Menu* m141 = FindMenu(141);
  const Menu* m130 = FindMenu(130);
  ASSERT_TRUE(m128 && m141 && m130);
  // Menu 128, which the main frame shows with no document open, offers exactly these commands in
  // this order.
  EXPECT_EQ(MenuCommands(*m128),
            (std::vector<int>{32807, 57601, 57606, 57616, 57665, 57643, 57635, 57634, 57637, 32796, 32852, 32814,
                              32779, 59392, 59393, 57664}));
  std::vector<int> c141 = MenuCommands(*m141), c130 = MenuCommands(*m130);
  // Menu 141 holds two more commands than 130, and 130 contains neither 32893 nor 32894.
  EXPECT_EQ(c141.size(), c130.size() + 2);
  EXPECT_EQ(std::count(c130.begin(), c130.end(), 32893) + std::count(c130.begin(), c130.end(), 32894), 0);
  EXPECT_EQ(m141->items[3].Caption(), J("新項目追加"));
  EXPECT_EQ(m141->items[3].id, 32871);
  EXPECT_EQ(m141->items.back().items[0].Caption(), J("ﾊﾞｰｼﾞｮﾝ情報(dov) (&A)..."));
  // Alt+Backspace undoes, Shift+Insert pastes and Shift+F6 moves to the previous pane.
  EXPECT_EQ(MatchAccelerator(MainAccelerators(), VK_BACK, kAccelAlt), ID_EDIT_UNDO);
  EXPECT_EQ(MatchAccelerator(MainAccelerators(), VK_INSERT, kAccelShift), ID_EDIT_PASTE);
  EXPECT_EQ(MatchAccelerator(MainAccelerators(), VK_F6, kAccelShift), ID_PREV_PANE);
  const ToolBar* edit = FindToolBar(166);
  ASSERT_NE(edit, nullptr);
  // Toolbar 166 draws text captions on its 21 buttons, some of them colored, as buttons 1 and 15
  // show.
  EXPECT_TRUE(edit->textFaces);
  EXPECT_EQ(edit->buttons.size(), 21u);
  EXPECT_EQ(edit->buttons[1].Caption(), J("行複写移動"));
  EXPECT_EQ(edit->buttons[1].color, Rgb(0, 0, 255));
  EXPECT_EQ(edit->buttons[15].color, Rgb(0, 128, 0));
  // The document string of 141 begins with a newline, so its first, window-title part is empty and
  // the type name follows.
  EXPECT_EQ(LoadString(141).substr(0, 7), J("\n内訳書"));
}

}  // namespace
}  // namespace dov
