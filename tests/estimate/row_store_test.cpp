#include <gtest/gtest.h>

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
