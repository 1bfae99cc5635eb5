#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/accel.h"
#include "platform/app.h"
#include "platform/command_ids.h"
#include "support/fake_frame_host.h"
#include "support/fake_window_host.h"
#include "support/fixture.h"

namespace dov {
namespace {

using dovtest::DovTest;

std::vector<std::string> g_log;
// The OnActivateView calls views heard, in order.
std::vector<std::pair<CView*, bool>> g_activations;

// A target that logs which of its handlers ran.
template <typename Base>
class Logging : public Base {
 public:
  explicit Logging(std::string name) : name_(std::move(name)) {}
  void Handle(int id) {
    this->MapCommand(id, [this, id] { g_log.push_back(name_ + ":" + std::to_string(id)); });
  }
  void Update(int id, bool enable) {
    this->MapUpdate(id, [enable](CCmdUI& ui) { ui.Enable(enable); });
  }
  void UpdateTouchingNothing(int id) {
    this->MapUpdate(id, [](CCmdUI&) {});
  }

 private:
  std::string name_;
};

class TestView : public Logging<CView> {
 public:
  TestView() : Logging("view") {}
  void OnActivateView(bool activate) override { g_activations.emplace_back(this, activate); }
};
class TestDoc : public Logging<CDocument> {
 public:
  TestDoc() : Logging("doc") {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar.Writer().WriteString("x");
  }
};
class TestFrame : public Logging<CFrameWnd> {
 public:
  TestFrame() : Logging("frame") {}
};
class TestMain : public Logging<CMDIFrameWnd> {
 public:
  TestMain() : Logging("main") {}
};
class TestApp : public Logging<CWinApp> {
 public:
  TestApp() : Logging("app") {}
};

class CommandRouteTest : public DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    g_log.clear();
    main_.AttachHost(&host_);
    app_.SetMainFrame(&main_);
    auto t = std::make_unique<CDocTemplate>(
        1, "\nDoc\nDoc\nDoc Files (*.doc)\n.DOC\nDoc.Document\nDoc Document",
        [] { return std::make_unique<TestDoc>(); }, [] { return std::make_unique<TestFrame>(); },
        [] { return std::make_unique<TestView>(); });
    templ_ = app_.AddDocTemplate(std::move(t));
  }
  void TearDown() override {
    app_.DocManager().RemoveAllTemplates();
    DovTest::TearDown();
  }
  // Opens a new document; returns its view, document and frame.
  void Open() {
    doc_ = static_cast<TestDoc*>(templ_->OpenDocumentFile(""));
    ASSERT_NE(doc_, nullptr);
    view_ = static_cast<TestView*>(doc_->Views().at(0));
    frame_ = static_cast<TestFrame*>(view_->GetParentFrame());
  }

  dovtest::FakeMainFrameHost host_;
  TestMain main_;
  TestApp app_;
  CDocTemplate* templ_ = nullptr;
  TestDoc* doc_ = nullptr;
  TestView* view_ = nullptr;
  TestFrame* frame_ = nullptr;
};

TEST_F(CommandRouteTest, FirstHandlerOnTheRouteRuns) {
  Open();
  const int id = 40000;
  app_.Handle(id);
  main_.Handle(id);
  frame_->Handle(id);
  doc_->Handle(id);
  view_->Handle(id);
  EXPECT_TRUE(app_.RouteCommand(id));
  main_.Handle(id + 1);
  app_.Handle(id + 1);
  EXPECT_TRUE(app_.RouteCommand(id + 1));
  doc_->Handle(id + 2);
  frame_->Handle(id + 2);
  EXPECT_TRUE(app_.RouteCommand(id + 2));
  EXPECT_EQ(g_log, (std::vector<std::string>{"view:40000", "main:40001", "doc:40002"}));
}

TEST_F(CommandRouteTest, WithoutADocumentWindowOnlyMainFrameAndApplicationHandle) {
  const int id = 40000;
  EXPECT_FALSE(app_.QueryCommand(id).enabled);
  EXPECT_FALSE(app_.RouteCommand(id));
  app_.Handle(id);
  EXPECT_TRUE(app_.QueryCommand(id).enabled);
  EXPECT_TRUE(app_.RouteCommand(id));
  EXPECT_EQ(g_log, (std::vector<std::string>{"app:40000"}));
}

TEST_F(CommandRouteTest, UpdateHandlersDecideEnableState) {
  Open();
  const int id = 40000;
  app_.Handle(id);
  // The first update handler that sets a state decides; a disabled command never runs.
  view_->Update(id, false);
  frame_->Update(id, true);
  EXPECT_FALSE(app_.QueryCommand(id).enabled);
  EXPECT_FALSE(app_.RouteCommand(id));
  EXPECT_TRUE(g_log.empty());
  // An update handler that touches nothing leaves the rule "enabled when handled".
  main_.UpdateTouchingNothing(id + 1);
  EXPECT_FALSE(app_.QueryCommand(id + 1).enabled);
  view_->Handle(id + 1);
  EXPECT_TRUE(app_.QueryCommand(id + 1).enabled);
  // An update handler may enable a command nobody handles; running it then does nothing.
  doc_->Update(id + 2, true);
  EXPECT_TRUE(app_.QueryCommand(id + 2).enabled);
  EXPECT_FALSE(app_.RouteCommand(id + 2));
}

TEST_F(CommandRouteTest, RangeHandlersReceiveTheirId) {
  std::vector<int> got;
  struct RangeApp : CWinApp {
    explicit RangeApp(std::vector<int>& got) {
      MapCommandRange(100, 105, [&got](int id) { got.push_back(id); });
    }
  } app(got);
  EXPECT_TRUE(app.RouteCommand(100));
  EXPECT_TRUE(app.RouteCommand(105));
  EXPECT_FALSE(app.RouteCommand(106));
  EXPECT_FALSE(app.RouteCommand(99));
  EXPECT_EQ(got, (std::vector<int>{100, 105}));
}

TEST_F(CommandRouteTest, FrameworkCommandStates) {
  Open();
  EXPECT_FALSE(app_.QueryCommand(ID_FILE_SEND_MAIL).enabled);
  EXPECT_TRUE(app_.QueryCommand(ID_FILE_SAVE).enabled);
  // One pane: no next pane.
  EXPECT_FALSE(app_.QueryCommand(ID_NEXT_PANE).enabled);
  EXPECT_EQ(app_.QueryCommand(ID_VIEW_TOOLBAR).check, 1);
  EXPECT_TRUE(app_.RouteCommand(ID_VIEW_TOOLBAR));
  EXPECT_EQ(app_.QueryCommand(ID_VIEW_TOOLBAR).check, 0);
  EXPECT_FALSE(host_.bars[ID_VIEW_TOOLBAR]);
}

TEST_F(CommandRouteTest, OpeningActivatesTheNewFrameAndClosingTheLastReturnsToTheMainMenu) {
  main_.SetDefaultMenu(128);
  Open();
  EXPECT_EQ(host_.menu, 1);
  EXPECT_EQ(main_.MDIGetActive(), frame_);
  EXPECT_EQ(host_.focused, view_);
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_CLOSE));
  EXPECT_EQ(main_.MDIGetActive(), nullptr);
  EXPECT_TRUE(host_.frames.empty());
  EXPECT_EQ(host_.menu, 128);
  EXPECT_TRUE(templ_->Documents().empty());
}

// The program gives the keyboard focus to another window's view (the master's
// transfers into the estimate): that window is the active one for menus, title
// and commands at once. The views hear of the activations the user makes and of
// a window the program brings forward, not of what the focus alone changes.
TEST_F(CommandRouteTest, TheWindowTakingTheFocusIsActiveButItsViewHearsNoActivation) {
  Open();
  TestView* a = view_;
  TestFrame* fa = frame_;
  Open();
  TestView* b = view_;
  TestFrame* fb = frame_;
  dovtest::FakeWindowHost hostA(*a), hostB(*b);
  a->Handle(40000);
  b->Handle(40001);
  main_.ActivateByUser(fa, a);
  hostA.GiveFocus();
  ASSERT_EQ(main_.MDIGetActive(), fa);
  g_activations.clear();

  // A handler of window A gives B the focus.
  Dispatch([&] {
    hostA.TakeFocus();
    b->Host()->SetFocus();
  });
  EXPECT_EQ(main_.MDIGetActive(), fb);
  EXPECT_EQ(fb->GetActiveView(), b);
  EXPECT_EQ(host_.title, main_.WindowTitle());
  EXPECT_NE(host_.title.find(fb->Title()), std::string::npos) << host_.title;
  EXPECT_FALSE(app_.RouteCommand(40000));
  EXPECT_TRUE(app_.RouteCommand(40001));
  EXPECT_TRUE(g_activations.empty());
  EXPECT_EQ(main_.ActivatedView(), a);

  // Back in A by a click: A heard the last activation, nobody hears anything.
  hostB.TakeFocus();
  main_.ActivateByUser(fa, a);
  hostA.GiveFocus();
  EXPECT_EQ(main_.MDIGetActive(), fa);
  EXPECT_TRUE(app_.RouteCommand(40000));
  EXPECT_TRUE(g_activations.empty());

  // The focus in B again, then the user's click into B, the active window: A
  // hears it lost the activation, B that it has it; a second click tells nothing.
  Dispatch([&] {
    hostA.TakeFocus();
    b->Host()->SetFocus();
  });
  ASSERT_EQ(main_.MDIGetActive(), fb);
  main_.ActivateByUser(fb, b);
  main_.ActivateByUser(fb, nullptr);
  EXPECT_EQ(g_activations, (std::vector<std::pair<CView*, bool>>{{a, false}, {b, true}}));
  EXPECT_EQ(g_log, (std::vector<std::string>{"view:40001", "view:40000"}));

  // The program brings A forward (a modeless window's search shows its result
  // there): A is the active window and its view the one given the keyboard,
  // which the window system keeps in a modeless window holding it. The window in
  // front is the activated one: B hears it lost the activation, A that it has it;
  // bringing A forward again tells nothing.
  g_activations.clear();
  Dispatch([&] { main_.BringForward(a); });
  EXPECT_EQ(main_.MDIGetActive(), fa);
  EXPECT_EQ(fa->GetActiveView(), a);
  EXPECT_EQ(host_.focused, a);
  EXPECT_TRUE(app_.RouteCommand(40000));
  EXPECT_FALSE(app_.RouteCommand(40001));
  Dispatch([&] { main_.BringForward(a); });
  EXPECT_EQ(g_activations, (std::vector<std::pair<CView*, bool>>{{b, false}, {a, true}}));

  // A handler of A gives B the keyboard (a transfer), then the user clicks into
  // B, by then the active window: B hears that the user came back to it.
  g_activations.clear();
  hostB.TakeFocus();  // the keyboard went to the modeless window
  Dispatch([&] { b->Host()->SetFocus(); });
  ASSERT_EQ(main_.MDIGetActive(), fb);
  EXPECT_TRUE(g_activations.empty());
  main_.ActivateByUser(fb, b);
  EXPECT_EQ(g_activations, (std::vector<std::pair<CView*, bool>>{{a, false}, {b, true}}));
}

TEST_F(CommandRouteTest, SecondWindowOnADocumentNumbersTitles) {
  Open();
  EXPECT_TRUE(app_.RouteCommand(ID_WINDOW_NEW));
  ASSERT_EQ(doc_->Frames().size(), 2u);
  EXPECT_EQ(doc_->Frames()[0]->Title(), "Doc1:1");
  EXPECT_EQ(doc_->Frames()[1]->Title(), "Doc1:2");
  // Closing one window of two leaves the document open without a question.
  doc_->SetModifiedFlag();
  doc_->Frames()[1]->OnClose();
  ASSERT_EQ(doc_->Frames().size(), 1u);
  EXPECT_EQ(doc_->Frames()[0]->Title(), "Doc1");
}

TEST_F(CommandRouteTest, CloseAsksToSaveAModifiedDocument) {
  Open();
  doc_->SetModifiedFlag();
  prompter_.Expect(Answer::kCancel, "Doc1 への変更を保存しますか?");
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_CLOSE));
  EXPECT_EQ(templ_->Documents().size(), 1u);
  prompter_.Expect(Answer::kNo, "への変更を保存しますか");
  frame_->OnClose();
  EXPECT_TRUE(templ_->Documents().empty());
}

TEST_F(CommandRouteTest, SaveAsksForANameAndAddsItToTheRecentFiles) {
  dovtest::ScriptedFileDialog files;
  Open();
  files.Answer(TempPath("a.DOC"));
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_SAVE));
  ASSERT_EQ(files.Shown().size(), 1u);
  EXPECT_FALSE(files.Shown()[0].open);
  EXPECT_EQ(files.Shown()[0].initialName, "Doc1.DOC");
  // The kind named by its document name, as the Open dialog names it.
  EXPECT_EQ(files.Shown()[0].filter, "Doc(*.DOC)|*.DOC|");
  EXPECT_EQ(doc_->GetPathName(), TempPath("a.DOC"));
  EXPECT_EQ(doc_->GetTitle(), "a.DOC");
  EXPECT_EQ(app_.RecentFiles().Entry(0), TempPath("a.DOC"));
  EXPECT_EQ(profile_.GetString("Recent File List", "File1", ""), TempPath("a.DOC"));
  // A second save writes to the same path without a dialog.
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_SAVE));
  EXPECT_EQ(files.Shown().size(), 1u);
  // A failed save keeps the document modified and says so.
  doc_->SetModifiedFlag();
  SetWriteFailureAfter(0);
  prompter_.Expect(Answer::kOk, "ドキュメントを保存することに失敗しました。");
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_SAVE));
  SetWriteFailureAfter(-1);
  EXPECT_TRUE(doc_->IsModified());
  // The second line names the file and the system's reason.
  EXPECT_EQ(prompter_.LastShown(),
            "ドキュメントを保存することに失敗しました。\n" + TempPath("a.DOC") + " : ディスクの空き領域が足りません。");
}

// A file with bytes after what the document reads (the test document reads none)
// is not the document's to write: 上書き保存 and the save the close question offers
// ask for a name, proposing the file's, and leave the file as it was; once saved
// under a name, that file is the document's own and saves without a question.
TEST_F(CommandRouteTest, ADocumentThatReadLessThanItsFileSavesOnlyUnderANameAskedFor) {
  dovtest::ScriptedFileDialog files;
  dovtest::WriteFileBytes(TempPath("x.DOC"), "another kind");
  doc_ = static_cast<TestDoc*>(app_.OpenDocumentFile(TempPath("x.DOC")));
  ASSERT_NE(doc_, nullptr);
  EXPECT_FALSE(doc_->OwnsPath());
  files.Answer("");
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_SAVE));
  ASSERT_EQ(files.Shown().size(), 1u);
  EXPECT_FALSE(files.Shown()[0].open);
  EXPECT_EQ(files.Shown()[0].initialName, TempPath("x.DOC"));
  doc_->SetModifiedFlag();
  prompter_.Expect(Answer::kYes, "x.DOC への変更を保存しますか");
  files.Answer("");
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_CLOSE));
  EXPECT_EQ(files.Shown().size(), 2u);
  EXPECT_EQ(templ_->Documents().size(), 1u) << "a save not made keeps the document open";
  EXPECT_EQ(dovtest::ReadFileBytes(TempPath("x.DOC")), "another kind");

  files.Answer(TempPath("y.DOC"));
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_SAVE));
  EXPECT_TRUE(doc_->OwnsPath());
  EXPECT_EQ(doc_->GetPathName(), TempPath("y.DOC"));
  EXPECT_EQ(dovtest::ReadFileBytes(TempPath("y.DOC")), std::string("\x01x", 2));
  EXPECT_TRUE(app_.RouteCommand(ID_FILE_SAVE));
  EXPECT_EQ(files.Shown().size(), 3u);
  EXPECT_EQ(dovtest::ReadFileBytes(TempPath("x.DOC")), "another kind");
  EXPECT_EQ(prompter_.Pending(), 0u);
}

TEST_F(CommandRouteTest, DocumentManagerActivatesAnOpenDocumentOfTheSamePath) {
  dovtest::WriteFileBytes(TempPath("x.doc"), "");
  CDocument* a = app_.OpenDocumentFile(TempPath("x.doc"));
  ASSERT_NE(a, nullptr);
  Open();
  EXPECT_EQ(main_.MDIGetActive(), frame_);
  CDocument* b = app_.OpenDocumentFile(TempPath("./x.doc"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(main_.MDIGetActive(), a->Frames()[0]);
  EXPECT_EQ(templ_->Documents().size(), 2u);
  // A template opens a second copy.
  EXPECT_NE(templ_->OpenDocumentFile(TempPath("x.doc")), a);
  EXPECT_EQ(templ_->Documents().size(), 3u);
}

bool g_closedAfterFailure = false;
struct Probe : CDocument {
  void OnCloseDocument() override {
    g_closedAfterFailure = ClosingAfterFailedOpen();
    CDocument::OnCloseDocument();
  }
};

TEST_F(CommandRouteTest, FailedOpenLeavesNothingAndRunsTheCloseStepMarked) {
  CDocTemplate t(2, "\nP\nP\n\n.P\n\n", [] { return std::make_unique<Probe>(); },
                 [] { return std::make_unique<CFrameWnd>(); }, [] { return std::make_unique<TestView>(); });
  prompter_.Expect(Answer::kOk, "ドキュメントを開くことに失敗しました。");
  EXPECT_EQ(t.OpenDocumentFile(TempPath("missing.p")), nullptr);
  EXPECT_EQ(prompter_.LastShown(),
            "ドキュメントを開くことに失敗しました。\n" + TempPath("missing.p") + " : ファイルまたはフォルダーが見つかりません。");
  EXPECT_TRUE(g_closedAfterFailure);
  EXPECT_TRUE(t.Documents().empty());
  EXPECT_TRUE(main_.Children().empty());
  EXPECT_TRUE(app_.RecentFiles().Entries().empty());
}

TEST(RecentFileList, KeepsFiveNewestFirstAndRoundTripsThroughTheProfile) {
  CRecentFileList list(5);
  for (const char* p : {"/a", "/b", "/c", "/d", "/e", "/f"}) list.Add(p);
  list.Add("/d");
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d", "/f", "/e", "/c", "/b"}));
  EXPECT_EQ(list.MenuText(1), "&2 /f");
  EXPECT_EQ(list.Entry(5), "");
  MemoryProfile profile;
  list.WriteList(profile);
  EXPECT_EQ(profile.GetString("Recent File List", "File5", ""), "/b");
  CRecentFileList back(5);
  back.ReadList(profile);
  EXPECT_EQ(back.Entries(), list.Entries());
}

TEST(Accelerators, MatchKeyAndExactModifiers) {
  const Accelerator table[] = {{kAccelControl, 'C', 1}, {kAccelShift, VK_F6, 2}, {0, VK_F6, 3}, {kAccelAlt, VK_BACK, 4}};
  struct Case {
    int key, modifiers, command;
  } cases[] = {{'C', kAccelControl, 1}, {'C', 0, 0},        {'C', kAccelControl | kAccelShift, 0},
               {VK_F6, 0, 3},           {VK_F6, kAccelShift, 2}, {VK_BACK, kAccelAlt, 4}, {VK_BACK, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(MatchAccelerator(table, c.key, c.modifiers), c.command) << c.key << " " << c.modifiers;
}

// The key map: a key the focused pane keeps first (a grid's plain F6), then the
// accelerators, then the document windows' keys; any other function key or Home
// held with a modifier, and any key held with Meta, is nothing; everything else
// the pane's.
TEST(Accelerators, TheKeyMapGivesModifiedFunctionKeysTheirOwnMeaning) {
  const Accelerator table[] = {{kAccelControl, 'C', 1}, {kAccelShift, VK_F6, 2}, {0, VK_F6, 3}};
  constexpr int kCtrl = kAccelControl, kShift = kAccelShift, kAlt = kAccelAlt, kMeta = kAccelMeta;
  // A pane of its own F6 (a grid's), and one without (a tree).
  struct KeepsF6 : CWnd {
    bool KeepsKey(int vk, int modifiers) const override { return vk == VK_F6 && modifiers == 0; }
  } grid;
  CWnd tree;
  struct Case {
    int key, modifiers;
    KeyUse use;
    int command;
    KeyUse inGrid;  // the same key while the grid has the keyboard
  } cases[] = {
      {'C', kCtrl, KeyUse::kCommand, 1, KeyUse::kCommand},
      {VK_F6, kShift, KeyUse::kCommand, 2, KeyUse::kCommand},
      {VK_F6, 0, KeyUse::kCommand, 3, KeyUse::kPane},
      {VK_F4, kCtrl, KeyUse::kCloseWindow, 0, KeyUse::kCloseWindow},
      {VK_F6, kCtrl, KeyUse::kNextWindow, 0, KeyUse::kNextWindow},
      {VK_TAB, kCtrl, KeyUse::kNextWindow, 0, KeyUse::kNextWindow},
      {VK_F6, kCtrl | kShift, KeyUse::kPreviousWindow, 0, KeyUse::kPreviousWindow},
      {VK_TAB, kCtrl | kShift, KeyUse::kPreviousWindow, 0, KeyUse::kPreviousWindow},
      {VK_F4, 0, KeyUse::kPane, 0, KeyUse::kPane},
      {VK_F4, kShift, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F4, kAlt, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F4, kCtrl | kShift, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F6, kAlt, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F6, kCtrl | kAlt, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F1, kCtrl, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F12, kShift | kAlt, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_HOME, 0, KeyUse::kPane, 0, KeyUse::kPane},
      {VK_HOME, kCtrl, KeyUse::kNothing, 0, KeyUse::kNothing},
      // Meta (Super) is a modifier like the others: no key with it is the plain key.
      {VK_F5, kMeta, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F6, kMeta, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F6, kCtrl | kMeta, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F4, kCtrl | kMeta, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_F12, kMeta, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_HOME, kMeta, KeyUse::kNothing, 0, KeyUse::kNothing},
      {'A', kMeta, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_LEFT, kMeta | kShift, KeyUse::kNothing, 0, KeyUse::kNothing},
      {VK_TAB, 0, KeyUse::kPane, 0, KeyUse::kPane},
      {VK_TAB, kShift, KeyUse::kPane, 0, KeyUse::kPane},
      {'W', kCtrl, KeyUse::kPane, 0, KeyUse::kPane},
      {VK_LEFT, kShift, KeyUse::kPane, 0, KeyUse::kPane},
      {0, kCtrl, KeyUse::kPane, 0, KeyUse::kPane}};
  for (const Case& c : cases) {
    for (const CWnd* focused : {static_cast<const CWnd*>(nullptr), static_cast<const CWnd*>(&tree)}) {
      const KeyMeaning m = MeaningOfKey(table, c.key, c.modifiers, focused);
      EXPECT_EQ(m.use, c.use) << c.key << " " << c.modifiers;
      EXPECT_EQ(m.command, c.command) << c.key << " " << c.modifiers;
    }
    EXPECT_EQ(MeaningOfKey(table, c.key, c.modifiers, &grid).use, c.inGrid) << c.key << " " << c.modifiers << " in the grid";
  }
  // A held cut or copy acts at its first press only; a held paste pastes on.
  const Accelerator edit[] = {{kCtrl, 'X', ID_EDIT_CUT}, {kCtrl, 'C', ID_EDIT_COPY}, {kCtrl, 'V', ID_EDIT_PASTE}};
  for (int key : {'X', 'C', 'V'}) {
    EXPECT_EQ(MeaningOfKey(edit, key, kCtrl, &grid).use, KeyUse::kCommand) << key;
    EXPECT_EQ(MeaningOfKey(edit, key, kCtrl, &grid, true).use, key == 'V' ? KeyUse::kCommand : KeyUse::kNothing) << key;
  }
  // What a pane hears of a key press: a command key only alone, nothing with Meta.
  EXPECT_TRUE(PaneHearsKey(VK_F6, 0));
  EXPECT_FALSE(PaneHearsKey(VK_F6, kShift));
  EXPECT_FALSE(PaneHearsKey(VK_HOME, kMeta));
  EXPECT_FALSE(PaneHearsKey('A', kMeta));
  EXPECT_TRUE(PaneHearsKey(VK_TAB, kShift));
  EXPECT_TRUE(PaneHearsKey('A', kShift));
}


// The open of a document: an update of all views before a new window's initial
// update (the document's own load step, an earlier pane's initial update) does
// not reach the panes whose initial update is still to come; each is updated by
// its initial update, once. Views the template did not make hear every update.
namespace opening {
std::vector<std::string> log;
class PaneView : public CView {
 public:
  explicit PaneView(std::string name) : name_(std::move(name)) {}
  void OnInitialUpdate() override {
    log.push_back(name_ + " initial");
    CView::OnInitialUpdate();
    if (name_ == "tree") GetDocument()->UpdateAllViews(this);  // as the item tree's fill does
  }
  void OnUpdate(CView*) override { log.push_back(name_ + " update"); }

 private:
  std::string name_;
};
class LoadingDoc : public CDocument {
 public:
  bool OnNewDocument() override {
    log.push_back("load");
    UpdateAllViews(nullptr);
    return CDocument::OnNewDocument();
  }
};
class SplitFrame : public CFrameWnd {
 public:
  bool OnCreateClient(CCreateContext& context) override {
    AddPane(std::make_unique<PaneView>("tree"), context.document, {200, 100});
    AddPane(std::make_unique<PaneView>("grid"), context.document, {600, 100});
    return true;
  }
};
}  // namespace opening

TEST_F(CommandRouteTest, AWindowBeingOpenedIsUpdatedByItsInitialUpdateOnly) {
  opening::log.clear();
  CDocTemplate* split = app_.AddDocTemplate(std::make_unique<CDocTemplate>(
      2, "\nSplit\nSplit\nSplit Files (*.spl)\n.SPL\nSplit.Document\nSplit Document",
      [] { return std::make_unique<opening::LoadingDoc>(); }, [] { return std::make_unique<opening::SplitFrame>(); },
      nullptr));
  CDocument* doc = split->OpenDocumentFile("");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(opening::log, (std::vector<std::string>{"load", "tree initial", "tree update", "tree update",
                                                    "grid initial", "grid update"}));
  // Opened, every view hears an update again.
  opening::log.clear();
  doc->UpdateAllViews(nullptr);
  EXPECT_EQ(opening::log, (std::vector<std::string>{"tree update", "grid update"}));
  // A second window of the document: the first window's views hear the updates
  // its opening makes, the new ones only their own initial update's.
  opening::log.clear();
  CFrameWnd* second = split->CreateNewFrame(doc);
  ASSERT_NE(second, nullptr);
  split->InitialUpdateFrame(second, doc, false);
  EXPECT_EQ(opening::log, (std::vector<std::string>{"tree initial", "tree update", "tree update", "grid update",
                                                    "tree update", "grid initial", "grid update"}));
}

}  // namespace
}  // namespace dov
