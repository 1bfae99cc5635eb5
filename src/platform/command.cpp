/*
 * Routes command ids and update requests of a CCmdTarget through four maps. A lookup tries the
 * exact-id map first and falls back to the range maps, which are keyed by each range's first id.
 * Registering again under the same id, or the same first id for a range, replaces the earlier
 * handler. The file also builds numbered menu entries.
 */
#include "platform/command.h"

namespace dov {

namespace {
// Finds the range holding id. upper_bound gives the first range that starts after id, and stepping
// back gives the last range starting at or before it. For example, with ranges 10..19 and 30..39,
// id 25 steps back to 10, fails 25 <= 19 and yields end().
template <typename Map>
auto FindRange(Map& ranges, int id) -> decltype(ranges.begin()) {
  auto it = ranges.upper_bound(id);
  if (it == ranges.begin()) return ranges.end();
  --it;
  return id <= it->second.last ? it : ranges.end();
}
}  // namespace

bool CCmdTarget::OnCommand(int id) {
  if (auto it = handlers_.find(id); it != handlers_.end()) {
    auto handler = it->second;  // the handler may change the table
    handler();
    return true;
  }
  if (auto it = FindRange(ranges_, id); it != ranges_.end()) {
    // The handler is copied before the call for the same reason as the single-id handler above.
    auto handler = it->second.handler;
    handler(id);
    return true;
  }
  return false;
}

bool CCmdTarget::HandlesCommand(int id) const {
  return handlers_.count(id) != 0 || FindRange(ranges_, id) != ranges_.end();
}

bool CCmdTarget::OnUpdateCommandUI(CCmdUI& ui) {
  if (auto it = updates_.find(ui.Id()); it != updates_.end()) {
    it->second(ui);
    return true;
  }
  if (auto it = FindRange(updateRanges_, ui.Id()); it != updateRanges_.end()) {
    it->second.handler(ui);
    return true;
  }
  return false;
}

void CCmdTarget::MapCommand(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }

void CCmdTarget::MapCommandRange(int first, int last, std::function<void(int)> handler) {
  ranges_[first] = Range{last, std::move(handler)};
}

void CCmdTarget::MapUpdate(int id, std::function<void(CCmdUI&)> handler) { updates_[id] = std::move(handler); }

void CCmdTarget::MapUpdateRange(int first, int last, std::function<void(CCmdUI&)> handler) {
  updateRanges_[first] = UpdateRange{last, std::move(handler)};
}

std::string NumberedMenuText(int index, const std::string& text) {
  // Shows the index plus one, so index 0 gives "&1 ". Each "&" of the text is doubled: "A&B"
  // becomes "&1 A&&B".
  std::string entry = "&" + std::to_string(index + 1) + " ";
  for (char c : text) {
    if (c == '&') entry += '&';
    entry += c;
  }
  return entry;
}

}  // namespace dov
