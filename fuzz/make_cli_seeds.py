#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_cli (see CliFuzzer.cpp for the layout) into OUT_DIR."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(here, '..', 'tests', 'fixtures')
SEP = b'\xfe\xfe'


def fixture(name):
    with open(os.path.join(fixtures, name), 'rb') as f:
        return f.read()


example = fixture('example.txt')
problems = fixture('example-with-problems.txt')
sjis = fixture('cli-sjis.txt')
control = b'"\x1b]0;T\x07\x1b[31mR\x7f\tX"'
hostile = (b'; \x1b[2J\r\nS,1,2147483647,0,Wide,2147483647,W\r\nC,1,' + control +
           b',2147483647\r\nC,2,Two,2000000000\r\nP,' + control + b',5,1,2\r\n')
bom = b'\xef\xbb\xbf' + example.decode('cp932').encode('utf-8')


def seed(control0, control1, args, catalogue, selection=b''):
    return bytes([control0, control1]) + args + SEP + catalogue + SEP + selection


# control0: bits 0-1 format, 2-3 selection source, 4-5 action; bit 7 raw arguments.
seeds = {
    'text-want': seed(0x08, 0, b'101,102,201,202', example),
    'json-want': seed(0x09, 0, b'101,102,201,202', example),
    'csv-want': seed(0x0A, 0, b'101,1101,201,202', example),
    'sjis-want': seed(0x0B, 0, b'101,102', sjis),
    'text-limit': seed(0x18, 1, b'101,102,201,202', example),
    'json-limit-zero': seed(0x19, 3, b'101,102,201,202', example),
    'csv-limit-max': seed(0x1A, 6, b'101,1101,201', example),
    'beside-selection': seed(0x00, 0, b'', example, b'101\r\n202\r\n'),
    'selection-file': seed(0x05, 0, b'', example, b'101\r\n1O1\r\n'),
    'nothing-wanted': seed(0x0C, 0, b'', example),
    'check': seed(0x20, 0, b'', problems),
    'check-want': seed(0x28, 0, b'101,10100', example),
    'check-selection': seed(0x24, 0, b'', example, b'101\r\n9999\r\n'),
    'pack-info': seed(0x30, 0, b'$65', example),
    'terminal-text': seed(0x08, 0x18, b'1,2', hostile),
    'terminal-csv': seed(0x0A, 0x08, b'1,2', hostile),
    'terminal-check': seed(0x20, 0x18, b'', hostile),
    'bom-json': seed(0x09, 0, b'101,201', bom),
    'raw-json': seed(0x80, 0, b'--catalogue\n@C\n--want\n101,201\n--format\njson\n--jobs\n2',
                     example),
    'raw-selection': seed(0x80, 0x10, b'--catalogue\n@C\n--selection\n@S\n--limit\n 2',
                          example, b'101\r\n102\r\n'),
    'raw-usage': seed(0x80, 0x10, b'--catalogue\n@C\n--bogus\x1b[2J', example),
    'raw-help': seed(0x80, 0, b'--help', b''),
}

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name + '.bin'), 'wb') as f:
        f.write(data)
