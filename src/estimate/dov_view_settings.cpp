// The estimate grid's commands of the settings dialogs, the labour-factor
// calculations, the cover sheet and the file choices: each runs its dialog and
// then, where the settings changed how rows compute, recalculates every item.
#include <algorithm>

#include "app/globals.h"
#include "app/status_panes.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "platform/app.h"
#include "platform/doctemplate.h"
#include "platform/frame.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/enzan_dialog.h"
#include "settings/file_choice_dialogs.h"
#include "settings/form_dialogs.h"
#include "settings/hyousi_dialog.h"
#include "settings/option_dialogs.h"
#include "settings/settings_common.h"
#include "settings/settings_messages.h"

namespace dov {

namespace {

constexpr int kFactorField = 21;  // 歩掛１
constexpr int kMiscField = 28;    // 雑材
constexpr int kOther1Field = 29;  // ｿﾉﾀ1
constexpr int kOther2Field = 30;  // ｿﾉﾀ2
constexpr int kMasterFileOpen = 32796;

}  // namespace

void CDovView::MapSettingsCommands() {
  MapCommand(32802, [this] { OnEnzan(); });
  MapCommand(32803, [this] { OnMarume(); });
  MapCommand(32804, [this] { OnFukukirisute(); });
  MapCommand(32805, [this] { OnFukugou(); });
  MapCommand(32857, [this] { OnRoumuMode(); });
  MapCommand(32858, [this] { OnFukugouMode(); });
  MapCommand(32837, [this] { OnBanRoumu(); });
  MapCommand(32839, [this] { OnSeigyoRoumu(); });
  MapCommand(32840, [this] { OnHaisenRoumu(); });
  MapCommand(32859, [this] { OnSyoumeiRoumu(); });
  MapCommand(32841, [this] { OnSonotaRoumuDelete(); });
  MapCommand(32774, [this] { OnHyousi(); });
  MapCommand(32809, [this] { OnHyousiForm(); });
  MapCommand(32810, [this] { OnHedder(); });
  MapCommand(32817, [this] { OnHyousiFile(); });
  MapCommand(32818, [this] { OnHeadderFile(); });
  MapCommand(32819, [this] { OnSetteiFile(); });
  MapCommand(32820, [this] { OnRoumuFile(); });
  MapCommand(32842, [this] { OnAdressFile(); });
  MapCommand(32843, [this] { OnBanFile(); });
  MapCommand(32844, [this] { OnSeigyoFile(); });
  MapCommand(32845, [this] { OnHaisenFile(); });
  MapCommand(32860, [this] { OnSyoumeiFile(); });
  MapCommand(32852, [this] { OnMasterChange(); });
  MapCommand(32854, [this] { OnHyousiChange(); });
}

// ---------------------------------------------------------------- shared steps

void CDovView::RecalcItemsForSettings() {
  Recalculator* calc = Calc();
  if (!calc) return;
  // Every item from the last to the first; each item's recalculation repeats
  // until its figures settle, so one run serves the commands that ask for two.
  calc->RecalcEveryItem();
}

void CDovView::RestoreCursorAfterSettings() {
  RestoreCursor1();
  LoadItemRows();
  RestoreCursor1();
  KeepCursorInItem();
  LoadRowBuffer();
}

void CDovView::RecalcDocumentForSettings(CDovDoc& doc) {
  CDovView* grid = GetDocument() == &doc ? this : nullptr;
  for (CView* v : doc.Views())
    if (!grid) grid = dynamic_cast<CDovView*>(v);
  if (!grid) return;
  grid->RecalcForSettings(false);
  grid->SetVScroll(doc.rowsInItem);
  grid->PlaceCaret();
}

void CDovView::RecalcForSettings(bool decode) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  SaveCursor1();
  StoreEdits();
  if (decode) doc->DecodeSettings();
  RecalcItemsForSettings();
  RestoreCursorAfterSettings();
  RedrawRows();
}

void CDovView::ShareSettingsFile(CDovDoc& from, CDovDoc::SettingsFile file, const std::string& pathBefore,
                                 bool everyEstimate) {
  CWinApp* app = CWinApp::Current();
  if (!app || (!everyEstimate && pathBefore.empty())) return;
  std::vector<CDovDoc*> others;
  for (CDocument* open : app->DocManager().Documents())
    if (auto* d = dynamic_cast<CDovDoc*>(open); d && d != &from) others.push_back(d);
  for (CDovDoc* d : others) {
    if (!everyEstimate && !SamePath(d->PathOf(file), pathBefore)) continue;
    if (d->TakeSettingsFileOf(from, file)) RecalcDocumentForSettings(*d);
  }
}

// Steps 3 to 6 of the rounding and code commands once their dialog closed; the
// settings file written goes to every other estimate that reads it.
void CDovView::AfterSettingsDialog(bool changed, CDovDoc* written, const std::string& pathBefore) {
  CDovDoc* doc = GetDocument();
  if (changed) RecalcForSettings(true);
  if (changed && written) ShareSettingsFile(*written, CDovDoc::SettingsFile::kSettings, pathBefore, false);
  if (doc) SetVScroll(doc->rowsInItem);
  ShowSettingsPanes(doc);
  PlaceCaret();
}

// ---------------------------------------------------------------- settings record

void CDovView::OnEnzan() {
  HideCaret();
  SaveCursor1();
  CDovDoc* written = SettingsDocument();
  const std::string pathBefore = written ? written->settingsPath : std::string();
  CEnzanDialog dlg;
  AfterSettingsDialog(dlg.DoModal() == IDOK, written, pathBefore);
}

void CDovView::OnMarume() {
  HideCaret();
  CDovDoc* written = SettingsDocument();
  const std::string pathBefore = written ? written->settingsPath : std::string();
  CmarumeDialog dlg;
  AfterSettingsDialog(dlg.DoModal() == IDOK, written, pathBefore);
}

void CDovView::OnFukukirisute() {
  HideCaret();
  CDovDoc* written = SettingsDocument();
  const std::string pathBefore = written ? written->settingsPath : std::string();
  CfukukirisuteDialog dlg;
  AfterSettingsDialog(dlg.DoModal() == IDOK, written, pathBefore);
}

CDovView::ModeSwitch CDovView::SwitchCalcMode() {
  CDovDoc* doc = GetDocument();
  HideCaret();
  const bool wasComposite = doc->CalcMode == 1;
  CDovDoc* written = SettingsDocument();
  const std::string pathBefore = written ? written->settingsPath : std::string();
  CfukugouDialog dlg;
  // The mode chosen is made (the settings file and image written) only once the
  // switch is confirmed: answered Cancel, every file and the estimate stay as
  // they were.
  dlg.WriteOnCommit();
  if (dlg.DoModal() != IDOK) return ModeSwitch::kDialogCancelled;
  if (MessageBox(settingsmsg::kCannotUndo, Buttons::kOkCancel, Icon::kWarning) != Answer::kOk || !dlg.Commit())
    return ModeSwitch::kNotConfirmed;
  SaveCursor1();
  StoreEdits();
  doc->DecodeSettings();
  Recalculator* calc = Calc();
  calc->state.rowsMissing = 0;
  const bool composite = doc->CalcMode == 1;
  if (!dlg.KeepRows && composite && !wasComposite) {
    MessageBox(settingsmsg::kToComposite, Buttons::kOk, Icon::kInformation);
    calc->RemoveGeneratedRows();
  } else if (!dlg.KeepRows && !composite && wasComposite) {
    MessageBox(settingsmsg::kToLabour, Buttons::kOk, Icon::kInformation);
    calc->RemoveGeneratedRows();
    calc->InsertTemplateRows();
  }
  RecalcItemsForSettings();
  RestoreCursorAfterSettings();
  // Every estimate that reads the file takes the mode written.
  if (written) ShareSettingsFile(*written, CDovDoc::SettingsFile::kSettings, pathBefore, false);
  return ModeSwitch::kSwitched;
}

void CDovView::OnFukugou() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  if (SwitchCalcMode() != ModeSwitch::kDialogCancelled) RedrawRows();
  ShowSettingsPanes(doc);
  PlaceCaret();
}

void CDovView::OnRoumuMode() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  if (doc->CalcMode == 0) {
    MessageBox(settingsmsg::kAlreadyLabour, Buttons::kOk, Icon::kInformation);
    return;
  }
  if (SwitchCalcMode() != ModeSwitch::kDialogCancelled) SetFieldGeometry();
  if (Recalculator* calc = Calc()) calc->WarnMissingCompositeRows();
  RedrawRows();
  ShowSettingsPanes(doc);
  PlaceCaret();
}

void CDovView::OnFukugouMode() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  if (doc->CalcMode != 0) {
    MessageBox(settingsmsg::kAlreadyComposite, Buttons::kOk, Icon::kInformation);
    return;
  }
  if (SwitchCalcMode() != ModeSwitch::kDialogCancelled) SetFieldGeometry();
  if (Recalculator* calc = Calc()) calc->WarnMissingCompositeRows();
  RedrawRows();
  ShowSettingsPanes(doc);
  PlaceCaret();
}

// ---------------------------------------------------------------- labour factors

void CDovView::CalcLabourFactor(int mode) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  SaveCursor1();
  CBanRoumuDialog dlg;
  dlg.BukakeMode = mode;
  const int result = dlg.DoModal();
  if (result == IDOK || result == IDCANCEL) return;
  if (dlg.BukakeSyusei == 0) MessageBox(settingsmsg::kFactorNotSent, Buttons::kOk, Icon::kWarning);
  // The line after the item's last row becomes a row of the item first.
  if (!EnsureRowExists()) return;
  const std::string factor = Format("%6.3f", dlg.BukakeSyusei).substr(0, 6);
  rowBuffer.resize(kRowLength, ' ');
  RowRecord::SetText(rowBuffer, kFactorField, factor);
  if (RowRecord::Number(rowBuffer, kMiscField) == 0) MessageBox(settingsmsg::kNoMiscRate, Buttons::kOk, Icon::kWarning);
  StoreRowBuffer();
  // The factor goes in with the calculation Enter gives it.
  RecalcItemAndHeadings();
  RestoreCursor1();
  SetFieldGeometry();
  RedrawRows();
}

void CDovView::OnBanRoumu() { CalcLabourFactor(1); }
void CDovView::OnSeigyoRoumu() { CalcLabourFactor(2); }
void CDovView::OnHaisenRoumu() { CalcLabourFactor(3); }
void CDovView::OnSyoumeiRoumu() { CalcLabourFactor(4); }

void CDovView::OnSonotaRoumuDelete() {
  CDovDoc* doc = GetDocument();
  Recalculator* calc = Calc();
  if (!doc || !calc) return;
  SaveCursor1();
  if (MessageBox(settingsmsg::kDeleteOtherRates, Buttons::kOkCancel, Icon::kWarning) != Answer::kOk) return;
  if (Host()) Host()->BeginWaitCursor();
  StoreEdits();
  for (int item = doc->itemCount; item >= 1; --item) {
    doc->currentItem = item;
    doc->LoadItemRows();
    for (int r = 1; r <= doc->rowsInItem; ++r) {
      doc->currentRow = r;
      LoadRowBuffer();
      rowBuffer.resize(kRowLength, ' ');
      RowRecord::BlankField(rowBuffer, kOther1Field);
      RowRecord::BlankField(rowBuffer, kOther2Field);
      RecalcRow();
      StoreRowBuffer();
    }
    calc->RecalcItem();
    doc->StoreItemRows();
  }
  RestoreCursorAfterSettings();
  SetFieldGeometry();
  RedrawRows();
  if (Host()) Host()->EndWaitCursor();
}

// ---------------------------------------------------------------- cover sheet and forms

void CDovView::OnHyousi() {
  RecalcItem();
  FormatTotalWithCommas();
  CHyousiDialog dlg;
  dlg.DoModal();
}

// The form editors write the file the estimate in front read its form from:
// every estimate that reads that file takes the form written.
void CDovView::OnHyousiForm() {
  CDovDoc* written = SettingsDocument();
  const std::string pathBefore = written ? written->coverFormPath : std::string();
  CFormDialog dlg;
  if (dlg.DoModal() == IDOK && written) ShareSettingsFile(*written, CDovDoc::SettingsFile::kCoverForm, pathBefore, false);
}

void CDovView::OnHedder() {
  CDovDoc* written = SettingsDocument();
  const std::string pathBefore = written ? written->headerFormPath : std::string();
  CHedderDialog dlg;
  if (dlg.DoModal() == IDOK && written) ShareSettingsFile(*written, CDovDoc::SettingsFile::kHeaderForm, pathBefore, false);
}

// ---------------------------------------------------------------- file choices
// (32856, the envelope layout's, is among the address commands.)

void CDovView::OnHyousiFile() {
  CHyousifileDialog dlg;
  dlg.DoModal();
}
void CDovView::OnHeadderFile() {
  CHeadderfileDialog dlg;
  dlg.DoModal();
}
void CDovView::OnSetteiFile() {
  // The choice loads the chosen file into the estimate in front at once (also
  // when ｷｬﾝｾﾙ follows 参照) and names it in the profile, so that every estimate
  // opened later computes with it. Every open estimate takes it too and is
  // recalculated at once, as after a change in the settings dialogs: the screen,
  // the status panes and a save agree, and no saved figure changes on its next open.
  CDovDoc* chosenFor = SettingsDocument();
  const std::string before = chosenFor ? chosenFor->settingsImage : std::string();
  const std::string beforePath = chosenFor ? chosenFor->settingsPath : std::string();
  CSetteiDialog dlg;
  dlg.DoModal();
  if (chosenFor && (chosenFor->settingsImage != before || chosenFor->settingsPath != beforePath)) {
    if (chosenFor->settingsImage != before) RecalcDocumentForSettings(*chosenFor);
    ShareSettingsFile(*chosenFor, CDovDoc::SettingsFile::kSettings, beforePath, true);
  }
  ShowSettingsPanes(GetDocument());
}
void CDovView::OnAdressFile() {
  CAdressFileDialog dlg;
  dlg.DoModal();
}
void CDovView::OnBanFile() {
  CBanFileDialog dlg;
  dlg.DoModal();
}
void CDovView::OnSeigyoFile() {
  CSeigyoFileDialog dlg;
  dlg.DoModal();
}
void CDovView::OnHaisenFile() {
  CHaisenFileDialog dlg;
  dlg.DoModal();
}
void CDovView::OnSyoumeiFile() {
  CSyoumeiFileDialog dlg;
  dlg.DoModal();
}

void CDovView::OnRoumuFile() {
  HideCaret();
  // As 設定ﾌｧｲﾙ選択: the list chosen is the one every open estimate computes with
  // from now on, as every estimate opened later does.
  CDovDoc* chosenFor = SettingsDocument();
  const std::string beforePath = chosenFor ? chosenFor->labourListPath : std::string();
  std::vector<std::string> before;
  for (int i = 0; chosenFor && i < labour_line::kMaxLines; ++i) before.push_back(chosenFor->labourLines[i]);
  CRoumufileDialog dlg;
  const bool ok = dlg.DoModal() == IDOK;
  bool changed = false;
  for (int i = 0; chosenFor && i < labour_line::kMaxLines; ++i) changed = changed || before[i] != chosenFor->labourLines[i];
  if (chosenFor && (ok || changed)) RecalcDocumentForSettings(*chosenFor);
  if (chosenFor && (changed || chosenFor->labourListPath != beforePath))
    ShareSettingsFile(*chosenFor, CDovDoc::SettingsFile::kLabourList, beforePath, true);
  ShowSettingsPanes(GetDocument());
  PlaceCaret();
}

void CDovView::OnMasterChange() {
  if (!ChooseMasterFile()) return;
  if (Host()) Host()->SendCommandToParent(kMasterFileOpen);
}

void CDovView::OnHyousiChange() {
  CHyousichangeDialog dlg;
  dlg.DoModal();
}

}  // namespace dov
