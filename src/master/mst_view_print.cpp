// One master row and the master's title line on a printer: the master's page
// printing calls these per row slot, with the print font's cell width and line
// pitch set in the view and MstDoc::ScreenRow as the row slot.
#include <algorithm>

#include "estimate/row_record.h"
#include "master/mst_view.h"
#include "platform/cp932.h"
#include "platform/number.h"

namespace dov {

namespace {
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kGreyRule = Rgb(200, 200, 200);

std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}
}  // namespace

std::string CMstView::LabourRemark() const {
  const MstDoc* doc = GetDocument();
  if (!doc) return {};
  const bool allThree = RowLabourNos[0] != 0 && RowLabourNos[1] != 0 && RowLabourNos[2] != 0;
  std::string remark;
  for (int no : RowLabourNos) {
    if (no < 1 || no > doc->LabourCount || no > static_cast<int>(doc->LabourLines.size())) continue;
    std::string line = doc->LabourLines[static_cast<size_t>(no - 1)];
    line.resize(37, ' ');
    std::string trade = line.substr(3, 12);
    // With three trades each keeps its first character (two bytes).
    if (allThree) trade = std::string(CutAtBoundary(trade, 2));
    remark += Trim(trade);
    const std::string price = LayOutWithSeparators(line.substr(16, 10)).text;
    remark += price.substr(price.size() - std::min<size_t>(6, price.size())) + " ";
  }
  return std::string(CutAtBoundary(remark, 30));
}

void CMstView::PrintRow(Dc& dc) {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  RecalcComposite();
  const int savedField = currentField;
  for (int f = 1; f <= MasterFieldRoles.lastGridField; ++f) {
    SelectField(f);
    if (!MstFieldTable[f].visible) continue;
    const double y = (fieldGeometry.textLine + 3) * linePitch + 0.13 * linePitch;
    if (!fieldGeometry.text && fieldGeometry.separatorWidth > 0) {
      PutNumberWithCommas();
      const std::string text(numberScratch.data() + fieldGeometry.offset, static_cast<size_t>(fieldGeometry.width));
      dc.TextOut(static_cast<int>((fieldGeometry.x + 8.5) * cellWidth), static_cast<int>(y), text);
    } else if (!fieldGeometry.text) {
      dc.TextOut(static_cast<int>((fieldGeometry.x + 9) * cellWidth), static_cast<int>(y), FieldText());
    } else if (f == 19) {
      dc.TextOut(static_cast<int>((fieldGeometry.x + 8.8) * cellWidth), static_cast<int>(y), LabourRemark());
    } else {
      dc.TextOut(static_cast<int>((fieldGeometry.x + 8.8) * cellWidth), static_cast<int>(y), FieldText());
    }
  }
  currentField = savedField;
  SetFieldGeometry();
}

void CMstView::PrintHeader(Dc& dc) {
  dc.SetTextColor(kBlack);
  const int savedField = currentField;
  for (int f = 1; f <= MasterFieldRoles.lastGridField; ++f) {
    currentField = f;
    SetHeaderGeometry();
    if (!fieldGeometry.visible) continue;
    const double y = (fieldGeometry.textLine + 3) * linePitch + 0.13 * linePitch;
    dc.TextOut(static_cast<int>((fieldGeometry.x + 9) * cellWidth), static_cast<int>(y),
               ColumnTitleTemplate::MasterTitle(f));
  }
  dc.SetTextColor(style.text);
  currentField = savedField;
  SetFieldGeometry();
}

void CMstView::PrintFrames(Dc& dc, bool title) {
  const int savedField = currentField;
  auto geometry = [&](int f) {
    currentField = f;
    if (title) {
      SetHeaderGeometry();
    } else {
      SetFieldGeometry();
    }
  };
  dc.SetPen(kBlack, 1);
  for (int f = 1; f <= MasterFieldRoles.lastGridField; ++f) {
    geometry(f);
    if (!fieldGeometry.visible) continue;
    const FieldGeometry& g = fieldGeometry;
    dc.Rectangle({((g.x - g.separatorWidth) + 8) * cellWidth + 3, (g.textLine + 3) * linePitch,
                  (g.xEnd + 10) * cellWidth + 4, (g.textLine + 4) * linePitch});
  }
  // The grey rule runs from field 2 to the right edge of the last framed field, as
  // on screen: the last grid field is hidden in the master and has no x end.
  geometry(2);
  const int left = (fieldGeometry.x + 8) * cellWidth + 3;
  const int y = (fieldGeometry.textLine + 3) * linePitch;
  geometry(style.lastFramedField);
  const int right = (fieldGeometry.xEnd + 10) * cellWidth + 4;
  dc.SetDottedPen(kGreyRule, 1);
  dc.MoveTo(left, y);
  dc.LineTo(right, y);
  currentField = savedField;
  SetFieldGeometry();
}

void CMstView::PrintRules(Dc& dc) { PrintFrames(dc, false); }
void CMstView::PrintRules2(Dc& dc) { PrintFrames(dc, true); }

}  // namespace dov
