// CP932 (Shift-JIS with the Windows extensions) helpers. Text inside the program is
// CP932 bytes in std::string; UTF-8 appears only at the window system's edge.
#pragma once

#include <string>
#include <string_view>

namespace dov {

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True for a byte that can follow a lead byte (0x40-0x7E, 0x80-0xFC).
constexpr bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Length of the longest prefix of at most max bytes that does not split a character.
// The text is scanned from its start (second bytes can look like ASCII).
size_t BoundaryAtOrBefore(std::string_view text, size_t max);

// The longest prefix of at most max bytes that ends on a character boundary.
std::string_view CutAtBoundary(std::string_view text, size_t max);

// How every fixed-width record (address book, envelope layout, forms, labour
// lists and tables) writes a text into a field: the whole characters of the text
// that fit in max bytes, taken from its start. A lead byte that no second byte
// follows (a blank, a control byte, the text's end) is no character and becomes
// a blank there. The result never holds such a byte, so a reader that trims blanks
// or control bytes off a field never splits a character, and what a record
// holds reads back and writes to the same bytes.
std::string RecordText(std::string_view text, size_t max);

enum class FieldAlign { kLeft, kRight };
// RecordText of text padded with blanks to exactly width bytes: after the text
// ("%-4s"), or before it ("%4s"). White space (blank, tab, CR, LF, VT, FF) next
// to the padding is written as padding, since readers trim it as such.
std::string RecordField(std::string_view text, size_t width, FieldAlign align = FieldAlign::kLeft);

// True when position pos of text is the second byte of a double-byte character.
bool IsTrailByteAt(std::string_view text, size_t pos);

// CP932 -> UTF-8. A lone lead byte at the end (a cut field) or an undecodable
// byte reads as a blank.
std::string ToUtf8(std::string_view cp932);

// UTF-8 -> CP932. Characters outside CP932 are dropped.
std::string FromUtf8(std::string_view utf8);

}  // namespace dov
