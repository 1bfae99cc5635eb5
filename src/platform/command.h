// Command targets: handlers and update handlers by command id, and the state an
// update handler sets for a menu item or toolbar button.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace dov {

// Enable and check state of one command, as update handlers set it.
class CCmdUI {
 public:
  explicit CCmdUI(int id) : id_(id) {}
  int Id() const { return id_; }
  void Enable(bool on = true) {
    enableSet_ = true;
    enabled_ = on;
  }
  void SetCheck(int check = 1) {
    checkSet_ = true;
    check_ = check;
  }
  bool EnableSet() const { return enableSet_; }
  bool CheckSet() const { return checkSet_; }
  bool Enabled() const { return enabled_; }
  int Check() const { return check_; }

 private:
  int id_;
  bool enableSet_ = false;
  bool checkSet_ = false;
  bool enabled_ = false;
  int check_ = 0;
};

// Base of everything a command can reach (views, documents, frames, the
// application). Handlers are registered by id, usually in the constructor.
class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // Runs the handler of id; true when this target has one. Classes that handle
  // commands without the table override this together with HandlesCommand.
  virtual bool OnCommand(int id);
  virtual bool HandlesCommand(int id) const;
  // Runs the update handler of id; true when there is one.
  virtual bool OnUpdateCommandUI(CCmdUI& ui);

 protected:
  void MapCommand(int id, std::function<void()> handler);
  // Ids first..last go to one handler that receives the id.
  void MapCommandRange(int first, int last, std::function<void(int)> handler);
  void MapUpdate(int id, std::function<void(CCmdUI&)> handler);
  void MapUpdateRange(int first, int last, std::function<void(CCmdUI&)> handler);

 private:
  struct Range {
    int last;
    std::function<void(int)> handler;
  };
  struct UpdateRange {
    int last;
    std::function<void(CCmdUI&)> handler;
  };
  std::map<int, std::function<void()>> handlers_;
  std::map<int, Range> ranges_;  // by first id
  std::map<int, std::function<void(CCmdUI&)>> updates_;
  std::map<int, UpdateRange> updateRanges_;
};

// A numbered menu entry ("&1 text") for the recent files and the window list; an
// "&" of the text shows as itself, not as a mnemonic.
std::string NumberedMenuText(int index, const std::string& text);

}  // namespace dov
