#!/usr/bin/env python3
"""logfont.py FAMILY PIXELS: a LOGFONTW of that family, PIXELS high (a
character height, as Windows' text-size setting makes it), regular, as
the hex digits of the REG_BINARY values under HKCU\\Control Panel\\Desktop\\
WindowMetrics that hold the system's fonts."""
import struct
import sys

family, pixels = sys.argv[1], int(sys.argv[2])
face = family.encode("utf-16-le")[:62].ljust(64, b"\0")
# height (negative: the character height), width, escapement, orientation,
# weight 400; italic, underline, strike-out, charset DEFAULT, out precision,
# clip precision, quality, pitch and family; the face name.
print(struct.pack("<5i8B64s", -pixels, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, face).hex())
