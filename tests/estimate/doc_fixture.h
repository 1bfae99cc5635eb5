// Estimate documents in tests: the four settings files beside the program, so a
// document is created without prompts, and a grid that stands in for CDovView.
#pragma once

#include <string>
#include <vector>

#include "estimate/dov_doc.h"
#include "support/fixture.h"

namespace dovtest {

// A valid settings record: codes 0001..0026, rounding '0', composite mode '1', rounding '3'.
std::string ValidSettingsImage();
// Writes labour list, settings, header and cover form into the program folder.
void WriteDefaultSettingsFiles(const std::string& folder);

class DocTest : public DovTest {
 protected:
  void SetUp() override;
  // Appends a row with text `name` (品名) to the current item, as the grid does.
  static void AppendRow(dov::CDovDoc& doc, const std::string& name);
  // Makes `item` current and loads it; returns the 品名 of its rows, trimmed.
  static std::vector<std::string> ItemNames(dov::CDovDoc& doc, int item);
};

// The document side of a grid view: what the document calls on its own grid.
class FakeGrid : public dov::CView, public dov::DovGridLink {
 public:
  explicit FakeGrid(dov::CDovDoc& doc) : doc_(doc) { doc.AddView(this); }
  bool InsertRowAndRecalc() override;
  bool ApplyTransferredDetail() override { ++merged; return true; }
  void RecalcAllAfterLoad() override { ++recalcs; }
  void LoadRowBuffer() override { ++rowLoads; }
  void OnUpdate(dov::CView*) override { ++updates; }
  void ShowSettledFigures() override { ++settledShown; }

  bool refuse = false;
  int inserted = 0, merged = 0, recalcs = 0, rowLoads = 0, updates = 0, settledShown = 0;

 private:
  dov::CDovDoc& doc_;
};

}  // namespace dovtest
