// A memory document's estimate laid into an estimate document: its settings,
// labour-rate lines and rows in the row slots, item 1 loaded.
#pragma once

#include "calc/calc_document.h"
#include "estimate/dov_doc.h"

namespace dovtest {

// In order: item after item from slot 0. Scattered: row 1 of every item, then
// row 2 of every item and so on, from the last slot used down to slot 0.
enum class Slots { kInOrder, kScattered };

inline void LayInto(dov::CDovDoc& doc, const dov::MemoryCalcDocument& source, Slots order = Slots::kInOrder) {
  for (int c = 0; c < dov::kEnzanClassCount; ++c) doc.EnzanCodeSet.codes[c] = source.settings.enzanCodes[c];
  doc.CalcMode = source.settings.calcMode;
  doc.CompositeRounding = source.settings.compositeRounding;
  doc.MarumeDigits = source.settings.marumeDigits;
  for (size_t i = 0; i < source.labourLines.size(); ++i) doc.labourLines.Set(static_cast<int>(i), source.labourLines[i]);
  doc.labourCount = static_cast<int>(source.labourLines.size());
  doc.ClearRows();
  int total = 0;
  for (const auto& item : source.items) total += static_cast<int>(item.size());
  if (order == Slots::kInOrder) {
    int slot = 0;
    for (const auto& item : source.items)
      for (const auto& row : item) doc.RowSlots.Set(slot++, row);
  } else {
    int slot = total;
    for (size_t r = 0; slot > 0; ++r)
      for (const auto& item : source.items)
        if (r < item.size()) doc.RowSlots.Set(--slot, item[r]);
  }
  doc.rowCount = total;
  doc.RebuildRowIndex();
  doc.currentItem = 1;
  doc.LoadItemRows();
}

}  // namespace dovtest
