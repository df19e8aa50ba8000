#!/usr/bin/env python3
"""Print a C++ string literal holding the Shift-JIS (code page 932) bytes of each argument.

Bytes above 0x7F are written as three-digit octal escapes, which never swallow a following
character the way hexadecimal escapes do. Usage: tools/sjis_literal.py '計算' '件'
"""
import sys


def literal(text: str) -> str:
    out = []
    for byte in text.encode("cp932"):
        if byte >= 0x80:
            out.append("\\%03o" % byte)
        elif chr(byte) in '"\\':
            out.append("\\" + chr(byte))
        else:
            out.append(chr(byte))
    return '"' + "".join(out) + '"'


for arg in sys.argv[1:]:
    print(f"{literal(arg)}  // {arg}")
