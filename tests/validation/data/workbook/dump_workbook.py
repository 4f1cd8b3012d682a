#!/usr/bin/env python3
"""Print an .xlsx workbook as JSON, read with openpyxl (independent of the writer).

Usage: dump_workbook.py <file.xlsx>
Output: {"sheets": [...], "merged": [...], "defaultRowHeight": h,
         "columnWidths": {"A": w, ...}, "maxRow": n, "maxColumn": m,
         "cells": {"A1": {"value", "type", "font", "alignment", "border"}, ...}}
"""
import json
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter


def side(s):
    if s is None or s.style is None:
        return None
    colour = s.color.rgb if s.color is not None and s.color.type == "rgb" else None
    return {"style": s.style, "color": colour}


def raw_style_ids(path, sheet_name):
    """Style index of every cell as stored in the sheet's XML.

    openpyxl re-derives the borders of the covered cells of a merged range from
    the range's outline when it loads, so what the file really gives each of
    those cells is read here directly."""
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as archive:
        sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    return {c.get("r"): int(c.get("s", "0")) for c in sheet.iterfind(".//m:c", ns)}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheet = book.active
    result = {
        "sheets": book.sheetnames,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "defaultRowHeight": sheet.sheet_format.defaultRowHeight,
        "columnWidths": {},
        "maxRow": sheet.max_row,
        "maxColumn": sheet.max_column,
        "cells": {},
        "styleIds": raw_style_ids(sys.argv[1], book.sheetnames[0]),
    }
    # A dimension may cover a span of columns (min..max): list each column.
    for dimension in sheet.column_dimensions.values():
        if dimension.min is None or dimension.max is None:
            continue
        for index in range(dimension.min, dimension.max + 1):
            result["columnWidths"][get_column_letter(index)] = dimension.width
    for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=max(5, sheet.max_column)):
        for cell in row:
            result["cells"][cell.coordinate] = {
                "value": cell.value,
                "type": cell.data_type,
                "font": {"name": cell.font.name, "size": cell.font.sz, "bold": bool(cell.font.b)},
                "alignment": {
                    "horizontal": cell.alignment.horizontal,
                    "vertical": cell.alignment.vertical,
                    "wrap": bool(cell.alignment.wrap_text),
                },
                "border": {
                    "left": side(cell.border.left),
                    "right": side(cell.border.right),
                    "top": side(cell.border.top),
                    "bottom": side(cell.border.bottom),
                },
            }
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
