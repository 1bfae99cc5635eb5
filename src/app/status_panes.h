// The settings panes of the main window's status bar: the labour-rate list
// (59146), the calculation mode (59144) and the composite rounding (59145). They
// show the settings of the active window's document, whichever window drew last
// or changed its settings.
#pragma once

#include <string>
#include <string_view>

namespace dov {

class CDocument;
class CDovDoc;

// The texts of the three panes; an empty text leaves its pane blank.
struct StatusPaneTexts {
  std::string mode;      // pane 59144
  std::string rounding;  // pane 59145
  std::string labour;    // pane 59146
};
// An estimate's (and a totals document's) texts: mode, rounding, and in composite
// mode the labour-rate list's file name.
StatusPaneTexts StatusPanesFor(int calcMode, int compositeRounding, std::string_view labourPath);
StatusPaneTexts StatusPanesFor(const CDovDoc& doc);

// Writes the panes of the active window's document, blank when no window is
// open; without a main window (a view alone), those of `own`.
void ShowSettingsPanes(const CDocument* own = nullptr);

}  // namespace dov
