// Which fonts may have their characters shaped one at a time for a PDF: decided
// from the font's layout tables.
#include "qt/painter_dc.h"

#include <gtest/gtest.h>

#include <QRawFont>
#include <initializer_list>
#include <string>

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

}  // namespace
