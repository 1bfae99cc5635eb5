#include "estimate/grid/grid_fakes.h"

#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dovtest {

std::string& CanvasDc::LineRef(int l) { return lines_[l]; }

void CanvasDc::TextOut(int x, int y, std::string_view text) {
  const int col = x / kCellWidth;
  std::string& line = LineRef(y / kLinePitch);
  if (line.size() < static_cast<size_t>(col) + text.size()) line.resize(static_cast<size_t>(col) + text.size(), ' ');
  line.replace(static_cast<size_t>(col), text.size(), text);
}

void CanvasDc::FillRect(const dov::Rect& r, dov::Color) {
  // Clears the cells whose top-left corner lies in the rectangle.
  for (auto& [l, line] : lines_) {
    const int y = l * kLinePitch;
    if (y < r.top || y >= r.bottom) continue;
    for (size_t c = 0; c < line.size(); ++c) {
      const int x = static_cast<int>(c) * kCellWidth;
      if (x >= r.left && x < r.right) line[c] = ' ';
    }
  }
}

std::string CanvasDc::Line(int l) const {
  auto it = lines_.find(l);
  if (it == lines_.end()) return {};
  std::string s = it->second;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string CanvasDc::At(int l, int col, int n) const {
  auto it = lines_.find(l);
  std::string s = it == lines_.end() ? std::string() : it->second;
  s.resize(static_cast<size_t>(col + n), ' ');
  return s.substr(static_cast<size_t>(col), static_cast<size_t>(n));
}

void CanvasDc::MoveLines(int firstLine, int lastLine, int delta) {
  std::map<int, std::string> moved;
  for (int l = firstLine; l <= lastLine; ++l) moved[l + delta] = lines_.count(l) ? lines_[l] : std::string();
  for (auto& [l, s] : moved) lines_[l] = s;
}

void FakeHost::RedrawNow() {
  if (view_) view_->OnDraw(dc);
}

void FakeHost::ScrollPixels(const dov::Rect& rect, int dy) {
  dc.MoveLines(rect.top / CanvasDc::kLinePitch, rect.bottom / CanvasDc::kLinePitch - 1, dy / CanvasDc::kLinePitch);
}

TestGridDoc::TestGridDoc(int n) {
  for (int r = 1; r <= n; ++r) rows.push_back(MakeRow(1, r));
  rowsInItem = n;
  slotsInUse = n;
}

std::string TestGridDoc::MakeRow(int item, int row, std::string_view name) {
  std::string s = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(s, item);
  dov::RowRecord::SetRowNo(s, row);
  dov::RowRecord::SetRight(s, 27, "1.0");
  if (!name.empty()) dov::RowRecord::SetText(s, 5, name);
  return s;
}

std::string TestGridDoc::Row(int n) {
  if (n < 1 || n > static_cast<int>(rows.size())) return dov::RowRecord::Blank();
  return rows[static_cast<size_t>(n - 1)];
}

void TestGridDoc::PutRow(int n, const std::string& text) {
  if (n < 1) return;
  if (static_cast<int>(rows.size()) < n) rows.resize(static_cast<size_t>(n), dov::RowRecord::Blank());
  rows[static_cast<size_t>(n - 1)] = text;
  ++puts;
}

bool TestGridDoc::AllocRowSlot() {
  if (slotsInUse >= slotLimit) {
    dov::MessageBox(dov::Cp("データ数が最大値を超えました。これ以上は入力できません。"));
    return false;
  }
  ++slotsInUse;
  return true;
}

}  // namespace dovtest
