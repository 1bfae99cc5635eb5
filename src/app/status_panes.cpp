/*
 * Computes the texts of the three settings panes and writes them into the main status bar. TextsOf
 * takes the settings from whichever document kind it gets, StatusPanesFor turns a mode, a rounding
 * and a labour path into texts, and ShowSettingsPanes finds the active window's document and sets
 * each pane, writing blanks where a text is empty.
 */
#include "app/status_panes.h"

#include "app/frames.h"
#include "app/globals.h"
#include "estimate/dov_doc.h"
#include "master/mst_doc.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/message.h"
#include "res/resource.h"
#include "totals/total_doc.h"

namespace dov {

namespace {

const Message kModeComposite{"複合単価で積算"};
const Message kModeLabour{"労務費を計上して積算"};
const Message kRounding1{"複合単価を補償用に設定"};
const Message kRounding2{"複合単価を切捨てに設定"};
const Message kRounding3{"複合単価を四捨五入に設定"};
const Message kLabourFile{"複合単価労務費は %1 を使用"};

StatusPaneTexts TextsOf(const CDocument* doc) {
  // Any other document, or null, gives three empty texts and so three blank panes.
  if (const auto* d = dynamic_cast<const CDovDoc*>(doc)) return StatusPanesFor(*d);
  if (const auto* t = dynamic_cast<const CTotalDoc*>(doc))
    return StatusPanesFor(t->CalcMode, t->CompositeRounding, t->labourListPath);
  if (const auto* m = dynamic_cast<const MstDoc*>(doc)) {
    // The master names its labour-rate list by the file name alone.
    StatusPaneTexts texts = StatusPanesFor(m->CalcMode, m->CompositeRounding, m->LabourPath);
    // This replaces the formatted text, so the master shows the bare file name even in labour
    // mode.
    texts.labour = FileNameOf(m->LabourPath);
    return texts;
  }
  return {};
}

}  // namespace

StatusPaneTexts StatusPanesFor(int calcMode, int compositeRounding, std::string_view labourPath) {
  StatusPaneTexts t;
  // Any mode but 1 is labour mode, where rounding and labour stay empty. Example: mode 1, rounding
  // 2 and path dir/roumu.dat give the composite text, the truncation text and a labour text naming
  // roumu.dat.
  if (calcMode != 1) {
    t.mode = kModeLabour;
    return t;
  }
  t.mode = kModeComposite;
  switch (compositeRounding) {
    case 1: t.rounding = kRounding1; break;
    case 2: t.rounding = kRounding2; break;
    case 3: t.rounding = kRounding3; break;
    default: break;
  }
  t.labour = FormatMessage(kLabourFile, {std::string(FileNameOf(labourPath))});
  return t;
}

StatusPaneTexts StatusPanesFor(const CDovDoc& doc) {
  return StatusPanesFor(doc.CalcMode, doc.CompositeRounding, doc.labourListPath);
}

void ShowSettingsPanes(const CDocument* own) {
  if (!MainStatusBar) return;
  const CDocument* doc = own;
  // With a main window, the active window decides even when own is given; own is used only without
  // one.
  if (MainFrameWnd) {
    const CFrameWnd* active = MainFrameWnd->MDIGetActive();
    doc = active ? active->GetActiveDocument() : nullptr;
  } else if (!own) {
    return;
  }
  const StatusPaneTexts t = TextsOf(doc);
  const std::string fullBlank = Cp("　");
  const std::pair<int, const std::string*> panes[] = {
      {ID_INDICATOR_ROUMUFILE, &t.labour}, {ID_INDICATOR_CALCMODE, &t.mode}, {ID_INDICATOR_ROUNDING, &t.rounding}};
  for (const auto& [id, text] : panes) {
    const int index = MainStatusBar->CommandToIndex(id);
    // A pane this bar does not have is skipped.
    if (index < 0) continue;
    if (!text->empty()) {
      MainStatusBar->SetPaneText(index, *text);
      continue;
    }
    // A blank pane keeps its width.
    std::string blank;
    // Example: a pane of width 4 is set to four full-width blanks.
    for (int i = 0; i < MainStatusBar->Indicators()[static_cast<size_t>(index)].width; ++i) blank += fullBlank;
    MainStatusBar->SetPaneText(index, blank);
  }
}

}  // namespace dov
