/*
 * Turns an envelope layout and an addressee into placed text lines and prints them on one page.
 * RecipientSide and SenderSide pair each text with one of the layout's eleven items; DrawEnvelope
 * scales each item's size and grid position by the device and font metrics; PrintEnvelope runs the
 * print dialog and a one-page job around the drawing.
 */
#include "address/envelope_print.h"

#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/print.h"
#include "platform/profile.h"

namespace dov {

// Puts a blank after each of the first seven characters, a double-byte character counting as one,
// then appends the rest unspaced: "123-4567" gives "1 2 3 - 4 5 6 7", and "123" gives "1 2 3 "
// followed by four more blanks.
std::string SpacePostalCode(std::string_view code) {
  std::string out;
  size_t at = 0;
  for (int i = 0; i < 7; ++i) {
    if (at < code.size()) {
      // A lead byte in the last position is taken alone, so the copy never reads past the end.
      size_t len = IsLeadByte(static_cast<unsigned char>(code[at])) && at + 1 < code.size() ? 2 : 1;
      out.append(code.substr(at, len));
      at += len;
    }
    out += ' ';
  }
  out.append(code.substr(at));
  return out;
}

std::vector<EnvelopeLine> RecipientSide(const EnvelopeLayout& l, const std::string& name1,
                                        const std::string& address1, const std::string& name2,
                                        const std::string& address2, const std::string& postal) {
  auto item = [&](int k) { return l.items[static_cast<size_t>(k - 1)]; };
  // Item 1 draws the first name followed by the honorific, item 3 the second name, items 2 and 4
  // the addresses, item 5 the postal code and item 11 the comment; drawing follows this list's
  // order.
  return {{item(1), name1 + l.honorific}, {item(3), name2},   {item(2), address1},
          {item(4), address2},            {item(5), SpacePostalCode(postal)}, {item(11), l.comment}};
}

std::vector<EnvelopeLine> SenderSide(const EnvelopeLayout& l) {
  auto item = [&](int k) { return l.items[static_cast<size_t>(k - 1)]; };
  // The sender side uses items 6 to 10.
  return {{item(6), l.company1}, {item(8), l.company2}, {item(7), l.address1}, {item(9), l.address2}, {item(10), l.postal}};
}

std::string PrintFontFace() { return AppProfile().GetString("Font_Section", "Font_File", Cp("ＭＳ ゴシック")); }

void DrawEnvelope(Dc& dc, const std::string& face, const std::vector<EnvelopeLine>& lines) {
  // The page unit: the printable width in device pixels.
  const int unit = static_cast<int>(dc.GetDeviceCaps(DeviceCap::kHorzSize) / 25.4 * dc.GetDeviceCaps(DeviceCap::kLogPixelsX));
  for (const EnvelopeLine& line : lines) {
    FontSpec font;
    // The division comes first and drops its remainder: a unit of 4960 gives 4 per size step, so
    // size 12 becomes height 48.
    font.height = unit / 1000 * line.layout.size;
    font.weight = 400;
    // Vertical items use the "@" form of the face with escapement 900, which is in tenths of a
    // degree.
    if (line.layout.vertical) {
      font.face = "@" + face;
      font.escapement = 900;
    } else {
      font.face = face;
      font.escapement = 1800;
    }
    dc.SelectFont(font);
    const TextMetrics tm = dc.GetTextMetrics();
    // X counts tenths of the average character width, and Y counts rows of 2.22 tenths of the line
    // height plus 0.35 of a row: with tm.height 100, the pitch is 22 and y 3 lands at 66 + 7 = 73.
    const int cellWidth = static_cast<int>(tm.aveCharWidth * 0.1);
    const int cellHeight = static_cast<int>(tm.height * 0.1);
    const int pitch = static_cast<int>(cellHeight * 2.22);
    const int x = line.layout.x * cellWidth;
    const int y = static_cast<int>(line.layout.y * pitch + pitch * 0.35);
    dc.TextOut(x, y, line.text);
  }
}

void PrintEnvelope(const std::vector<EnvelopeLine>& lines) {
  PrintBackend* backend = CurrentPrintBackend();
  // With no backend nothing prints and no message is shown.
  if (!backend) return;
  // All pages, no page numbers to choose; the paper an envelope of the starter
  // layout, which the user may change in the print dialog.
  CPrintInfo info;
  info.layout = PageLayout::kChou3Envelope;
  backend->SetPageLayout(info.layout);
  // Cancelling the print dialog ends quietly.
  if (!backend->ShowPrintDialog(info)) return;
  Dc* dc = backend->BeginJob(std::string());
  if (!dc) return;
  if (!backend->StartPage(1)) {
    // A page that cannot start still ends the job, here with true; the normal path passes false.
    backend->EndJob(true);
    return;
  }
  DrawEnvelope(*dc, PrintFontFace(), lines);
  backend->EndPage();
  backend->EndJob(false);
}

}  // namespace dov
