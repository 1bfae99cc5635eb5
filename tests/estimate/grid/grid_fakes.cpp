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

namespace {
struct Screen {
  int x, xEnd, line;
  bool visible, skip;
  int sep;
};
// Fields 1-34: screen columns, grid line, shown, caret skip, separator width.
const Screen kScreen[35] = {
    {0, 0, 0, false, false, 0},     {1, 4, 0, true, false, 0},      {1, 4, 1, true, false, 0},
    {6, 9, 0, true, false, 0},      {6, 9, 1, true, true, 0},       {11, 40, 0, true, false, 0},
    {11, 40, 1, true, false, 0},    {44, 51, 0, true, false, 2},    {44, 51, 1, true, false, 2},
    {55, 62, 0, true, true, 2},     {55, 62, 1, true, true, 2},     {64, 65, 0, true, false, 0},
    {64, 65, 1, true, false, 0},    {70, 79, 0, true, false, 3},    {70, 79, 1, true, false, 3},
    {84, 93, 0, true, true, 3},     {84, 93, 1, true, true, 3},     {98, 109, 0, true, true, 3},
    {98, 109, 1, true, true, 3},    {111, 140, 0, true, false, 0},  {111, 140, 1, true, false, 0},
    {142, 147, 0, true, false, 0},  {142, 147, 1, true, false, 0},  {149, 152, 0, true, false, 0},
    {149, 152, 1, true, false, 0},  {0, 0, 0, false, false, 0},     {0, 0, 1, false, false, 0},
    {154, 158, 0, true, false, 0},  {154, 158, 1, true, false, 0},  {160, 163, 0, true, false, 0},
    {160, 163, 1, true, false, 0},  {165, 170, 0, true, false, 0},  {165, 170, 1, true, true, 0},
    {172, 175, 0, true, false, 0},  {172, 175, 1, true, false, 0},
};
}  // namespace

TestFieldTable::TestFieldTable() : entries_(106) {
  for (int f = 1; f <= 104; ++f) {
    dov::FieldSlice s = dov::RowRecord::Slice(f);
    dov::GridFieldEntry e;
    e.width = s.width;
    e.offset = s.offset;
    e.text = s.text;
    if (f <= 34) {
      const Screen& sc = kScreen[f];
      e.x = sc.x;
      e.xEnd = sc.xEnd;
      e.gridLine = sc.line;
      e.visible = sc.visible;
      e.caretSkip = sc.skip;
      e.separatorWidth = sc.sep;
    } else {
      e.gridLine = (f - 35) % 2;
    }
    entries_[static_cast<size_t>(f)] = e;
  }
  title_ = dov::Cp(
      "項目ＮＯ記号    　　品　　　　　　　　　名        規　　　　　　　　　格    拾出数量拾出数量積算数量積算数量単位"
      "単　　　価単　　　価複合単価  複合単価  金　　　　額金　　　　額    備　　　　　　　　　考        備　　　　　"
      "　　　　考    歩掛１歩掛２付属            補給 雑材 ｿﾉﾀ1ｿﾉﾀ2掛率      　分類ＮＯ");
}

dov::GridFieldEntry TestFieldTable::Entry(int field) const {
  if (field < 1 || field > 105) return {};
  return entries_[static_cast<size_t>(field)];
}

void TestFieldTable::SetVisible(int field, bool visible) {
  if (field >= 1 && field <= 104) entries_[static_cast<size_t>(field)].visible = visible;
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
