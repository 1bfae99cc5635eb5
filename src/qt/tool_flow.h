// The buttons of a toolbar laid out in rows that wrap where the bar ends (columns
// when the bar stands on a side), so that a narrow window shows every command
// instead of hiding some behind the bar's overflow menu. Buttons stay in their
// groups: a group moves to the next row whole unless it is wider than the bar.
#pragma once

#include <QWidget>
#include <vector>

class QToolButton;

namespace dov::qt {

class ToolFlow : public QWidget {
  Q_OBJECT

 public:
  explicit ToolFlow(QWidget* parent = nullptr);

  // Appends a button to the current group; the flow owns it.
  void AddButton(QToolButton* button);
  // Starts a new group (a separator shows between groups on one row).
  void AddGroupBreak();
  void SetOrientation(Qt::Orientation o);
  const std::vector<QToolButton*>& Buttons() const { return buttons_; }
  // Rows (columns when vertical) the buttons take at the current size.
  int Lines() const { return lines_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // Lays the buttons out along `extent` pixels of the main axis: their rectangles
  // (when `apply`), the separators, and the lines used.
  int Arrange(int extent, bool apply);
  int GroupLength(size_t group) const;
  int ButtonLength(const QToolButton* b) const;
  int LineThickness() const;

  Qt::Orientation orientation_ = Qt::Horizontal;
  std::vector<QToolButton*> buttons_;
  std::vector<size_t> groupStarts_{0};
  std::vector<QRect> separators_;
  int lines_ = 1;
};

}  // namespace dov::qt
