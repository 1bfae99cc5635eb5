// The calculation engine of an estimate: composite unit prices, row and item
// recalculation, the calculation rows (accessories, miscellaneous materials,
// labour, expenses, tax, totals, headings), the generated rows of labour-cost mode
// and the item totals list. It works on a CalcDocument; the grid view's named
// operations call the entry points of the same names.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "calc/calc_document.h"
#include "calc/calc_settings.h"
#include "calc/composite.h"
#include "platform/message.h"

namespace dov {

// What RecalcItem gathers in labour-cost mode about the calculation rows an item
// needs and holds.
struct ItemCheckState {
  int needAccessory[4]{};  // needAccessory1-4
  int needMisc = 0, needLabour1 = 0, needLabour2 = 0;
  int countAccessory[4]{};  // countAccessory1-4
  int countMisc = 0, countLabour1 = 0, countLabour2 = 0;
  int countSaimokuTotal = 0, countSubtotal = 0, countUpperTotal = 0;
  int rowsMissing = 0;
  // Clears the need flags and counts (not rowsMissing).
  void ClearFlagsAndCounts();
};

class Recalculator {
 public:
  explicit Recalculator(CalcDocument& doc);

  // Opens the detail dialog on working row n (the view's EditDetail); called when a
  // row has a labour factor without a labour unit price. May change the row.
  std::function<void(int row)> editDetail;
  // Shows and hides the wait cursor around long operations (optional).
  std::function<void(bool)> waitCursor;

  ItemCheckState state;
  // `RowLabourNos`: the labour NO of the row last given a composite price.
  int rowLabourNos[3]{};

  // `CDovView::RecalcComposite`: the composite unit prices of the current row.
  void RecalcComposite();
  // The same for working row n.
  void RecalcCompositeAt(int n);
  // `CDovView::RecalcRow`: the current row and every calculator.
  void RecalcRow();
  // `CDovView::RecalcItem`: every row of the current item, repeated until the
  // figures settle, with the item checks of labour-cost mode.
  void RecalcItem();
  // `CDovView::RecalcAll`: every item from the last to the first, the offer to
  // generate missing calculation rows and the final warning.
  void RecalcAll();
  void RecalcAllAfterLoad() { RecalcAll(); }
  // Every item from the last to the first, settled, without offer or warning.
  void RecalcEveryItem();
  void WarnMissingCompositeRows();
  void WarnMissingClassRows();

  // Generated rows.
  void RemoveGeneratedRows();
  void RemoveCurrentRow(int& index);
  // Reads the templates from the master file and inserts them; false when the
  // master could not be read (the document is then unchanged).
  bool InsertTemplateRows();
  // What a change of calculation mode does to the rows: removal, generation for
  // labour-cost mode (unless keepRows), every item recalculated, the warning.
  void ApplyModeChange(int oldMode, bool keepRows);

  // Clearing of generated rows' amounts in composite mode, on working row n.
  void ClearCalcRowAmounts(std::string& row);
  void ClearLabourRowAmounts(std::string& row);

  // `CDovView::BuildItemTotals` and `CDovView::BuildItemList`.
  void BuildItemTotals();
  void BuildItemList();

  // The classes of a row under the document's settings.
  ClassMask RowClass(const std::string& row) const { return classes_.OfRow(row); }

 private:
  void Prepare();
  void RecalcItemPass();
  void RecalcRowAt(int n);
  void CompositeAt(int n);
  void RunCalculators(int n, ClassMask mask);

  void CalcAccessory(int n, int i);
  void CalcMiscMaterial(int n);
  void RoundMiscMaterial(int n);
  void CalcLabour(int n, EnzanClass cls, int factorField);
  void CalcExpense(int n, EnzanClass cls);
  void RoundExpense(int n);
  void CalcManualExpense(int n);
  void CalcConsumptionTax(int n);
  void CalcTotal(int n, EnzanClass cls);
  void CalcHyousiTotal(int n);
  void CalcHeading(int n, EnzanClass cls, const Message& duplicate);

  // Stores buffer as working row n, noting whether it changed.
  void Store(int n, const std::string& buffer);
  // Writes an amount in the calculators' format or blanks the field after the
  // 12-digit message; wholeUnderRounding3 selects "%12.f" under CompositeRounding 3.
  void WriteAmount(std::string& row, int field, double value, int n, bool wholeUnderRounding3);
  void Say(const Message& message, int row);
  void SayText(const std::string& text, const void* key, int row);

  bool CheckSectionsMissing();
  // Reads the templates of the generated rows from the master file; false, after
  // its message, when the master cannot be read.
  bool ReadTemplates(std::array<std::string, 8>& templates);
  void InsertTemplates(const std::array<std::string, 8>& templates);

  CalcDocument& doc_;
  CalcSettings settings_;
  std::vector<std::string> labour_;
  ClassTable classes_;
  bool classesBuilt_ = false;
  bool changed_ = false;
  // Messages already shown by earlier passes of one settled recalculation.
  int pass_ = 0;
  std::set<std::tuple<int, int, const void*>> shown_, shownThisPass_;
  // Sums handed from CalcMiscMaterial to RoundMiscMaterial and from CalcExpense to
  // RoundExpense.
  double miscSum_[2]{}, expense_[2]{};
  std::string buf_;
};

}  // namespace dov
