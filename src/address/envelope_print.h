// Printing one side of an envelope: each text at its layout's position, size and
// direction, in units of the printer's width and the item font's own metrics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "address/adress_records.h"
#include "platform/dc.h"

namespace dov {

struct EnvelopeLine {
  EnvelopeLayout::Item layout;
  std::string text;  // CP932, printed whole
};

// The recipient side (宛先印刷): name 1 with the honorific, name 2, address 1,
// address 2, the postal code spaced out, the comment.
std::vector<EnvelopeLine> RecipientSide(const EnvelopeLayout& layout, const std::string& name1,
                                        const std::string& address1, const std::string& name2,
                                        const std::string& address2, const std::string& postal);
// The sender side (社名印刷): company 1, company 2, address 1, address 2, postal code.
std::vector<EnvelopeLine> SenderSide(const EnvelopeLayout& layout);

// A blank after each of the first seven characters (blanks appended for a shorter
// code): 123-4567 -> "1 2 3 - 4 5 6 7". Counts characters, so a double-byte digit
// is never split.
std::string SpacePostalCode(std::string_view code);

// The print face: profile Font_Section/Font_File, default "ＭＳ ゴシック".
std::string PrintFontFace();

// Draws the lines on a printer's dc (its HORZSIZE and LOGPIXELSX give the unit).
void DrawEnvelope(Dc& dc, const std::string& face, const std::vector<EnvelopeLine>& lines);

// The print dialog, then a one-page job of the lines; nothing when it is cancelled.
void PrintEnvelope(const std::vector<EnvelopeLine>& lines);

}  // namespace dov
