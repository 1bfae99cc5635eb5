// The program-wide globals built before start-up.
#pragma once

#include <string>
#include <vector>

namespace dov {

class CMainFrame;
class CStatusBar;

struct DovAppGlobals {
  DovAppGlobals();
  // Takes the two clipboards (kRowClipboardSize entries each).
  DovAppGlobals(std::vector<std::string> dovClipboard, std::vector<std::string> mstClipboard);
  // Rows copied or imported in estimate and master views, consumed by Paste.
  std::vector<std::string> DovRowClipboard;
  std::vector<std::string> MstRowClipboard;
  // The field copied or cut last in any grid (estimate, master, totals), pasted
  // by 貼り付け in any grid unless another program changed the desktop's
  // clipboard since: its characters as the field held them (30, blanks after),
  // and whether it was a number field.
  struct CopiedField {
    std::string text = std::string(30, ' ');
    bool number = false;
  } FieldClipboard;
  // The find dialog's notification number ("commdlg_FindReplace").
  unsigned int FindReplaceMessage = 0;
  // The profile name of the toolbar layout.
  std::string MainFrameBarState = "MainFrameBarState";
  // Working string of the row-range conversion commands.
  std::string ConversionScratch;
};
extern DovAppGlobals AppGlobals;

constexpr int kRowClipboardSize = 30000;

// The main window and its status bar, set by the main frame's constructor.
extern CMainFrame* MainFrameWnd;
extern CStatusBar* MainStatusBar;

}  // namespace dov
