// An envelope side drawn on the recording and canvas device contexts.
#include "address/envelope_print.h"

#include <gtest/gtest.h>

#include "platform/print.h"
#include "support/fake_dc.h"
#include "support/fake_print.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::EnvelopeLayout;
using dov::EnvelopeLine;

// The fixture's helpers turn a recording DC into a printer and build layout lines for
// DrawEnvelope.
class EnvelopePrintTest : public DovTest {
 protected:
  // A printer of the given printable width (mm) at 600 dpi whose fonts measure
  // what they are asked for.
  static void Printer(RecordingDc& dc, int widthMm) {
    dc.SetPrinting(true);
    dc.SetFontScaled(true);
    // 200 mm at 600 dpi is 200 / 25.4 × 600 ≈ 4724 pixels, which is the U behind the next test's
    // size unit of 4 pixels.
    dc.SetDeviceCap(dov::DeviceCap::kHorzSize, widthMm);
    dc.SetDeviceCap(dov::DeviceCap::kLogPixelsX, 600);
  }
  static EnvelopeLine Item(int x, int y, int size, bool vertical, const char* utf8) {
    // Layout fields go in the order X, Y, size and vertical flag; the text passes through J like
    // every other field text in these tests.
    return {{x, y, size, vertical}, J(utf8)};
  }
};

TEST_F(EnvelopePrintTest, ABlankLayoutDrawsEverythingAtTheOriginUpsideDown) {
  RecordingDc dc(80, 160);  // fixed metrics: cell 8 x 16, pitch 35
  dc.SetDeviceCap(dov::DeviceCap::kHorzSize, 200);
  dc.SetDeviceCap(dov::DeviceCap::kLogPixelsX, 600);
  // Every number in a record of 385 blanks and a closing NUL reads as zero, so all five sender
  // lines share one font of height 0 and start at X 0; the Y of 12 comes from the DC's fixed
  // metrics.
  const EnvelopeLayout blank = dov::ReadEnvelopeLayout(std::string(385, ' ') + '\0');
  dov::DrawEnvelope(dc, J("ＭＳ ゴシック"), dov::SenderSide(blank));
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) expected.push_back("font ＭＳ ゴシック 0 400 esc 1800");
  std::vector<std::string> fonts, texts = dc.Texts();
  for (const std::string& c : dc.Calls())
    if (c.rfind("font", 0) == 0) fonts.push_back(c);
  EXPECT_EQ(fonts, expected);
  ASSERT_EQ(texts.size(), 5u);
  // The first line is the company field padded to 40 blanks, and the last is the blank postal code
  // at its stored eight characters.
  EXPECT_EQ(texts[0], "text 0,12 " + std::string(40, ' '));
  EXPECT_EQ(texts[4], "text 0,12         ");
}

TEST_F(EnvelopePrintTest, SizesAndPositionsFollowThePrinterAndTheItemsOwnFont) {
  RecordingDc dc;
  Printer(dc, 200);  // U = 4724: a size unit is 4 pixels
  // Three items share X 10 and Y 2 but differ in size or direction, so the font alone decides
  // where each lands; the fourth, at the origin with size 5, gets a 20-pixel font.
  dov::DrawEnvelope(dc, J("ＭＳ 明朝"),
                    {Item(10, 2, 20, false, "甲"), Item(10, 2, 40, false, "乙"), Item(10, 2, 20, true, "丙"),
                     Item(0, 0, 5, false, "丁")});
  const std::vector<std::string>& calls = dc.Calls();
  EXPECT_EQ(calls, (std::vector<std::string>{
                       // height 80: cell 4 x 8, pitch 17; x 40, y 34 + 5.95
                       "font ＭＳ 明朝 80 400 esc 1800", "text 40,39 甲",
                       // height 160: cell 8 x 16, pitch 35; the same X and Y land elsewhere
                       "font ＭＳ 明朝 160 400 esc 1800", "text 80,82 乙",
                       "font @ＭＳ 明朝 80 400 esc 900", "text 40,39 丙",
                       "font ＭＳ 明朝 20 400 esc 1800", "text 0,1 丁"}));
}

TEST_F(EnvelopePrintTest, OnlyAFlagOfOneWritesVertically) {
  std::string r = dov::WritePrintSetRecord({});
  r[static_cast<size_t>(dov::print_set::ItemVertical(6).pos)] = '2';
  r[static_cast<size_t>(dov::print_set::ItemVertical(8).pos)] = '1';
  RecordingDc dc;
  Printer(dc, 200);
  // Each line issues a font call and then a text call, and the sender side takes item 6 first and
  // item 8 second, so calls 0 and 2 are the fonts of the two flagged items.
  dov::DrawEnvelope(dc, "F", dov::SenderSide(dov::ReadEnvelopeLayout(r)));
  EXPECT_EQ(dc.Calls()[0], "font F 0 400 esc 1800");
  EXPECT_EQ(dc.Calls()[2], "font @F 0 400 esc 900");
}

TEST_F(EnvelopePrintTest, PostalCodesAreSpacedByCharacter) {
  struct Case {
    const char* code;
    const char* spaced;
  } cases[] = {{"1234567", "1 2 3 4 5 6 7 "},
               {"123-4567", "1 2 3 - 4 5 6 7"},
               {"", "       "},
               {"12", "1 2      "},
               {"１２３", "１ ２ ３     "}};
  // Short, empty and full-width codes keep their spacing, and missing characters become blanks
  // instead of shortening the text.
  for (const Case& c : cases) EXPECT_EQ(U(dov::SpacePostalCode(J(c.code))), c.spaced) << c.code;
}

TEST_F(EnvelopePrintTest, TheTwoSidesTakeTheirItemsInPrintingOrder) {
  dov::PrintSetFields f;
  f.company1 = "C1";
  f.company2 = "C2";
  f.address1 = "A1";
  f.address2 = "A2";
  f.postal = "123-4567";
  f.comment = "CM";
  f.honorific = J("様");
  // Item k gets size k, so the size of each produced line names the item it took.
  for (int k = 1; k <= 11; ++k) f.items[static_cast<size_t>(k - 1)].size = std::to_string(k);
  const EnvelopeLayout l = dov::ReadEnvelopeLayout(dov::WritePrintSetRecord(f));

  const std::vector<EnvelopeLine> to = dov::RecipientSide(l, J("山田"), "a1", "n2", "a2", "123-4567");
  std::vector<int> sizes;
  std::vector<std::string> texts;
  for (const EnvelopeLine& line : to) sizes.push_back(line.layout.size), texts.push_back(U(line.text));
  // The recipient side takes item 1 for name plus honorific, 3 for the third argument, 2 and 4 for
  // the addresses, 5 for the spaced postal code and 11 for the comment.
  EXPECT_EQ(sizes, (std::vector<int>{1, 3, 2, 4, 5, 11}));
  EXPECT_EQ(texts, (std::vector<std::string>{"山田様  ", "n2", "a1", "a2", "1 2 3 - 4 5 6 7", Padded("CM", 20)}));

  const std::vector<EnvelopeLine> from = dov::SenderSide(l);
  sizes.clear();
  texts.clear();
  // Sender texts are compared without U because the fields were written as plain ASCII.
  for (const EnvelopeLine& line : from) sizes.push_back(line.layout.size), texts.push_back(line.text);
  EXPECT_EQ(sizes, (std::vector<int>{6, 8, 7, 9, 10})) << "no comment on the sender side";
  EXPECT_EQ(texts, (std::vector<std::string>{Padded("C1", 40), Padded("C2", 40), Padded("A1", 40), Padded("A2", 40),
                                             "123-4567"}));

  // An empty name prints the honorific alone; an empty honorific the name alone.
  EXPECT_EQ(U(dov::RecipientSide(l, "", "", "", "", "")[0].text), "様  ");
  f.honorific.clear();
  EXPECT_EQ(dov::RecipientSide(dov::ReadEnvelopeLayout(dov::WritePrintSetRecord(f)), "N", "", "", "", "")[0].text, "N    ");
}

TEST_F(EnvelopePrintTest, TheRecipientSideOnTheCanvas) {
  // Cells of 10 x 20 pixels: an item at X lands in column X / 10, at Y on line (4Y + 1) / 20.
  CanvasDc canvas(60, 6, 10, 20);
  // 100 mm at 254 dpi gives a printable width of 1000 pixels.
  canvas.SetDeviceCap(dov::DeviceCap::kHorzSize, 100);
  canvas.SetDeviceCap(dov::DeviceCap::kLogPixelsX, 254);
  dov::PrintSetFields f;
  f.honorific = J("様");
  f.comment = J("請求書在中");
  // Items 1 to 4 place the name, first address, third argument and second address; by the cell
  // rule above, X 100 and Y 5 put item 1 in column 10 of line (20 + 1) / 20 = 1.
  f.items[0] = {"100", "5", "", false};
  f.items[1] = {"120", "10", "", false};
  f.items[2] = {"100", "15", "", false};
  f.items[3] = {"120", "20", "", false};
  f.items[4] = {"0", "0", "", false};
  f.items[10] = {"400", "20", "", false};
  const EnvelopeLayout l = dov::ReadEnvelopeLayout(dov::WritePrintSetRecord(f));
  dov::DrawEnvelope(canvas, J("ＭＳ ゴシック"),
                    dov::RecipientSide(l, J("山田電気商会"), J("横浜市中区1-1"), J("工事部"), J("山下ビル3F"), "2310001"));
  EXPECT_EQ(canvas.Text(),
            "2 3 1 0 0 0 1\n"
            "          山田電気商会様\n"
            "            横浜市中区1-1\n"
            "          工事部\n"
            "            山下ビル3F                  請求書在中");
}

TEST_F(EnvelopePrintTest, AJobIsOnePageWithTheProfilesFace) {
  FakePrintBackend printer;
  // The fake backend logs each printing step; it is removed at the end so that later tests do not
  // print through it.
  dov::SetPrintBackend(&printer);
  profile_.WriteString("Font_Section", "Font_File", J("IPA明朝"));
  dov::PrintEnvelope({Item(0, 0, 1, false, "x")});
  // A job consists of the print dialog, the document start, a single page and the two ends.
  EXPECT_EQ(printer.log, (std::vector<std::string>{"dialog", "begin ", "page 1", "endpage", "end"}));
  EXPECT_EQ(printer.dc.CurrentFont().face, J("IPA明朝"));
  // A printer that cannot start prints nothing.
  printer.log.clear();
  // When the start is refused, the job stops before any page.
  printer.failBegin = true;
  dov::PrintEnvelope({Item(0, 0, 1, false, "x")});
  EXPECT_EQ(printer.log, (std::vector<std::string>{"dialog", "begin "}));
  dov::SetPrintBackend(nullptr);
}

}  // namespace
}  // namespace dovtest
