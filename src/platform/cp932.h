// CP932 (Shift-JIS with the Windows extensions) helpers. Text inside the program is
// CP932 bytes in std::string; UTF-8 appears only at the window system's edge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dov {

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True for a byte that can follow a lead byte (0x40-0x7E, 0x80-0xFC).
constexpr bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// The bytes of the character at text[at]: 1, 2 for a double-byte character, 6 for
// a file name's escape (see PathFromNative), which cuts keep whole.
size_t CharLengthAt(std::string_view text, size_t at);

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

// text with every from replaced by to, scanned by characters from its start: a
// second byte never begins a match, and no escape of a file name is cut into.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// True when position pos of text is the second byte of a double-byte character.
bool IsTrailByteAt(std::string_view text, size_t pos);

// CP932 -> UTF-8, for the screen, the profile and every other text shown or
// stored outside the program. A lone lead byte at the end (a cut field) or an
// undecodable byte reads as a blank. A file name's escape (below) shows the
// character it stands for; one for a byte that is no UTF-8 shows U+FFFD.
std::string ToUtf8(std::string_view cp932);

// UTF-8 -> CP932, for text that goes into the files' contents. Characters outside
// CP932 are dropped.
std::string FromUtf8(std::string_view utf8);
// UTF-8 -> CP932 of the whole text, for text read from a file the user wrote:
// false (out left empty) when a byte is no UTF-8 or a character has no CP932 code.
bool FromUtf8Whole(std::string_view utf8, std::string& out);

// File names travel inside the program as CP932 like all its text, yet must reach
// the file system exactly as the user named them (U+301C beside U+FF5E, whose
// CP932 code it would take; ü, Hangul, emoji; a byte that is no UTF-8 in a
// folder's name). A character that comes back from CP932 as itself is written as
// itself; any other is written as an escape of three user-defined characters
// (0xF040-0xF9FC, 1,880 of them): 0xF9FC, then its code in two digits of base 1,880
// (a byte that is no UTF-8 as the code U+DC00 + byte). A real 0xF9FC (U+E757) is
// escaped too where the two characters after it would read as an escape, so a
// name of real user-defined characters keeps them, and no two names share a
// spelling. A cut at a character boundary keeps an escape whole.
//
// The system's name (UTF-8 from the window system, or the system's own bytes) ->
// the program's path.
std::string PathFromNative(std::string_view native);
// The program's path -> the system's bytes, for every file-system call.
std::string NativePath(std::string_view path);

// True when the bytes are UTF-8 through and through: a name the window system's
// strings carry as it is.
bool IsUtf8(std::string_view bytes);
// The length of the UTF-8 character at bytes[at] and its code point; 0 when the
// bytes there are no UTF-8 (stray, cut, overlong, a surrogate, past U+10FFFF).
size_t Utf8CharAt(std::string_view bytes, size_t at, uint32_t& code);
// True when the bytes are CP932 through and through: every byte and byte pair is
// a character of CP932 (no stray second byte, no pair cut short, no code unused).
bool IsCp932(std::string_view bytes);

}  // namespace dov
