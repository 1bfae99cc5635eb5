// Which fonts may have their characters shaped one at a time for a PDF: decided
// from the font's layout tables.
#include "qt/painter_dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPicture>
#include <QRawFont>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A GSUB or GPOS table holding only a feature list with the given tags.
QByteArray LayoutTable(std::initializer_list<const char*> tags) {
  QByteArray t;
  auto u16 = [&](int v) {
    t.append(static_cast<char>(v >> 8));
    t.append(static_cast<char>(v & 0xFF));
  };
  u16(1);
  u16(0);
  u16(0);   // script list
  u16(10);  // feature list, right after this header
  u16(0);   // lookup list
  u16(static_cast<int>(tags.size()));
  for (const char* tag : tags) {
    t.append(tag, 4);
    u16(0);
  }
  return t;
}

TEST(PainterDcTest, FontsThatJoinOrMoveGlyphsAreShapedRunByRun) {
  struct Case {
    const char* what;
    QByteArray gsub, gpos;
    bool byCharacter;
  };
  const Case cases[] = {
      {"no layout tables", {}, {}, true},
      {"composition and vertical forms", LayoutTable({"ccmp", "vert"}), {}, true},
      {"ligatures", LayoutTable({"ccmp", "liga"}), {}, false},
      {"contextual alternates", LayoutTable({"calt"}), {}, false},
      {"kerning alone (switched off)", {}, LayoutTable({"kern"}), true},
      {"mark positioning", {}, LayoutTable({"kern", "mark"}), false},
      {"a damaged table", QByteArray("\0\1\0\0\0\0\0\x40\0\0", 10), {}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dov::qt::ShapesCharacterByCharacter(c.gsub, c.gpos), c.byCharacter) << c.what;
}

TEST(PainterDcTest, ThePrintFaceIsShapedCharacterByCharacter) {
  dov::qt::InstallFontSubstitutions();
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPixelSize(100);
  const QRawFont raw = QRawFont::fromFont(font);
  ASSERT_TRUE(raw.isValid());
  EXPECT_TRUE(dov::qt::ShapesCharacterByCharacter(raw.fontTable("GSUB"), raw.fontTable("GPOS")))
      << raw.familyName().toStdString();
}

// A printed page leaves out the white box of an opaque text over bare paper, and
// only there: the page looks as it does with every box drawn (the boxes that cut a
// rule, a frame or another text are drawn), and holds fewer drawing steps.
TEST(PainterDcTest, APrintedPageLeavesOutOnlyTheTextBoxesThatChangeNothing) {
  dov::qt::InstallFontSubstitutions();
  auto draw = [](QPaintDevice* device, bool printing) {
    dov::qt::PainterDc dc(device, printing);
    dc.NewPage();
    dov::FontSpec font;
    font.face = "ＭＳ ゴシック";
    font.height = 20;
    dc.SelectFont(font);
    dc.SetPen(0x000000, 2);
    dc.MoveTo(60, 0);  // a rule the blanks below cut
    dc.LineTo(60, 200);
    dc.Rectangle({150, 20, 300, 120});
    dc.FillRect({10, 210, 40, 230}, 0x808080);
    for (int row = 0; row < 8; ++row) dc.TextOut(20 + 3 * row, 10 + 24 * row, row % 2 ? "        " : "ABC 123");
    dc.TextOut(160, 40, "inside");     // within the frame, off its sides
    dc.TextOut(140, 90, "over side");  // across its left side
    dc.TextOut(20, 205, "on grey");
    dc.TextOut(220, 180, "bare");
    dc.End();
  };
  QImage printed(320, 260, QImage::Format_RGB32), every(320, 260, QImage::Format_RGB32);
  printed.fill(Qt::white);
  every.fill(Qt::white);
  draw(&printed, true);
  draw(&every, false);
  EXPECT_TRUE(printed == every);
  EXPECT_EQ(every.pixelColor(60, 34), QColor(Qt::white)) << "the blanks' box cuts the rule";
  QPicture fewer, all;
  draw(&fewer, true);
  draw(&all, false);
  EXPECT_LT(fewer.size(), all.size());
}

// Framed cells drawn in one call on a window's image give the very pixels that
// filling and outlining them one after another gives: overlapping, touching,
// thin and clipped cells, over a background already drawn.
TEST(PainterDcTest, FramedCellsInOneCallDrawWhatCellByCellDraws) {
  const std::vector<dov::Rect> cells = {
      {3, 2, 60, 21},   {59, 2, 120, 21},  {100, 10, 140, 40}, {5, 20, 30, 39}, {150, 5, 151, 30},
      {160, 5, 200, 6}, {170, 8, 172, 10}, {180, 30, 230, 70}, {-4, 50, 20, 62}, {40, 45, 40, 60}};
  auto draw = [&](bool oneCall) {
    QImage image(220, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      dov::qt::PainterDc dc(&image);
      dc.FillRect({0, 0, 220, 64}, dov::Rgb(211, 211, 211));
      const dov::Color fill = dov::Rgb(255, 255, 255), pen = dov::Rgb(100, 100, 100);
      if (oneCall) {
        dc.FramedCells(cells, fill, pen);
      } else {
        for (const dov::Rect& r : cells) {
          dc.FillRect(r, fill);
          dc.SetPen(pen);
          dc.Rectangle(r);
        }
      }
      dc.MoveTo(3, 20);  // the pen stays the cells' pen
      dc.LineTo(200, 20);
    }
    return image;
  };
  const QImage oneCall = draw(true), byCell = draw(false);
  QRect differs;
  for (int y = 0; y < oneCall.height(); ++y)
    for (int x = 0; x < oneCall.width(); ++x)
      if (oneCall.pixel(x, y) != byCell.pixel(x, y)) differs |= QRect(x, y, 1, 1);
  EXPECT_TRUE(oneCall == byCell) << "differs in (" << differs.x() << "," << differs.y() << ") " << differs.width()
                                 << "x" << differs.height();
}

}  // namespace
