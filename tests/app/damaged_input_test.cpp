// Every file the program reads, fed damaged: cut at many lengths, single bytes
// flipped, counts and length prefixes set to absurd values, a lone CP932 lead
// byte at the end of a string. Each reader must either accept the bytes or refuse
// them with a message, and a refused open leaves no document half-open. Run under
// the sanitizers, this is what shows a read past a buffer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "address/adress_records.h"
#include "address/envelope_print.h"
#include "calc/dov_calc_document.h"
#include "calc/recalculator.h"
#include "commands/csv_import.h"
#include "estimate/doc_fixture.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "master/mst_doc.h"
#include "master/mst_file.h"
#include "platform/archive.h"
#include "settings/ban_roumu_dialog.h"
#include "totals/total_build.h"
#include "totals/total_doc.h"
#include "totals/totals_fixture.h"
#include "support/fake_dc.h"

using namespace dov;
using namespace dovtest;

namespace {

struct Variant {
  std::string what;
  std::string bytes;
};

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Positions spread over [0, size): all of them for short data, else the first and
// last few and an even sample between.
std::vector<size_t> Positions(size_t size, size_t sample) {
  std::vector<size_t> p;
  if (size <= sample) {
    for (size_t i = 0; i < size; ++i) p.push_back(i);
    return p;
  }
  for (size_t i = 0; i < 16; ++i) p.push_back(i);
  for (size_t k = 1; k < sample; ++k) p.push_back(16 + (size - 32) * k / sample);
  for (size_t i = size - 16; i < size; ++i) p.push_back(i);
  return p;
}

// The damaged forms shared by every format: cuts and flipped bytes.
std::vector<Variant> Damaged(const std::string& good, size_t cuts = 96, size_t flips = 48) {
  std::vector<Variant> v{{"intact", good}};
  for (size_t n : Positions(good.size(), cuts)) v.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
  for (size_t n : Positions(good.size(), flips)) {
    for (unsigned char b : {0xFFu, 0x00u, 0x81u, 0x0Au, 0x2Cu}) {
      std::string s = good;
      s[n] = static_cast<char>(b);
      v.push_back({"byte " + std::to_string(n) + " = " + std::to_string(b), s});
    }
  }
  v.push_back({"doubled", good + good});
  v.push_back({"lone lead byte at the end", good + "\x81"});
  return v;
}

// Archive files (a 32-bit count, then strings): the count set to absurd values
// and the length prefix of the string at `at` made huge.
std::vector<Variant> ArchiveDamaged(const std::string& good, int count, size_t firstString, size_t cuts = 96,
                                    size_t flips = 48) {
  std::vector<Variant> v = Damaged(good, cuts, flips);
  for (uint32_t c : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0u, static_cast<uint32_t>(count + 1), 30001u})
    v.push_back({"count " + std::to_string(c), Le32(c) + good.substr(4)});
  const std::string rest = good.substr(firstString);
  const std::string head = good.substr(0, firstString);
  const std::string prefixes[] = {std::string("\xFE"),
                                  std::string("\xFF\xFE\xFF", 3),
                                  std::string("\xFF\xFF\xFF", 3),
                                  std::string("\xFF\xFF\xFF", 3) + Le32(0xFFFFFFFFu),
                                  std::string("\xFF\xFF\xFF", 3) + Le32(0x7FFFFFFFu),
                                  std::string("\xFF\xFF\xFF", 3) + Le32(0x00100000u),
                                  std::string("\xFF\xFF\xFF", 3) + Le32(5) + "abc"};
  for (const std::string& p : prefixes) {
    v.push_back({"prefix " + std::to_string(p.size()), head + p + rest});
    v.push_back({"prefix only " + std::to_string(p.size()), head + p});
  }
  return v;
}

// The row of an estimate or master ending in a lone lead byte in every text field's last byte.
std::string RowWithLoneLeadBytes(int item, int row) {
  std::string r = MakeRow({.item = item, .row = row, .name = "名", .qty = "1", .price = "100"});
  for (size_t at : {15u, 263u, 300u, 1349u}) r[at] = '\x81';
  return r;
}

// Files whose row `at` carries a damaged key (item or category, and row number).
std::vector<Variant> KeyDamaged(const std::function<std::string(const std::vector<std::string>&)>& build,
                                const std::vector<std::string>& rows, size_t at) {
  std::vector<Variant> v;
  for (const char* key : {"99999999", "00000000", "-1  -1  ", "0001    ", "    0001", "00019999", "99990001",
                          "0999 999", "1e5 1e5 ", "\x81\x40\x81\x40\x81\x40\x81\x81", "\x81"}) {
    std::vector<std::string> damaged = rows;
    damaged[at].replace(0, std::min<size_t>(8, std::string_view(key).size()), key);
    v.push_back({std::string("key ") + key, build(damaged)});
  }
  std::vector<std::string> many = rows;
  for (int i = 0; i < 60; ++i) many.push_back(MakeRow({.item = 999 - i % 3, .row = 9999 - i}));
  v.push_back({"rows at the limits", build(many)});
  return v;
}

class DamagedInputTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    prompter_.AllowUnexpected(true);
  }
  // Runs open(bytes) for every variant; a refusal must have shown a message.
  void Feed(const std::string& name, const std::vector<Variant>& variants,
            const std::function<bool(const std::string& path)>& open) {
    for (const Variant& v : variants) {
      SCOPED_TRACE(name + ": " + v.what);
      WriteFileBytes(TempPath(name), v.bytes);
      const size_t shown = prompter_.Shown().size();
      const bool ok = open(TempPath(name));
      if (v.what == "intact") {
        EXPECT_TRUE(ok) << "the undamaged file opens";
      } else if (!ok) {
        EXPECT_GT(prompter_.Shown().size(), shown) << "refused without a message";
      }
      if (HasFatalFailure()) return;
    }
  }
};

TEST_F(DamagedInputTest, EstimateFiles) {
  std::vector<std::string> cover(18);
  cover[0] = std::string(300, 'c');  // takes the 0xFF prefix
  cover[1] = "abc\x81";
  ArchiveWriter w;
  const std::vector<std::string> rows = {MakeRow({.item = 1, .row = 1, .name = "a", .qty = "2", .price = "10"}),
                                         RowWithLoneLeadBytes(1, 2), MakeRow({.item = 2, .row = 1, .name = "b"}),
                                         MakeRow({.item = 1, .row = 3}).substr(0, 700)};
  const auto build = [&](const std::vector<std::string>& r) {
    ArchiveWriter w;
    w.WriteInt32(static_cast<int32_t>(r.size()));
    for (const std::string& c : cover) w.WriteString(c);
    for (const std::string& x : r) w.WriteString(x);
    return w.Take();
  };
  const std::string good = build(rows);
  std::vector<Variant> variants = ArchiveDamaged(good, 4, 4, 48, 16);
  for (Variant& v : KeyDamaged(build, rows, 1)) variants.push_back(std::move(v));

  Feed("e.DOV", variants, [&](const std::string& path) {
    CDovDoc doc;
    FakeGrid grid(doc);
    const bool ok = doc.OnOpenDocument(path);
    if (ok && doc.itemCount <= 50) {
      // What the view does next: every item computed from the rows as read (a
      // damaged key can claim item 999; computing all of them only costs time).
      DovCalcDocument calcDoc(doc);
      Recalculator calc(calcDoc);
      calc.RecalcAll();
    }
    if (ok) {
      doc.StoreItemRows();
      doc.currentItem = doc.itemCount;
      doc.LoadItemRows();
    } else {
      EXPECT_EQ(doc.rowCount, 1) << "no partial rows stay";
      EXPECT_EQ(doc.itemCount, 1);
      EXPECT_EQ(grid.recalcs, 0);
    }
    return ok;
  });
  // The totals built from an estimate read the same file on their own.
  WriteFileBytes(TempPath("m.mst"), MasterFileBytes({MakeRow({.item = 30, .row = 1, .name = "電線類"})}));
  profile_.WriteString("Master_Section", "Master_Dat", TempPath("m.mst"));
  Feed("t.DOV", variants, [&](const std::string& path) {
    CTotalDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    const std::string before = doc.FileBytes();
    const bool ok = BuildTotalsFromEstimate(doc, path);
    if (!ok) {
      EXPECT_EQ(doc.FileBytes(), before) << "the document is unchanged";
    }
    return ok;
  });
}

TEST_F(DamagedInputTest, MasterFiles) {
  const std::vector<std::string> rows = {MakeRow({.item = 1, .row = 1, .name = "a"}), RowWithLoneLeadBytes(1, 2),
                                         MakeRow({.item = 2, .row = 1}).substr(0, 600), std::string(300, ' ')};
  const std::string good = MasterFileBytes(rows);
  // Each open builds the master's full row store: a smaller sample keeps this quick.
  auto variants = ArchiveDamaged(good, 4, 4, 16, 6);
  for (Variant& v : KeyDamaged(MasterFileBytes, rows, 1)) variants.push_back(std::move(v));
  Feed("m.MST", variants, [&](const std::string& path) {
    MstDoc doc;
    const bool ok = doc.OnOpenDocument(path);
    if (ok) {
      // The first categories and the last can be shown.
      for (int c : {1, 2, doc.MaxCategory}) {
        doc.StoreCategoryRows();
        doc.CurCategory = std::min(c, doc.MaxCategory);
        doc.LoadCategoryRows();
      }
    } else {
      EXPECT_EQ(doc.RowCount, 1);
      EXPECT_EQ(doc.CategoryRowCount, 1);
    }
    doc.OnCloseDocument();
    return ok;
  });
  // The totals take the categories' headings from the master.
  WriteFileBytes(TempPath("e.DOV"), EstimateFileBytes({MakeRow({.name = "a", .qty = "1", .price = "5", .cls = 1}),
                                                       MakeRow({.row = 2, .name = "b", .qty = "1", .cls = 2})}));
  profile_.WriteString("Master_Section", "Master_Dat", TempPath("h.MST"));
  Feed("h.MST", variants, [&](const std::string&) {
    CTotalDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    const std::string before = doc.FileBytes();
    const bool ok = BuildTotalsFromEstimate(doc, TempPath("e.DOV"));
    if (!ok) {
      EXPECT_EQ(doc.FileBytes(), before) << "the document is unchanged";
    }
    return ok;
  });
  // The calculation's reader refuses without a message of its own, rows left empty.
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    std::vector<std::string> out{"x"};
    bool truncated = false;
    if (!ParseMstRows(v.bytes, out, &truncated)) {
      EXPECT_TRUE(out.empty());
    }
    for (const std::string& r : out) EXPECT_LE(r.size(), kMaxMasterRowLength);
  }
}

TEST_F(DamagedInputTest, TotalsFiles) {
  const std::vector<std::string> lines = {" ", MakeRow({.item = 1, .row = 1, .name = "a"}), RowWithLoneLeadBytes(2, 1),
                                          MakeRow({.item = 999, .row = 1}).substr(0, 100)};
  std::vector<Variant> variants = ArchiveDamaged(TotalFileBytes(lines), 4, 4, 48, 16);
  for (Variant& v : KeyDamaged(TotalFileBytes, lines, 2)) variants.push_back(std::move(v));
  Feed("x.TTL", variants, [&](const std::string& path) {
    CTotalDoc doc;
    const bool ok = doc.OnOpenDocument(path);
    if (ok) {
      // The categories it shows can be walked.
      for (int c : {1, 2, 3, doc.categoryCount}) {
        doc.StoreCategoryRows();
        doc.currentCategory = std::min(c, doc.categoryCount);
        doc.LoadCategoryRows();
      }
    }
    return ok;
  });
}

TEST_F(DamagedInputTest, SettingsFilesReadByEveryNewEstimate) {
  std::string labour;
  for (int i = 1; i <= 3; ++i)
    labour += LabourRecordFromLine(FormatLabourLine(std::to_string(i), J("電工\x81"), "18000", "20000"));
  std::string header(256, ' ');
  header.replace(0, 4, "HEAD");
  header[29] = '\x81';
  std::string cover(752, ' ');
  cover.replace(0, 8, J("御見積"));
  cover[11] = '\x81';
  const struct {
    const char* name;
    std::string good;
  } files[] = {{"労務単価.rab", labour},
               {"設定.stt", ValidSettingsImage()},
               {"ヘッダー.hdr", header},
               {"表紙.frm", cover}};
  for (const auto& f : files) {
    std::vector<Variant> variants = Damaged(f.good, 24, 8);
    std::string minus = f.good;
    minus.replace(0, 4, "  -1");
    variants.push_back({"negative number", minus});
    std::string wide = f.good;
    wide.replace(0, 4, "9999");
    variants.push_back({"wide number", wide});
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::string(f.name) + ": " + v.what);
      WriteFileBytes(TempPath(f.name), v.bytes);
      CDovDoc doc;
      EXPECT_LE(doc.labourCount, 100);
      EXPECT_TRUE(doc.OnNewDocument() || !prompter_.Shown().empty());
    }
    WriteDefaultSettingsFiles(TempDir());
  }
}

TEST_F(DamagedInputTest, LabourFactorTables) {
  std::string good;
  good += FormatBukakeRecord("0001", J("ブレーカ"), "2P", "   0.5");
  good += FormatBukakeRecord("0002", J("盤本体\x81"), J("大\x81"), "   1.2");
  good += FormatBukakeRecord("0003", "x", "y", "999999");
  std::vector<Variant> variants = Damaged(good);
  variants.push_back({"no line breaks", std::string(500, 'z')});
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    for (const std::string& line : BukakeFileLines(v.bytes)) {
      EXPECT_EQ(line.size(), static_cast<size_t>(bukake_record::kLength));
      // What a double click on the line reads.
      (void)FieldBytes(line, bukake_record::kNo);
      (void)FieldTrimmed(line, bukake_record::kName);
      (void)FieldTrimmed(line, bukake_record::kSpec);
      (void)FieldTrimmed(line, bukake_record::kFactor);
    }
  }
}

TEST_F(DamagedInputTest, AddressBookAndEnvelopeLayout) {
  AdressFields a{"1", J("相手先\x81"), J("住所"), "", "", "123-4567", "03", "04"};
  AdressFields b{"2", std::string(40, 'n'), std::string(39, 'a') + "\x81", "x", "y", "1", "2", "3"};
  const std::string book = FormatAdressRecord(a) + FormatAdressRecord(b);
  for (const Variant& v : Damaged(book)) {
    SCOPED_TRACE(v.what);
    for (const std::string& line : ReadAdressLines(v.bytes)) (void)SplitAdressRecord(line);
  }

  PrintSetFields f;
  f.company1 = J("会社\x81");
  f.address1 = std::string(40, 'a');
  f.postal = "123-4567";
  f.honorific = J("様");
  for (int k = 0; k < print_set::kItems; ++k) f.items[static_cast<size_t>(k)] = {"10", "20", "12", k % 2 == 0};
  const std::string layout = WritePrintSetRecord(f);
  std::vector<Variant> variants = Damaged(layout);
  std::string huge = layout;
  for (int k = 1; k <= print_set::kItems; ++k) {
    huge.replace(static_cast<size_t>(print_set::ItemX(k).pos), 4, "9999");
    huge.replace(static_cast<size_t>(print_set::ItemSize(k).pos), 4, "-999");
  }
  variants.push_back({"out-of-range numbers", huge});
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    (void)ReadPrintSetFields(v.bytes);
    const EnvelopeLayout l = ReadEnvelopeLayout(v.bytes);
    RecordingDc dc(80, 160);
    DrawEnvelope(dc, "F", RecipientSide(l, J("名\x81"), J("住所"), "", "", "1234567\x81"));
    DrawEnvelope(dc, "F", SenderSide(l));
  }
}

TEST_F(DamagedInputTest, CsvImport) {
  CsvImportSettings s;
  s.SetEstimateColumns({"1", "2", "3", "4", "5", "6"});
  s.category = "12";
  s.detail = 1;
  // CP932 whose second bytes look like ASCII (ソ ends in a backslash), line ends of
  // two kinds; the damaged variants break it.
  const std::string good = J("品名,規格,12.5,m,1000,備考\r\n") + "\"a,b\",\"q\"\"x\",1," + J("ソ") + ",-1,\"open\"\r\n" +
                           J("長い") + std::string(400, 'x') + J(",,9,,,表\n");
  std::vector<Variant> variants = Damaged(good);
  variants.push_back({"wide numbers", "a,b,1e308,c,99999999999999,d\n"});
  variants.push_back({"unclosed quote", "\"" + std::string(1000, 'a')});
  variants.push_back({"only separators", std::string(2000, ',')});
  variants.push_back({"too many lines", std::string(kCsvMaxLines + 1, '\n')});
  variants.push_back({"too large", std::string(kCsvMaxBytes + 1, 'a')});
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const CsvResult r = ParseCsv(v.bytes, s);
    for (const std::string& row : r.rows) EXPECT_EQ(row.size(), 1350u);
  }
  // The reading step through the file: a refusal keeps the clipboard.
  Feed("in.csv", variants, [&](const std::string& path) {
    CsvImportSettings t = s;
    t.path = path;
    std::vector<std::string> clipboard(3, "keep");
    const int n = ReadCsvIntoClipboard(t, clipboard);
    if (n < 0) {
      EXPECT_EQ(clipboard, std::vector<std::string>(3, "keep"));
    }
    return n >= 0;
  });
}

}  // namespace
