// Whole items: the passes repeated until the figures settle (or alternate),
// the item checks of labour-cost mode, the whole document with its offer to
// generate missing rows, and the warnings.
#include "calc/recalculator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/calc_messages.h"
#include "calc/recalc_rules.h"
#include "platform/prompt.h"

namespace dov {

using namespace recalc;

namespace {

constexpr int kMaxPasses = 6;

}  // namespace

void Recalculator::RecalcItemPass() {
  state.ClearFlagsAndCounts();
  if (doc_.CurrentItem() == 1) doc_.GrandTotal().clear();
  const int savedRow = doc_.CurrentRow();
  const bool labourMode = !settings_.Composite();
  using C = EnzanClass;
  // The section check: a section is what a calculation row covers, the rows up to
  // and including a row of a total class, where the calculators restart.
  // Generation uses the same rule and the same needs.
  static constexpr EnzanClass kChecked[7] = {C::AccessoryCalc1, C::AccessoryCalc2, C::AccessoryCalc3,
                                             C::AccessoryCalc4, C::MiscMaterial,   C::Labour1,
                                             C::Labour2};
  bool need[7]{}, have[7]{}, missing = false;
  auto closeSection = [&]() {
    for (int k = 0; k < 7; ++k) {
      if (need[k] && !have[k]) missing = true;
      need[k] = have[k] = false;
    }
  };
  // The counts read only classes, rates and factors: while none of them changed
  // since the last pass counted, its counts stand.
  const bool countAgain = !incremental || !countsKept_ || countsAt_ != countChanges_;
  const uint64_t countsFrom = countChanges_;
  bool skipped = false;
  // Rows change during the passes only through Store, which keeps the parsed
  // rows current; Prepare had them compared with the document once.
  for (int r = 1; r <= doc_.RowsInItem(); ++r) {
    const RowInfo& info = Info(r);
    const ClassMask m = info.mask;
    if (labourMode && countAgain) {
      if (Has(m, C::SaimokuTotal)) ++state.countSaimokuTotal;
      if (Has(m, C::Subtotal)) ++state.countSubtotal;
      if (Has(m, C::MiddleTotal) || Has(m, C::HyousiTotal)) ++state.countUpperTotal;
      for (int i = 1; i <= 4; ++i) {
        if (Has(m, AccessoryCalc(i))) ++state.countAccessory[i - 1];
        if (Has(m, AccessoryBase(i)) && info.accessory > 0) state.needAccessory[i - 1] = need[i - 1] = true;
      }
      if (Has(m, C::MiscMaterial)) ++state.countMisc;
      if (Has(m, C::Labour1)) ++state.countLabour1;
      if (Has(m, C::Labour2)) ++state.countLabour2;
      if (info.misc > 0) state.needMisc = need[4] = true;
      if (!info.alwaysComposite) {
        if (info.factor[0] > 0) state.needLabour1 = need[5] = true;
        if (info.factor[1] > 0) state.needLabour2 = need[6] = true;
      }
      for (int k = 0; k < 7; ++k)
        if (Has(m, kChecked[k])) have[k] = true;
      if (m & kTotalClasses) closeSection();
    }
    // A row without calculators is computed from itself alone; once its own
    // computation changed nothing of its inputs (no forced flag, no dialog) and
    // showed no message, it is computed again only when its text changes.
    // (Nothing reads the current row of a row passed over: the next row
    // computed sets it, the end of the pass restores it.)
    if (incremental && (m & kCalculatorClasses) == 0 && info.fixpoint) {
      if (!skipped) doc_.SetRecalcNeeded(1);
      skipped = true;
      continue;
    }
    doc_.SetCurrentRow(r);
    const int messages = messagesShown_;
    forced_ = false;
    RecalcRowAt(r);
    if ((m & kCalculatorClasses) == 0 && !forced_ && messages == messagesShown_) {
      Info(r);  // current now: parsed again if the row was written
      RowInfo& done = info_[static_cast<size_t>(r)];
      if (!done.recorded) Record(r);
      if (done.recorded) {
        done.fixpoint = true;
        if (done.materialTotal[0] != lastMaterialTotal_[0] || done.materialTotal[1] != lastMaterialTotal_[1] ||
            std::signbit(done.materialTotal[0]) != std::signbit(lastMaterialTotal_[0]) ||
            std::signbit(done.materialTotal[1]) != std::signbit(lastMaterialTotal_[1]))
          done.inputs = ++clock_;
        done.materialTotal[0] = lastMaterialTotal_[0];
        done.materialTotal[1] = lastMaterialTotal_[1];
      }
    }
  }
  if (labourMode) {
    if (countAgain) {
      closeSection();
      counts_ = state;
      countsMissing_ = missing;
      countsKept_ = countChanges_ == countsFrom;  // nothing counted changed meanwhile
      countsAt_ = countChanges_;
    } else {
      const int rowsMissing = state.rowsMissing;
      state = counts_;
      state.rowsMissing = rowsMissing;
      missing = countsMissing_;
    }
    if ((state.countSaimokuTotal > 1 || state.countSubtotal > 1) && state.countUpperTotal < 1)
      Say(calcmsg::kSeveralSubtotals, 0);
    if (missing) state.rowsMissing = 1;
  }
  doc_.SetCurrentRow(std::min(std::max(savedRow, 1), doc_.RowsInItem()));
}

void Recalculator::RecalcItem() {
  Step step(*this);
  ++itemDepth_;
  RecalcItemPasses();
  --itemDepth_;
}

int Recalculator::ItemFiguresOverQuietly() {
  const bool wasQuiet = quiet;
  const ItemCheckState checks = state;
  quiet = true;
  RecalcItem();
  state = checks;
  quiet = wasQuiet;
  return lastPassOver_;
}

void Recalculator::RecalcItemPasses() {
  Prepare();
  shown_.clear();
  countsKept_ = false;
  // The rows the previous pass changed, with their texts from before it; valid
  // while that pass changed only rows with calculators and moved none.
  std::vector<std::pair<int, std::string>> lastChanged;
  bool lastValid = false;
  std::vector<size_t> changedNow;
  std::string grandBefore;
  for (pass_ = 0; pass_ < kMaxPasses; ++pass_) {
    changed_ = false;
    grandBefore = doc_.GrandTotal();
    shownThisPass_.clear();
    touched_.Clear();
    const int rows = doc_.RowsInItem();
    const int overBefore = calculatedOver_;
    RecalcItemPass();
    // Calculation rows are computed in every pass, and each figure of theirs that
    // does not fit says so: the last pass counts those of the settled item.
    lastPassOver_ = calculatedOver_ - overBefore;
    const bool plain = !changed_ && doc_.RowsInItem() == rows;  // no row without calculators changed, none moved
    if (!plain) changed_ = true;
    changedNow.clear();
    for (size_t k = 0; k < touched_.count; ++k) {
      const auto& t = touched_.rows[k];
      if (t.first > doc_.RowsInItem() || doc_.Row(t.first) != t.second) {
        changed_ = true;
        changedNow.push_back(k);
      }
    }
    shown_.insert(shownThisPass_.begin(), shownThisPass_.end());
    lastPasses = pass_ + 1;
    if (!changed_) break;
    // Figures that flip between two values never settle (a 雑材 row rounding an
    // item total that its own expense and tax rows below carry past the next
    // multiple). Once a pass has only undone what the pass before did, the passes
    // alternate between two states, and the state the last allowed pass would
    // leave is known: stop there rather than run the passes.
    if (incremental && plain && lastValid && UndoesLastPass(lastChanged, changedNow)) {
      // The last allowed pass leaves this state, or the one before it: this
      // pass's changes undone (its rows and the grand total as it found them).
      if ((kMaxPasses - 1 - pass_) % 2 != 0) {
        for (size_t k : changedNow) {
          const std::string before = touched_.rows[k].second;
          Store(touched_.rows[k].first, before);
        }
        doc_.GrandTotal() = grandBefore;
      }
      break;
    }
    lastValid = plain;
    lastChanged.resize(plain ? changedNow.size() : 0);
    for (size_t k = 0; k < lastChanged.size(); ++k) {
      lastChanged[k].first = touched_.rows[changedNow[k]].first;
      lastChanged[k].second = touched_.rows[changedNow[k]].second;
    }
  }
  pass_ = 0;
  shown_.clear();
}

bool Recalculator::UndoesLastPass(const std::vector<std::pair<int, std::string>>& lastChanged,
                                  const std::vector<size_t>& changedNow) const {
  // Every row the last pass changed is back as it was before it...
  for (const auto& [n, before] : lastChanged)
    if (doc_.Row(n) != before) return false;
  // ...and this pass changed no other row.
  for (size_t k : changedNow) {
    const int n = touched_.rows[k].first;
    if (std::none_of(lastChanged.begin(), lastChanged.end(), [n](const auto& c) { return c.first == n; }))
      return false;
  }
  return true;
}

void Recalculator::RecalcAllAfterLoad() {
  labourAskedAtOpen_.clear();
  loading_ = true;
  RecalcAll();
  loading_ = false;
  // Each row asked about, as the open left it.
  for (auto& [key, row] : labourAskedAtOpen_)
    row = key.first == doc_.CurrentItem() ? doc_.Row(key.second) : doc_.StoredRow(key.first, key.second);
}

void Recalculator::KeepingPlace(const std::function<void()>& every) {
  Prepare();
  const int savedItem = doc_.CurrentItem(), savedRow = doc_.CurrentRow();
  doc_.StoreItemRows();
  every();
  LoadItemRows(std::min(std::max(savedItem, 1), std::max(doc_.ItemCount(), 1)));
  doc_.SetCurrentRow(std::min(std::max(savedRow, 1), doc_.RowsInItem()));
}

void Recalculator::RecalcAll() {
  const int messages = messagesShown_;
  bool offered = false;
  KeepingPlace([&] {
    state.rowsMissing = 0;
    RecalcEveryItem();
    if (settings_.calcMode == 0 && state.rowsMissing == 1) {
      offered = true;
      Templates templates;
      if (MessageBox(calcmsg::kOfferGenerate, Buttons::kOkCancel) == Answer::kOk && ReadTemplates(templates)) {
        RemoveGeneratedRows();
        InsertTemplates(templates);
        RecalcEveryItem();
        state.ClearFlagsAndCounts();
        state.rowsMissing = 0;
      }
    }
  });
  lastRecalcAllSilent_ = !offered && messagesShown_ == messages;
  WarnMissingCompositeRows();
}

void Recalculator::Settle() {
  const bool wasQuiet = quiet;
  const ItemCheckState checks = state;
  const int marked = doc_.RecalcNeeded();
  quiet = true;
  const int row = doc_.CurrentRow();
  KeepingPlace([this] { RecalcEveryItem(); });
  // The caret stays where it was, on the new row past the last too.
  if (row >= 1 && row <= doc_.RowsInItem() + 1) doc_.SetCurrentRow(row);
  state = checks;
  doc_.SetRecalcNeeded(marked);
  quiet = wasQuiet;
}

void Recalculator::WarnMissingCompositeRows() {
  Prepare();
  if (settings_.Composite()) return;
  if (state.rowsMissing == 1) MessageBox(calcmsg::kMissingCompositeRows, Buttons::kOk);
  state.ClearFlagsAndCounts();
  state.rowsMissing = 0;
}

void Recalculator::WarnMissingClassRows() {
  Prepare();
  if (settings_.Composite()) return;
  const Message* accessory[4] = {&calcmsg::kMissingAccessory1, &calcmsg::kMissingAccessory2,
                                 &calcmsg::kMissingAccessory3, &calcmsg::kMissingAccessory4};
  for (int i = 0; i < 4; ++i)
    if (state.needAccessory[i] && state.countAccessory[i] == 0) MessageBox(*accessory[i], Buttons::kOk);
  if (state.needMisc && state.countMisc == 0) MessageBox(calcmsg::kMissingMisc, Buttons::kOk);
  if (state.needLabour1 && state.countLabour1 == 0) MessageBox(calcmsg::kMissingLabour1, Buttons::kOk);
  if (state.needLabour2 && state.countLabour2 == 0) MessageBox(calcmsg::kMissingLabour2, Buttons::kOk);
  state.ClearFlagsAndCounts();
}

}  // namespace dov
