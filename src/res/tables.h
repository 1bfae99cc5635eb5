// Menus, toolbars, the accelerator table and the string resources as data.
// Captions are written in UTF-8 here and handed out as CP932.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/accel.h"
#include "platform/dc.h"

namespace dov {

struct MenuItem {
  const char* utf8;  // caption; nullptr: a separator
  int id;            // command id; 0 for a popup
  std::vector<MenuItem> items;  // the popup's entries

  bool IsSeparator() const { return utf8 == nullptr; }
  bool IsPopup() const { return utf8 != nullptr && id == 0; }
  std::string Caption() const;  // CP932
};

struct Menu {
  int id;
  std::vector<MenuItem> items;  // the menu bar
};

// Menus 128, 129, 130 and 141; nullptr for an id without a menu here.
const Menu* FindMenu(int id);
// Every command id of a menu, popups flattened, in order.
std::vector<int> MenuCommands(const Menu& menu);

struct ToolButton {
  int id;            // 0: a separator
  const char* utf8;  // the face (editing toolbar) or tool tip (standard toolbar)
  Color color;       // colour of the face's text
  std::string Caption() const;
};

struct ToolBar {
  int id;
  int buttonWidth, buttonHeight;
  bool textFaces;  // buttons show their words
  std::vector<ToolButton> buttons;
};

// Toolbars 128 (standard) and 166 (editing); nullptr otherwise.
const ToolBar* FindToolBar(int id);

// Accelerator table 128.
std::span<const Accelerator> MainAccelerators();

// A string resource (CP932); "" when there is none.
std::string LoadString(int id);

// The status bar's nine indicators with their widths in full-width blanks.
struct IndicatorSpec {
  int id;
  int width;
};
std::span<const IndicatorSpec> MainIndicators();

}  // namespace dov
