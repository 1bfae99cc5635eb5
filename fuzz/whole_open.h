// The whole open of a document as the program does it: the application started
// with its main window, the split template's frame made with its tree and grid on
// the test fakes (sized, focused, drawn), the first items or categories chosen in
// the tree; then saved, closed, reopened the same way and saved again to the same
// bytes. A refused file leaves no window behind.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/dov_app.h"
#include "app/frames.h"
#include "fuzz_world.h"
#include "null_host.h"
#include "platform/doctemplate.h"
#include "platform/frame.h"
#include "platform/tree_view.h"
#include "support/fake_frame_host.h"
#include "support/fake_tree_host.h"
#include "support/fake_window_host.h"

namespace dovfuzz {

// Gives every pane of a new frame a fake window or tree host.
class PaneHosts : public dovtest::FakeMainFrameHost {
 public:
  void CreateFrameWindow(dov::CFrameWnd* frame) override {
    FakeMainFrameHost::CreateFrameWindow(frame);
    Hosts& h = hosts_[frame];
    for (dov::CView* v : frame->Panes()) {
      if (v->Kind() == dov::ViewKind::kTree) {
        h.trees.push_back(std::make_unique<dovtest::FakeTreeHost>(static_cast<dov::CTreeView&>(*v)));
      } else {
        auto host = std::make_unique<dovtest::FakeWindowHost>(*v, 1200, 400);
        host->SetDc(&dc_);
        h.windows.push_back(std::move(host));
      }
    }
  }
  // The panes still live here; their hosts go with the frame.
  void DestroyFrameWindow(dov::CFrameWnd* frame) override {
    hosts_.erase(frame);
    FakeMainFrameHost::DestroyFrameWindow(frame);
  }
  // What the window system does once the frame shows: size, focus, a full draw;
  // then the user picks the first few nodes of the tree.
  void ShowAndWalk() {
    for (auto& [frame, h] : hosts_) {
      for (auto& w : h.windows) {
        w->Resize(1200, 400);
        w->GiveFocus();
        w->Invalidate();
        w->Flush();
      }
      for (auto& t : h.trees) {
        std::vector<dov::TreeNode> nodes = t->VisibleNodes();
        for (size_t i = 0; i < nodes.size() && i < 4; ++i) {
          if (!t->Exists(nodes[i])) break;
          t->Select(nodes[i]);
          t->PressReturn();
        }
      }
      for (auto& w : h.windows) w->Flush();
    }
  }

 private:
  struct Hosts {
    std::vector<std::unique_ptr<dovtest::FakeTreeHost>> trees;
    std::vector<std::unique_ptr<dovtest::FakeWindowHost>> windows;
  };
  // The views draw in full into a device context that keeps nothing: rendering
  // into a test canvas cost more than the open itself.
  benchdata::NullDc dc_;
  std::map<dov::CFrameWnd*, Hosts> hosts_;
};

// Opens the input through the template picked from the started application, saves
// it, closes it, reopens the saved file and checks the second save.
inline int WholeOpen(const uint8_t* data, size_t size, const char* extension,
                     dov::CDocTemplate* dov::CDovApp::*splitTemplate) {
  World& w = World::Fresh();
  PaneHosts hosts;
  dov::SetMainFrameHostFactory([&](dov::CMainFrame*, const dov::Rect&) { return &hosts; });
  dov::theApp.SetCommandLine({});
  Check(dov::theApp.InitInstance(), "the program starts");
  dov::CDocTemplate* templ = dov::theApp.*splitTemplate;
  const std::string in = w.Path(std::string("in.") + extension), a = w.Path(std::string("a.") + extension),
                    b = w.Path(std::string("b.") + extension);
  w.Write(in, Bytes(data, size));

  dov::CDocument* doc = templ->OpenDocumentFile(in);
  if (!doc) {
    Check(w.prompter.shown > 0, "a refused file shows a message");
    Check(hosts.frames.empty() && templ->Documents().empty(), "a refused file leaves no window");
  } else {
    hosts.ShowAndWalk();
    Check(doc->OnSaveDocument(a), "an accepted file saves");
    const std::string saved = w.Read(a);
    templ->CloseAllDocuments();
    dov::CDocument* again = templ->OpenDocumentFile(a);
    Check(again != nullptr, "a saved file opens");
    hosts.ShowAndWalk();
    Check(again->OnSaveDocument(b), "a reopened file saves");
    CheckSame(saved, w.Read(b), "a saved file reads back unchanged");
  }
  dov::theApp.Shutdown();
  dov::SetMainFrameHostFactory(nullptr);
  return 0;
}

}  // namespace dovfuzz
