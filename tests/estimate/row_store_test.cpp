#include <gtest/gtest.h>

#include <set>

#include "estimate/row_store.h"

using namespace dov;

TEST(RowArray, EntriesAreFullRowsWrittenOnlyWhenUsed) {
  RowArray rows(100);
  rows.Set(0, "first");
  // Copying an entry to a place that makes the storage grow keeps the text.
  for (int i = 1; i < 60; ++i) rows.Set(i, rows[i - 1]);
  EXPECT_EQ(rows[59].substr(0, 5), "first");
  EXPECT_EQ(rows[59].size(), 1350u);
  EXPECT_EQ(rows.Used(), 60);
  // A shorter piece of an entry written over itself is padded again.
  rows.Set(3, std::string_view(rows[3]).substr(0, 2));
  EXPECT_EQ(rows[3], "fi" + std::string(1348, ' '));
  rows.Clear(10, 20);
  EXPECT_EQ(rows[15], RowArray::BlankRow());
  EXPECT_EQ(rows[20].substr(0, 5), "first");
  rows.Clear(30, 100);
  EXPECT_EQ(rows.Used(), 30);
  EXPECT_EQ(rows[40], RowArray::BlankRow());
  rows.Set(35, "again");
  EXPECT_EQ(rows[32], RowArray::BlankRow()) << "entries between come back blank";

  RowArray parked(100);
  parked.Swap(rows);
  EXPECT_EQ(rows.Used(), 0);
  EXPECT_EQ(parked[35].substr(0, 5), "again");
  rows.CopyFrom(parked, 36);
  EXPECT_EQ(rows[35], parked[35]);
  EXPECT_EQ(rows[15], RowArray::BlankRow());
}

// Every write gives its entry a stamp no other entry of any array has had; a
// cleared entry reads 0 (unknown).
TEST(RowArray, StampsChangeWithEveryWrite) {
  dov::RowArray a(10), b(10);
  EXPECT_EQ(a.Stamp(0), 0u);
  a.Set(2, "x");
  const uint64_t first = a.Stamp(2);
  EXPECT_NE(first, 0u);
  EXPECT_NE(a.Stamp(0), 0u);  // entries before it were written blank
  EXPECT_NE(a.Stamp(0), first);
  a.Set(2, "x");  // the same text again is a write all the same
  EXPECT_NE(a.Stamp(2), first);
  b.Set(2, "y");
  std::set<uint64_t> seen = {a.Stamp(0), a.Stamp(1), a.Stamp(2), b.Stamp(0), b.Stamp(1), b.Stamp(2)};
  EXPECT_EQ(seen.size(), 6u);
  const uint64_t before = a.Stamp(1);
  a.Clear(1, 2);  // a middle entry blanked is written
  EXPECT_NE(a.Stamp(1), before);
  a.Clear(1, 10);  // the tail forgotten reads 0
  EXPECT_EQ(a.Stamp(1), 0u);
  EXPECT_EQ(a.Stamp(2), 0u);
  const uint64_t b2 = b.Stamp(2);
  a.Swap(b);
  EXPECT_EQ(a.Stamp(2), b2);
  EXPECT_EQ(a.Stamp(-1), 0u);
  EXPECT_EQ(a.Stamp(99), 0u);
}

TEST(RowArray, ExchangeMovesRowsBothWaysAndStampsBoth) {
  dov::RowArray slots(10), working(10);
  slots.Set(0, "old");
  working.Set(0, "new");
  working.Set(1, "next");
  working.Clear(1, 10);  // entry 1 keeps its storage but reads blank
  const uint64_t before[2] = {slots.Stamp(0), working.Stamp(0)};
  slots.Exchange(0, working, 0);
  EXPECT_EQ(slots[0], "new" + std::string(1347, ' '));
  EXPECT_EQ(working[0], "old" + std::string(1347, ' '));
  EXPECT_NE(slots.Stamp(0), before[0]);
  EXPECT_NE(working.Stamp(0), before[1]);
  // An entry read as blank moves as blank, whatever its storage held; an entry
  // never written comes back a full row.
  slots.Exchange(3, working, 1);
  EXPECT_EQ(slots[3], std::string(1350, ' '));
  EXPECT_EQ(working[1].size(), 1350u);
  EXPECT_EQ(slots[2], std::string(1350, ' '));
  slots.Exchange(0, slots, 3);  // within one array
  EXPECT_EQ(slots[3], "new" + std::string(1347, ' '));
  slots.Exchange(10, working, 0);  // out of range: nothing moves
  EXPECT_EQ(working[0], "old" + std::string(1347, ' '));
}

TEST(TextList, ReadsFillBeyondWhatWasWritten) {
  TextList list(3);
  list.Fill(" ");
  list.Set(1, "b");
  list.Set(3, "out");
  EXPECT_EQ(list[0], " ");
  EXPECT_EQ(list[1], "b");
  EXPECT_EQ(list[3], " ");
  EXPECT_EQ(list[-1], " ");
}

TEST(TextSlots, ReadsFillUntilWrittenAndKeepsReferencesAsItGrows) {
  TextSlots slots(30000, " ");
  EXPECT_EQ(slots.size(), 30000u);
  std::string& first = slots[0];
  first = "row 1";
  slots[29999] = "last";  // grows across every slot between
  first += " kept";
  const TextSlots& read = slots;
  EXPECT_EQ(read[0], "row 1 kept");
  EXPECT_EQ(read[15000], " ");
  EXPECT_EQ(read[29999], "last");

  TextSlots copy(30000, " ");
  copy = slots;
  slots.Clear();
  EXPECT_EQ(static_cast<const TextSlots&>(slots)[0], " ");
  EXPECT_EQ(copy[0], "row 1 kept");
}
