/*
 * Lays owned tool buttons out in lines that wrap along the bar's main axis. AddButton and
 * AddGroupBreak build buttons_ and groupStarts_. On each resize, Arrange places every button,
 * records separator rectangles and returns how many lines it used, which resizeEvent keeps in
 * lines_ so that sizeHint can report the bar's thickness. paintEvent then draws the recorded
 * separators. Every line has the same thickness, the largest cross size of any button.
 */
#include "qt/tool_flow.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>

namespace dov::qt {

namespace {

// Along is the size on the main axis (width when horizontal), Across the size on the other axis.
int Along(Qt::Orientation o, QSize s) { return o == Qt::Horizontal ? s.width() : s.height(); }
int Across(Qt::Orientation o, QSize s) { return o == Qt::Horizontal ? s.height() : s.width(); }

// The size a button takes: its hint within its own limits.
QSize ButtonSize(const QToolButton* b) { return b->sizeHint().expandedTo(b->minimumSize()).boundedTo(b->maximumSize()); }

}  // namespace

ToolFlow::ToolFlow(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// setParent hides a widget, so show is needed; updateGeometry only asks for new hints, and the
// buttons get their places at the next resize.
void ToolFlow::AddButton(QToolButton* button) {
  button->setParent(this);
  buttons_.push_back(button);
  button->show();
  updateGeometry();
}

void ToolFlow::AddGroupBreak() {
  // groupStarts_ always holds at least the leading 0, so back() is valid; an empty current group
  // gets no second start, e.g. three buttons then two breaks give {0, 3}, not {0, 3, 3}.
  if (groupStarts_.back() != buttons_.size()) groupStarts_.push_back(buttons_.size());
}

void ToolFlow::SetOrientation(Qt::Orientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  // The count Arrange returns below is not stored; only resizeEvent changes lines_ from here on.
  lines_ = 1;
  updateGeometry();
  Arrange(Along(orientation_, size()), true);
}

int ToolFlow::ButtonLength(const QToolButton* b) const { return Along(orientation_, ButtonSize(b)); }

int ToolFlow::LineThickness() const {
  int thick = 0;
  for (const QToolButton* b : buttons_) thick = std::max(thick, Across(orientation_, ButtonSize(b)));
  return thick;
}

int ToolFlow::GroupLength(size_t group) const {
  // A group ends where the next one starts, or at the last button for the final group.
  const size_t end = group + 1 < groupStarts_.size() ? groupStarts_[group + 1] : buttons_.size();
  int length = 0;
  for (size_t i = groupStarts_[group]; i < end; ++i) length += ButtonLength(buttons_[i]);
  return length;
}

int ToolFlow::Arrange(int extent, bool apply) {
  // The style's separator extent serves both as the space between groups and as the length of each
  // separator rectangle.
  const int gap = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, this);
  const int thick = LineThickness();
  const auto rect = [this, thick](int pos, int line, int length) {
    return orientation_ == Qt::Horizontal ? QRect(pos, line * thick, length, thick)
                                          : QRect(line * thick, pos, thick, length);
  };
  if (apply) separators_.clear();
  int pos = 0, line = 0;
  for (size_t g = 0; g < groupStarts_.size(); ++g) {
    const size_t end = g + 1 < groupStarts_.size() ? groupStarts_[g + 1] : buttons_.size();
    // A later group that does not fit after the gap starts a new line at 0 with no separator, e.g.
    // extent 100, gap 6, pos 60, group 40: 60 + 6 + 40 = 106 > 100, so it wraps.
    if (pos > 0 && pos + gap + GroupLength(g) > extent) {
      ++line;
      pos = 0;
    } else if (pos > 0) {
      if (apply) separators_.push_back(rect(pos, line, gap));
      pos += gap;
    }
    for (size_t i = groupStarts_[g]; i < end; ++i) {
      const int length = ButtonLength(buttons_[i]);
      // A group wider than the whole bar wraps inside.
      if (pos > 0 && pos + length > extent) {
        ++line;
        pos = 0;
      }
      if (apply) buttons_[i]->setGeometry(rect(pos, line, length));
      pos += length;
    }
  }
  // Lines are counted from 0, so even an empty bar reports one.
  return line + 1;
}

QSize ToolFlow::sizeHint() const {
  // One line as long as all the buttons; as many lines as the current length needs.
  const int gap = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, this);
  int length = 0;
  // The gap is counted only between groups, e.g. groups of 50 and 30 with gap 6 give 86.
  for (size_t g = 0; g < groupStarts_.size(); ++g) length += GroupLength(g) + (g > 0 ? gap : 0);
  const int across = LineThickness() * lines_;
  return orientation_ == Qt::Horizontal ? QSize(length, across) : QSize(across, length);
}

QSize ToolFlow::minimumSizeHint() const {
  int longest = 0;
  // The bar may shrink until its longest button alone fills a line, at one line's thickness.
  for (const QToolButton* b : buttons_) longest = std::max(longest, ButtonLength(b));
  const int across = LineThickness();
  return orientation_ == Qt::Horizontal ? QSize(longest, across) : QSize(across, longest);
}

void ToolFlow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int lines = Arrange(Along(orientation_, e->size()), true);
  if (lines != lines_) {
    // The bar grows or shrinks across to hold the lines.
    lines_ = lines;
    updateGeometry();
  }
  // Repaints so the newly recorded separators are drawn.
  update();
}

void ToolFlow::paintEvent(QPaintEvent*) {
  if (separators_.empty()) return;
  QPainter p(this);
  QStyleOption opt;
  opt.initFrom(this);
  // The flag tells the style which way the bar runs, so it draws the separator across it.
  if (orientation_ == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  for (const QRect& r : separators_) {
    opt.rect = r;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &opt, &p, this);
  }
}

}  // namespace dov::qt
