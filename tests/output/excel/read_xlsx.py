"""Prints what a saved workbook holds, one fact a line: key TAB value.

Keys: "sheets" (names joined by |); per sheet NAME: "NAME!A1" value ("s:" text,
"n:" number), "NAME!A1.fmt", ".size", ".align", ".border" (left,top,right,bottom),
"NAME.col.A" width, "NAME.row.1" height, and "NAME.page.*" for the page set-up.
"""
import math
import sys

import openpyxl


def main():
    wb = openpyxl.load_workbook(sys.argv[1])
    out = []
    out.append(("sheets", "|".join(wb.sheetnames)))
    for ws in wb.worksheets:
        n = ws.title
        for row in ws.iter_rows():
            for c in row:
                key = "%s!%s" % (n, c.coordinate)
                if c.value is not None:
                    if isinstance(c.value, str):
                        out.append((key, "s:" + c.value))
                    else:
                        out.append((key, "n:%r" % float(c.value)))
                if c.has_style:
                    out.append((key + ".fmt", c.number_format))
                    if c.font is not None and c.font.sz is not None:
                        out.append((key + ".size", "%g" % float(c.font.sz)))
                    out.append((key + ".align", c.alignment.horizontal or ""))
                    b = c.border
                    out.append((key + ".border", ",".join(
                        (getattr(b, e).style or "") for e in ("left", "top", "right", "bottom"))))
        for letter, dim in ws.column_dimensions.items():
            if dim.width is not None and dim.customWidth:
                # The file stores pixels of the default font (7 per digit, 5 of
                # padding); the width Excel shows is in characters.
                w = dim.width
                chars = math.floor((w * 7 - 5) / 7 * 100 + 0.5) / 100 if w > 1 else w
                out.append(("%s.col.%s" % (n, letter), "%g" % chars))
        for idx, dim in ws.row_dimensions.items():
            if dim.ht is not None:
                out.append(("%s.row.%d" % (n, idx), "%g" % dim.ht))
        ps = ws.page_setup
        out.append((n + ".page.orientation", ps.orientation or ""))
        out.append((n + ".page.paper", str(ps.paperSize or "")))
        out.append((n + ".page.fitToPage", str(bool(ws.sheet_properties.pageSetUpPr is not None
                                                     and ws.sheet_properties.pageSetUpPr.fitToPage))))
        # An attribute left out of the file holds its default, 1.
        out.append((n + ".page.fitW", str(1 if ps.fitToWidth is None else ps.fitToWidth)))
        out.append((n + ".page.fitH", str(1 if ps.fitToHeight is None else ps.fitToHeight)))
        out.append((n + ".page.titles", ws.print_title_rows or ""))
        for what, part in (("header", ws.oddHeader.center), ("footer", ws.oddFooter.center)):
            size = "&%d" % int(part.size) if part.size else ""
            out.append((n + ".page." + what, size + (part.text or "")))
        m = ws.page_margins
        out.append((n + ".page.margins", "%g,%g,%g,%g" % (m.top * 72, m.bottom * 72, m.left * 72, m.right * 72)))
    for k, v in out:
        sys.stdout.write("%s\t%s\n" % (k, v.replace("\n", "\\n")))


if __name__ == "__main__":
    main()
