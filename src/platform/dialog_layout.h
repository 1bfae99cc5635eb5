// Dialog templates built in code: the system's dialogs all use the Gothic face,
// and their texts are written in UTF-8 and converted once to CP932.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/message.h"

namespace dov::dlg {

// A template of the given id, CP932 caption, font size and size in dialog units.
inline DialogTemplate GothicTemplate(int id, std::string caption, int fontPoints, int cx, int cy,
                                     std::vector<DialogControl> controls = {}) {
  DialogTemplate t;
  t.resourceId = id;
  t.caption = std::move(caption);
  t.fontFace = Cp("ＭＳ ゴシック");
  t.fontPoints = fontPoints;
  t.cx = cx;
  t.cy = cy;
  t.controls = std::move(controls);
  return t;
}

// The 9-point template with a UTF-8 caption.
inline DialogTemplate Make(int id, std::string_view caption, int cx, int cy, std::vector<DialogControl> controls) {
  return GothicTemplate(id, Cp(caption), 9, cx, cy, std::move(controls));
}

inline DialogControl Ctl(int id, ControlKind kind, std::string_view utf8, DluRect r, uint32_t style = 0) {
  return {id, kind, Cp(utf8), r, style};
}

inline DialogControl Label(std::string_view utf8, DluRect r) { return Ctl(IDC_STATIC, ControlKind::kStatic, utf8, r); }

}  // namespace dov::dlg
