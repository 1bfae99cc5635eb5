#include <gtest/gtest.h>

#include <random>

#include "calc/dov_calc_document.h"
#include "calc_fixture.h"
#include "estimate/doc_fixture.h"
#include "platform/archive.h"
#include "support/lay_estimate.h"

using namespace dov;
using namespace dovtest;
using C = EnzanClass;

namespace {

// Random estimates with headings naming later items, 雑材 rounding, totals above
// the rows they sum and rows forced to 材料を合計して表示: after a whole-document
// recalculation a second one changes no byte.
class SettleProperty : public CalcTest {
 protected:
  std::mt19937 rng_;
  int maxDetails_ = 20;  // an item has 5 to 4 + maxDetails_ rows after its heading
  bool headings_ = true;  // items open with a heading, and may name later items
  int forcedOneIn_ = 4;   // detail rows forced to 材料を合計 (each with its message)
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  std::string Number(int max, int decimals = 0) {
    double v = Pick(max * 100 + 1) / 100.0;
    return FixedText(v, decimals);
  }

  Row Detail() {
    Row r = Row().Qty(Number(50, 1)).Price(Number(20000, Pick(3))).Supply(Pick(3) == 0 ? "" : "1.1");
    if (Pick(2) == 0) r.Set(8, Number(50, 1)).Set(14, Number(20000, Pick(3)));
    if (Pick(3) == 0) r.Set(23, "0.05");
    if (Pick(3) == 0) r.Set(28, "0.03");
    if (Pick(3) == 0) r.Set(21, Number(2, 2)).Set(93, "1");
    if (Pick(4) == 0) r.Set(22, Number(2, 2)).Set(94, "1");
    if (Pick(4) == 0) r.Set(29, Pick(2) ? "0.15" : "0.25");
    if (Pick(forcedOneIn_) == 0) {  // forces 材料を合計, in one or both price columns
      r.Set(46, Number(5)).Set(48, Number(3000));
      if (Pick(2) == 0) r.Set(49, Number(3000));
      // Line 1's own price left from before: a column whose total is 0 keeps it.
      if (Pick(3) == 0) r.Set(40 + Pick(2), Number(3000));
    }
    if (Pick(6) == 0) r.Set(99, "1").Set(38, "1").Set(40, Number(5000));
    if (Pick(5) == 0) r.Cls(AccessoryBase(1 + Pick(2)));
    if (Pick(8) == 0) r.Set(30, "0.1");
    return r;
  }

  std::vector<Row> Item(int item, int items) {
    std::vector<Row> rows;
    static const C kHeadings[] = {C::MajorHeading, C::MiddleHeading, C::MinorHeading, C::SaimokuHeading};
    // A heading naming this item, which earlier items may point at.
    if (headings_) rows.push_back(Row().Cls(kHeadings[item % 4]).Set(3, std::to_string(item)));
    if (Pick(2) == 0) rows.push_back(Row().Cls(C::HyousiTotal));
    int n = 5 + Pick(maxDetails_);
    for (int k = 0; k < n; ++k) {
      int kind = Pick(20);
      if (kind < 11) {
        rows.push_back(Detail());
      } else if (kind == 11 && item < items && headings_) {
        int target = item + 1 + Pick(items - item);
        rows.push_back(Row().Cls(kHeadings[target % 4]).Set(3, std::to_string(target)).Qty(Number(3)));
      } else if (kind == 12) {
        rows.push_back(Row().Cls(C::MiscMaterial));
      } else if (kind == 13) {
        rows.push_back(Row().Cls(AccessoryCalc(1 + Pick(2))));
      } else if (kind == 14) {
        rows.push_back(Row().Cls(Pick(2) ? C::Labour1 : C::Labour2).Price("18000"));
      } else if (kind == 15) {
        rows.push_back(Row().Cls(Pick(2) ? C::Subtotal : C::SaimokuTotal));
      } else if (kind == 16) {
        rows.push_back(Row().Cls(Pick(2) ? C::Expense1 : C::Expense2).Rate("0.12"));
      } else if (kind == 17) {
        rows.push_back(Row().Cls(C::ConsumptionTax).Rate("0.1"));
      } else if (kind == 18) {
        rows.push_back(Row().Cls(C::ItemInnerTotal));
      } else {
        rows.push_back(Row().Cls(C::ManualExpense).Price(Number(9000)));
      }
    }
    if (Pick(2) == 0) rows.push_back(Row().Cls(C::MiddleTotal));
    return rows;
  }

  // The settings at random, then 1 to maxItems items.
  std::vector<std::vector<Row>> Estimate(int maxItems) {
    doc_.settings.calcMode = Pick(3) == 0 ? 1 : 0;
    doc_.settings.compositeRounding = 1 + Pick(3);
    doc_.settings.marumeDigits = Pick(4);
    int items = 1 + Pick(maxItems);
    std::vector<std::vector<Row>> all;
    for (int i = 1; i <= items; ++i) all.push_back(Item(i, items));
    return all;
  }
};

TEST_F(SettleProperty, SecondWholeRecalculationChangesNothing) {
  prompter_.AllowUnexpected(true);
  doc_.labourLines = {LabourRate(1, "A", "20000", "19000")};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    rng_.seed(seed);
    doc_.settings.calcMode = Pick(3) == 0 ? 1 : 0;
    doc_.settings.compositeRounding = 1 + Pick(3);
    doc_.settings.marumeDigits = Pick(4);
    SetItems(Estimate(5));
    Recalculator calc(doc_);
    calc.RecalcEveryItem();
    auto first = doc_.items;
    calc.RecalcEveryItem();
    ASSERT_EQ(doc_.items.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
      for (size_t r = 0; r < first[i].size(); ++r)
        ASSERT_EQ(U(doc_.items[i][r]), U(first[i][r])) << "seed " << seed << " item " << i + 1 << " row " << r + 1;
  }
}

// The same estimates through the estimate document and its file: recalculated and
// saved, then reopened and recalculated by a fresh engine, they save the same
// bytes (the grand total among them).
TEST_F(SettleProperty, SaveReopenAndRecalculateChangesNothing) {
  prompter_.AllowUnexpected(true);
  WriteDefaultSettingsFiles(TempDir());
  const std::string labour[] = {LabourRate(1, "A", "20000", "19000"), LabourRate(2, "B", "15500", "15000")};
  WriteFileBytes(TempDir() + "/労務単価.rab", LabourRecordFromLine(labour[0]) + LabourRecordFromLine(labour[1]));
  auto recalculateAndSave = [&](const std::string& from, const std::string& to) {
    CDovDoc doc;
    FakeGrid grid(doc);
    if (!doc.OnOpenDocument(from)) return false;
    DovCalcDocument calcDoc(doc);
    Recalculator(calcDoc).RecalcEveryItem();
    return doc.OnSaveDocument(to);
  };
  for (unsigned seed = 1; seed <= 30; ++seed) {
    rng_.seed(seed);
    std::vector<std::vector<Row>> items = Estimate(4);
    std::string settings(1024, ' ');
    for (int k = 0; k < kEnzanClassCount; ++k)
      settings.replace(4 * static_cast<size_t>(k), 4, k == static_cast<int>(C::SpareCode) ? "    " : std::to_string(1001 + k));
    settings[120] = static_cast<char>('0' + doc_.settings.marumeDigits);
    settings[121] = static_cast<char>('0' + doc_.settings.calcMode);
    settings[122] = static_cast<char>('0' + doc_.settings.compositeRounding);
    WriteFileBytes(TempDir() + "/設定.stt", settings);
    ArchiveWriter w;
    int count = 0;
    for (const auto& item : items) count += static_cast<int>(item.size());
    w.WriteInt32(count);
    for (int i = 0; i < 18; ++i) w.WriteString("");
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t r = 0; r < items[i].size(); ++r) {
        std::string row = items[i][r].text;
        RowRecord::SetItemNo(row, static_cast<int>(i + 1));
        RowRecord::SetRowNo(row, static_cast<int>(r + 1));
        w.WriteString(row);
      }
    WriteFileBytes(TempPath("in.DOV"), w.Take());
    ASSERT_TRUE(recalculateAndSave(TempPath("in.DOV"), TempPath("a.DOV"))) << "seed " << seed;
    ASSERT_TRUE(recalculateAndSave(TempPath("a.DOV"), TempPath("b.DOV"))) << "seed " << seed;
    const std::string a = ReadFileBytes(TempPath("a.DOV")), b = ReadFileBytes(TempPath("b.DOV"));
    ASSERT_NE(a, ReadFileBytes(TempPath("in.DOV"))) << "seed " << seed;  // the first recalculation computed
    if (a == b) continue;
    // Name the first row that differs.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t rowStart = at < 40 ? 0 : at - (at - 26) % 1353;
    FAIL() << "seed " << seed << " byte " << at << ": " << U(a.substr(rowStart, 1353)) << "\n"
           << U(b.substr(rowStart, 1353));
  }
}

// The passes skip rows that compute to themselves and section sums whose rows did
// not change; computing everything in every pass must give the same bytes and the
// same messages in the same order: for a whole-document pass, then Enter on an
// edited row of one item (and a renamed one), with the engine kept as the view
// keeps it.
TEST_F(SettleProperty, SkippingWorkChangesNoByteAndNoMessage) {
  prompter_.AllowUnexpected(true);
  doc_.labourLines = {LabourRate(1, "A", "20000", "19000"), LabourRate(2, "B", "15500", "15000")};
  maxDetails_ = 60;
  int cycles = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    rng_.seed(seed);
    const std::vector<std::vector<Row>> all = Estimate(4);
    const int items = static_cast<int>(all.size());
    const int editItem = 1 + Pick(items);
    const int editSeed = Pick(1000);

    struct Outcome {
      std::vector<std::vector<std::string>> afterAll, afterEnter, afterSecondAll;
      std::vector<std::string> messages;
      int passes = 0;
    };
    auto run = [&](bool incremental) {
      Outcome out;
      SetItems(all);
      prompter_.Reset();
      prompter_.AllowUnexpected(true);
      Recalculator calc(doc_);
      calc.incremental = incremental;
      calc.RecalcEveryItem();
      out.afterAll = doc_.items;
      doc_.LoadItem(editItem);
      const int rows = doc_.RowsInItem();
      const int n = 1 + editSeed % rows;
      std::string row = doc_.Row(n);
      RowRecord::SetRight(row, 7, FixedText(1 + editSeed % 40, 1));
      doc_.SetRow(n, row);
      // A name changed on another row: texts enter no figure.
      std::string named = doc_.Row(1 + (editSeed / 7) % rows);
      RowRecord::SetRaw(named, 5, "NAME" + std::to_string(editSeed));
      doc_.SetRow(1 + (editSeed / 7) % rows, named);
      // An amount typed over on a third: a calculation row's own part reads none.
      std::string typed = doc_.Row(1 + (editSeed / 11) % rows);
      RowRecord::SetRight(typed, 17, std::to_string(editSeed));
      doc_.SetRow(1 + (editSeed / 11) % rows, typed);
      doc_.SetCurrentRow(n);
      calc.RecalcItem();
      out.passes = calc.lastPasses;
      doc_.StoreItemRows();
      out.afterEnter = doc_.items;
      calc.RecalcEveryItem();
      out.afterSecondAll = doc_.items;
      out.messages = prompter_.Shown();
      return out;
    };
    Outcome fast = run(true), reference = run(false);
    // Figures that flip between two values end after fewer passes, in the state
    // the last pass allowed leaves.
    if (reference.passes < 6) {
      ASSERT_EQ(fast.passes, reference.passes) << "seed " << seed;
    } else {
      ASSERT_LE(fast.passes, reference.passes) << "seed " << seed;
      cycles += fast.passes < reference.passes;
    }
    ASSERT_EQ(fast.messages, reference.messages) << "seed " << seed;
    auto same = [&](const auto& a, const auto& b, const char* stage) {
      ASSERT_EQ(a.size(), b.size()) << stage << " seed " << seed;
      for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), b[i].size()) << stage << " seed " << seed << " item " << i + 1;
        for (size_t r = 0; r < a[i].size(); ++r)
          ASSERT_EQ(U(a[i][r]), U(b[i][r])) << stage << " seed " << seed << " item " << i + 1 << " row " << r + 1;
      }
    };
    same(fast.afterAll, reference.afterAll, "whole document");
    same(fast.afterEnter, reference.afterEnter, "Enter");
    same(fast.afterSecondAll, reference.afterSecondAll, "second whole document");
  }
  EXPECT_GT(cycles, 0);  // the estimates include figures that flip
}

// A document that may refuse to have items recalculated aside.
template <class Base>
struct InTurn : Base {
  using Base::Base;
  bool aside = true;
  bool PutsStoredRows() const override { return aside && Base::PutsStoredRows(); }
};

// A whole-document recalculation takes the items after item 1 from copies
// recalculated on all cores; an item that shows a message, or that read a later
// item changed in its turn, goes through the document. Against one item after
// another: the same rows, messages in the same order, the same grand total, flags
// and item checks, in the memory document and in the estimate document with its
// rows in slots out of order.
TEST_F(SettleProperty, ItemsRecalculatedAsideMatchOneItemAfterAnother) {
  doc_.labourLines = {LabourRate(1, "A", "20000", "19000"), LabourRate(2, "B", "15500", "15000")};
  maxDetails_ = 40;
  forcedOneIn_ = 60;
  struct Outcome {
    std::vector<std::vector<std::string>> items;
    std::vector<std::string> messages;
    std::string grandTotal;
    bool modified = false;
    int recalcNeeded = 0, rowsMissing = 0, aside = 0;
  };
  int aside = 0, inTurn = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    rng_.seed(seed);
    headings_ = seed % 3 == 0;
    const std::vector<std::vector<Row>> all = Estimate(9);
    SetItems(all);
    const MemoryCalcDocument source = doc_;

    auto inMemory = [&](bool asideAllowed) {
      InTurn<MemoryCalcDocument> doc;
      static_cast<MemoryCalcDocument&>(doc) = source;
      doc.aside = asideAllowed;
      prompter_.Reset();
      prompter_.AllowUnexpected(true);
      Recalculator calc(doc);
      calc.RecalcEveryItem();
      return Outcome{doc.items, prompter_.Shown(), doc.grandTotal, doc.Modified(), doc.recalcNeeded,
                     calc.state.rowsMissing, calc.lastItemsAside};
    };
    auto inEstimate = [&](bool asideAllowed) {
      CDovDoc doc;
      LayInto(doc, source, Slots::kScattered);
      InTurn<DovCalcDocument> calcDoc(doc);
      calcDoc.aside = asideAllowed;
      prompter_.Reset();
      prompter_.AllowUnexpected(true);
      Recalculator calc(calcDoc);
      calc.RecalcEveryItem();
      Outcome out{{}, prompter_.Shown(), doc.grandTotal, doc.IsModified(), doc.recalcNeeded,
                  calc.state.rowsMissing, calc.lastItemsAside};
      for (int item = 1; item <= calcDoc.ItemCount(); ++item) {
        out.items.emplace_back();
        for (int n = 1; n <= calcDoc.StoredRowCount(item); ++n) out.items.back().push_back(calcDoc.StoredRow(item, n));
      }
      // Item 1 stays loaded, as after one item after another.
      EXPECT_EQ(doc.currentItem, 1);
      for (int n = 1; n <= doc.rowsInItem; ++n) EXPECT_EQ(doc.WorkingRows[n - 1], calcDoc.StoredRow(1, n));
      return out;
    };
    auto same = [&](const Outcome& a, const Outcome& b, const char* where) {
      ASSERT_EQ(a.messages, b.messages) << where << " seed " << seed;
      EXPECT_EQ(a.grandTotal, b.grandTotal) << where << " seed " << seed;
      EXPECT_EQ(a.modified, b.modified) << where << " seed " << seed;
      EXPECT_EQ(a.recalcNeeded, b.recalcNeeded) << where << " seed " << seed;
      EXPECT_EQ(a.rowsMissing, b.rowsMissing) << where << " seed " << seed;
      ASSERT_EQ(a.items.size(), b.items.size()) << where << " seed " << seed;
      for (size_t i = 0; i < a.items.size(); ++i) {
        ASSERT_EQ(a.items[i].size(), b.items[i].size()) << where << " seed " << seed << " item " << i + 1;
        for (size_t r = 0; r < a.items[i].size(); ++r)
          ASSERT_EQ(U(a.items[i][r]), U(b.items[i][r])) << where << " seed " << seed << " item " << i + 1 << " row " << r + 1;
      }
    };
    const Outcome fast = inMemory(true), slow = inMemory(false);
    EXPECT_EQ(slow.aside, 0);
    same(fast, slow, "memory document");
    aside += fast.aside;
    inTurn += static_cast<int>(all.size()) - 1 - fast.aside;
    same(inEstimate(true), inEstimate(false), "estimate document");
  }
  // Both ways were taken.
  EXPECT_GT(aside, 50);
  EXPECT_GT(inTurn, 50);
}

}  // namespace
