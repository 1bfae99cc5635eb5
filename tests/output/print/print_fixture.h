// An estimate grid over a new document for the printing tests, with helpers that
// put rows into items as the grid would.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/estimate_view_fixture.h"
#include "support/fake_print.h"

namespace dovtest {

class PrintTest : public EstimateViewTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Appends a row to item (1-based); edit fills its fields (UTF-8 through Set).
  void AddRow(int item, const std::function<void(std::string&)>& edit);
  // n rows named r1..rn in item.
  void AddRows(int item, int n);
  // Field f of row as text (UTF-8), left-aligned (text) or right-aligned (number).
  static void Set(std::string& row, int field, const std::string& utf8);
  static void SetNum(std::string& row, int field, const std::string& text);
  // Row r of item as stored.
  std::string RowOf(int item, int r);

  FakePrintBackend backend_;
};

}  // namespace dovtest
