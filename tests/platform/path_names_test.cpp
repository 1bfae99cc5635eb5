// File names carried in the program's CP932 strings: every name comes back to the
// file system as it was given and shows as it is.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <set>

#include "platform/cp932.h"
#include "platform/paths.h"
#include "support/text.h"

using namespace dov;
using dovtest::J;

namespace {

// UTF-8 of a code point, by the system's converter.
std::string Utf8(char32_t c) {
  static const iconv_t cd = iconv_open("UTF-8", "UTF-32LE");
  char in[4] = {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), 0};
  char out[8];
  char* src = in;
  char* dst = out;
  size_t left = sizeof in, room = sizeof out;
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<size_t>(-1)) << static_cast<uint32_t>(c);
  return std::string(out, static_cast<size_t>(dst - out));
}

// The user-defined characters 0xF040-0xF9FC read as U+E000-U+E757, in order: the
// name of real ones that spells the escape of code.
std::string LookalikeOf(char32_t code) {
  return Utf8(0xE757) + Utf8(0xE000 + code / 1880) + Utf8(0xE000 + code % 1880);
}

struct Name {
  const char* what;
  std::string utf8;
};

const std::vector<Name>& Names() {
  static const std::vector<Name> names = {
      {"ASCII", "/home/est/plain-1 (copy).DOV"},
      {"kanji", "/home/工事/見積.DOV"},
      {"CP932 only", "/home/㎡①㈱/ｹｰﾌﾞﾙ.DOV"},
      {"second byte like a backslash", "/home/ソ表/能.DOV"},
      {"wave dash U+301C", "/home/見積〜.DOV"},
      {"fullwidth tilde U+FF5E", "/home/見積～.DOV"},
      {"Latin-1", "/home/Müller ¥ ¢/Mäller.DOV"},
      {"Hangul", "/home/한국/한국.DOV"},
      {"emoji", "/home/📐/見積😀.DOV"},
      {"user-defined", "/home/" + Utf8(0xE000) + Utf8(0xE001) + Utf8(0xE756) + ".DOV"},
      {"last user-defined", "/home/" + Utf8(0xE757) + ".DOV"},
      {"last user-defined at the end", "/home/a" + Utf8(0xE757)},
      {"last user-defined before an escape", "/home/" + Utf8(0xE757) + "〜" + Utf8(0xE757) + Utf8(0xE757) + ".DOV"},
      {"escape lookalike of U+301C", "/home/" + LookalikeOf(0x301C) + ".DOV"},
      {"escape lookalike of U+E757", "/home/" + LookalikeOf(0xE757) + ".DOV"},
      {"escape lookalike of a byte", "/home/" + LookalikeOf(0xDCFF) + ".DOV"},
      {"user-defined that is no escape", "/home/" + LookalikeOf('A') + ".DOV"},
  };
  return names;
}

TEST(PathNames, EveryKindOfNameReachesTheSystemAsGivenAndShowsAsItIs) {
  std::set<std::string> paths;
  for (const Name& n : Names()) {
    SCOPED_TRACE(n.what);
    const std::string path = PathFromNative(n.utf8);
    EXPECT_EQ(NativePath(path), n.utf8);
    EXPECT_EQ(ToUtf8(path), n.utf8);
    EXPECT_EQ(PathFromNative(NativePath(path)), path) << "one spelling per name";
    EXPECT_TRUE(paths.insert(path).second) << "no two names share a path";
  }
  // Characters CP932 holds keep the bytes the program's text gives them, so paths
  // kept in files and the profile before still name their files.
  for (const char* same : {"ASCII", "kanji", "CP932 only", "second byte like a backslash", "fullwidth tilde U+FF5E",
                           "user-defined", "last user-defined", "last user-defined at the end",
                           "user-defined that is no escape"}) {
    const auto it = std::find_if(Names().begin(), Names().end(), [&](const Name& n) { return n.what == std::string(same); });
    ASSERT_NE(it, Names().end());
    EXPECT_EQ(PathFromNative(it->utf8), FromUtf8(it->utf8)) << same;
  }
  // The text conversion takes the wave dash for the tilde; a path never does.
  EXPECT_EQ(FromUtf8("見積〜.DOV"), FromUtf8("見積～.DOV"));
  EXPECT_NE(PathFromNative("見積〜.DOV"), PathFromNative("見積～.DOV"));
  EXPECT_NE(PathFromNative("Müller.DOV"), PathFromNative("Mller.DOV"));
  EXPECT_NE(PathFromNative("¥.DOV"), PathFromNative("\\.DOV")) << "the yen sign is no backslash";
}

TEST(PathNames, EveryCharacterBesideItselfAndTheLastUserDefinedOneComesBack) {
  // Names of 64 characters at a time, each beside 0xF9FC's character on both sides.
  const std::string last = Utf8(0xE757);
  for (char32_t first = 0x80; first < 0x10000; first += 64) {
    std::string name;
    for (char32_t c = first; c < first + 64; ++c)
      if (c < 0xD800 || c > 0xDFFF) name += Utf8(c) + last + Utf8(c) + Utf8(c) + last + last;
    const std::string path = PathFromNative(name);
    ASSERT_EQ(NativePath(path), name) << "from U+" << std::hex << static_cast<uint32_t>(first);
    ASSERT_EQ(ToUtf8(path), name) << "from U+" << std::hex << static_cast<uint32_t>(first);
  }
  for (char32_t c : {0x10000u, 0x1F4D0u, 0x20BB7u, 0x10FFFFu}) {
    const std::string name = "x" + Utf8(c) + last + Utf8(c);
    EXPECT_EQ(NativePath(PathFromNative(name)), name) << std::hex << static_cast<uint32_t>(c);
  }
}

// Bytes that are no UTF-8 (a folder named under another system) reach the system
// as they were and show as U+FFFD; none becomes another character.
TEST(PathNames, BytesThatAreNoUtf8ComeBackAsTheyWere) {
  const struct {
    std::string native;
    std::string shown;
  } cases[] = {
      {"/home/\x8C\xA9\x90\xCF/a.DOV", "/home/\uFFFD\uFFFD\uFFFD\uFFFD/a.DOV"},  // 見積 in CP932
      {"/a\xC0\xAF.DOV", "/a\uFFFD\uFFFD.DOV"},                                  // an overlong "/"
      {"/a\xED\xA0\x80.DOV", "/a\uFFFD\uFFFD\uFFFD.DOV"},                        // a surrogate
      {"/a\xF4\x90\x80\x80", "/a\uFFFD\uFFFD\uFFFD\uFFFD"},                       // past U+10FFFF
      {"/a\xE3\x81", "/a\uFFFD\uFFFD"},                                           // cut short
  };
  for (const auto& c : cases) {
    const std::string path = PathFromNative(c.native);
    EXPECT_EQ(NativePath(path), c.native);
    EXPECT_EQ(ToUtf8(path), c.shown);
    EXPECT_EQ(FileNameOf(path), PathFromNative(c.native.substr(c.native.find_last_of('/') + 1)));
  }
}

// A cut at a byte count (an edit's limit, a list's width) keeps an escape whole.
TEST(PathNames, CutsKeepAnEscapeWhole) {
  const std::string path = PathFromNative("a한b");
  ASSERT_EQ(path.size(), 8u);
  const size_t cuts[] = {0, 1, 1, 1, 1, 1, 1, 7, 8};
  for (size_t max = 0; max <= 8; ++max) EXPECT_EQ(CutAtBoundary(path, max).size(), cuts[max]) << max;
  EXPECT_EQ(CharLengthAt(path, 1), 6u);
  EXPECT_EQ(CharLengthAt(J("漢"), 0), 2u);
  // A real user-defined character that starts no escape is two bytes.
  EXPECT_EQ(CharLengthAt(PathFromNative(LookalikeOf('A')), 0), 2u);
}

// A name's parts replaced (the proposed export names): found only at a character,
// never in a second byte or an escape. The escape of À ends in the byte "D".
TEST(PathNames, ReplacementsFindWholeCharactersOnly) {
  const std::string path = PathFromNative("/工事/ÀOV ゥOV.DOV");
  ASSERT_NE(path.find("DOV"), path.rfind("DOV")) << "the name's bytes hold DOV twice";
  EXPECT_EQ(NativePath(ReplaceAll(path, "DOV", "TXT")), "/工事/ÀOV ゥOV.TXT");
  EXPECT_EQ(ReplaceAll(J("DOV/ゥOV/DOV"), "DOV", "TXT"), J("TXT/ゥOV/TXT"));
}

}  // namespace
