#!/usr/bin/env python3
"""Check a Morilo catalogue file ("morilo.txt" format) the way the program's loader does.

Prints every message that the loader would send (service not found, link field problems,
pack items that name nothing), in the loader's form, and fails when a number does not
convert, a field is missing or a condition pack name names no pack. Then prints a summary:
services, channels, names, packs and the packs that end partial after the nesting pass.

The program itself is the authority; this is a quick check for catalogues written by hand or
by a script. Usage: tools/check_catalogue.py FILE   (exit status 1 when there is a message)
"""
import argparse
import pathlib
import sys


class CatalogueError(Exception):
    pass


def is_blank(byte: int) -> bool:
    return 1 <= byte <= 32


def is_lead(byte: int) -> bool:
    return 0x81 <= byte <= 0x9F or 0xE0 <= byte <= 0xFC


def text(field: bytes) -> str:
    """A field shown as UTF-8 for the messages."""
    return field.decode("cp932", errors="replace")


def split_lines(data: bytes) -> list:
    lines, start, i = [], 0, 0
    while i < len(data):
        if data[i] in (0x0A, 0x0D):
            lines.append(data[start:i])
            if data[i] == 0x0D and i + 1 < len(data) and data[i + 1] == 0x0A:
                i += 1
            start = i + 1
        i += 1
    if start < len(data):
        lines.append(data[start:])
    return lines


def split_fields(line: bytes) -> list:
    fields, i, n = [], 0, len(line)
    while i < n and is_blank(line[i]):
        i += 1
    if i >= n:
        return fields
    while True:
        if line[i] == 0x22:
            i += 1
            buf = bytearray()
            while i < n:
                byte = line[i]
                if byte == 0x22:
                    if i + 1 < n and line[i + 1] == 0x22:
                        buf.append(0x22)
                        i += 2
                        continue
                    i += 1
                    break
                step = 2 if is_lead(byte) and i + 1 < n else 1
                buf += line[i:i + step]
                i += step
            fields.append(bytes(buf))
        else:
            start = i
            while i < n and line[i] != 0x2C and not is_blank(line[i]):
                i += 2 if is_lead(line[i]) and i + 1 < n else 1
            fields.append(line[start:i])
        while i < n and is_blank(line[i]):
            i += 1
        if i >= n:
            return fields
        if line[i] == 0x2C:
            i += 1
            if i >= n:
                fields.append(b"")
                return fields
            while i < n and is_blank(line[i]):
                i += 1
            if i >= n:
                return fields


def to_int(field: bytes) -> int:
    s = field.decode("latin-1").lstrip(" ")
    negative = s[:1] == "-"
    if s[:1] in ("+", "-"):
        s = s[1:]
    base, digits = 10, s
    if s[:1] == "$":
        base, digits = 16, s[1:]
    elif s[:2].lower() == "0x":
        base, digits = 16, s[2:]
    elif s[:1].lower() == "x":
        base, digits = 16, s[1:]
    allowed = "0123456789abcdefABCDEF" if base == 16 else "0123456789"
    if not digits or any(c not in allowed for c in digits):
        raise CatalogueError(f"'{text(field)}' is not an integer")
    value = int(digits, base)
    if base == 16 and value > 0x7FFFFFFF:
        raise CatalogueError(f"'{text(field)}' is not an integer")
    value = -value if negative else value
    if not -2**31 <= value <= 2**31 - 1:
        raise CatalogueError(f"'{text(field)}' is not an integer")
    return value


def int_or_zero(field: bytes) -> int:
    try:
        return to_int(field)
    except CatalogueError:
        return 0


def charge_field(field: bytes):
    """(price, condition pack name, conditional price) of a price field."""
    p = field.find(b"(")
    if p < 0:
        price = to_int(field)
        return price, b"", price
    price = to_int(field[:p])
    conditional, name, rest = price, b"", field[p + 1:]
    if rest[:1] == b'"':
        rest = rest[1:]
        q = rest.find(b'"')
        if q >= 0:
            name, rest = rest[:q], rest[q + 1:]
    slash = rest.find(b"/")
    if slash >= 0:
        name, rest = name + rest[:slash], rest[slash + 1:]
    close = rest.find(b")")
    if close >= 0:
        conditional = to_int(rest[:close])
    return price, name, conditional


class Service:
    def __init__(self, name, first, last, offset):
        self.name, self.first, self.last, self.offset = name, first, last, offset
        self.channels = []


class Channel:
    def __init__(self, name, number, price, service):
        self.name, self.number, self.price, self.service = name, number, price, service


class Pack:
    def __init__(self, name, price):
        self.name, self.price = name, price
        self.items = []       # Channel or Pack
        self.members = set()  # the channel set, fixed at the end of the pack's line
        self.pick = 0
        self.count = 0
        self.has_partial = False

    def partial(self) -> bool:
        if self.has_partial or self.price == 0:
            return True
        return self.pick != 0 and self.pick < self.count

    def add_nested(self, nested):
        self.count += sum(1 for n in nested.members if n not in self.members)
        self.items.append(nested)
        if nested.partial():
            self.has_partial = True

    def contains(self, other) -> bool:
        return any(isinstance(item, Pack) and (item is other or item.contains(other))
                   for item in self.items)


class Catalogue:
    def __init__(self, path: str):
        self.path = path
        self.services, self.names, self.packs = [], [], []
        self.messages = []
        self.line_no = 0

    def field(self, fields, k):
        if k >= len(fields):
            raise CatalogueError(f"line {self.line_no}: list index out of range ({k})")
        return fields[k]

    def report(self, subject: str, message: str):
        self.messages.append(f"{self.path}({self.line_no}): {subject}: {message}")

    def service_of(self, number):
        return next((s for s in self.services if s.first <= number <= s.last), None)

    def channel_by_number(self, number):
        service = self.service_of(number)
        if service is None:
            return None
        return next((c for c in service.channels if c.number == number), None)

    def channel_by_name(self, name):
        for service in self.services:
            for channel in service.channels:
                if channel.name == name:
                    return channel
        return None

    def pack_by_name(self, name):
        return next((p for p in self.packs if p.name == name), None)

    def read_service(self, fields):
        self.field(fields, 6)
        to_int(self.field(fields, 5))
        name = self.field(fields, 4)
        first, last = to_int(self.field(fields, 1)), to_int(self.field(fields, 2))
        self.services.append(Service(name, first, last, to_int(self.field(fields, 3))))

    def read_channel(self, fields, pending):
        number = to_int(self.field(fields, 1))
        service = self.service_of(number)
        name = self.field(fields, 2)
        if name not in self.names:
            self.names.append(name)
        label = f'Ch{number}"{text(name)}"'
        if service is None:
            self.report(label, "service not found!")
            return
        price, condition, _ = charge_field(self.field(fields, 3))
        channel = Channel(name, number, price, service)
        if condition:
            pending.append(condition)
        has_link = len(fields) >= 5
        confirmed = service.offset == 0
        link = 0
        if has_link and service.offset == 0:
            self.report(label + '"', "shouln'nt have a link field!")
        elif has_link:
            value = to_int(fields[4])
            if value != 0:
                target = self.channel_by_number(value)
                if target is None:
                    self.report(label, f"link {text(fields[4])} not found!")
                elif target.name != name:
                    self.report(label, f"{text(fields[4])}link name doesn't match! "
                                       f'(Ch{target.number}"{text(target.name)}")')
                else:
                    link, confirmed = target.number, True
        if not confirmed:
            twin = self.channel_by_name(name)
            expected = twin.number if twin else 0
            if not has_link:
                self.report(label, f"link field should be {expected}!")
            elif link != expected:
                self.report(label, f"link field should be {expected}, not {to_int(fields[4])}!")
        service.channels.append(channel)

    def read_pack(self, fields, pending):
        price, condition, _ = charge_field(self.field(fields, 2))
        pack = Pack(self.field(fields, 1), price)
        for item in fields[3:]:
            value = int_or_zero(item)
            taken = False
            if value != 0:
                channel = self.channel_by_number(value)
                if channel is not None:
                    if channel not in pack.items:
                        pack.items.append(channel)
                        pack.count += 1
                    taken = True
            elif item[:1] == b"*":
                pack.pick = to_int(item[1:])
                taken = True
            else:
                nested = self.pack_by_name(item)
                if nested is not None:
                    pack.add_nested(nested)
                    taken = True
            if not taken:
                self.report(f"PACK: {text(pack.name)}", f"{text(item)} not found!")
        for item in pack.items:
            pack.members |= item.members if isinstance(item, Pack) else {item.number}
        self.packs.append(pack)
        if condition:
            pending.append(condition)

    def load(self, data: bytes):
        pending = []
        for index, line in enumerate(split_lines(data)):
            self.line_no = index + 1
            if not line or line[:1] == b";":
                continue
            fields = split_fields(line)
            kind = self.field(fields, 0)
            if kind == b"S":
                self.read_service(fields)
            elif kind == b"C":
                self.read_channel(fields, pending)
            elif kind == b"P":
                self.read_pack(fields, pending)
            elif kind == b"G":
                self.field(fields, 1)
        for name in pending:
            if self.pack_by_name(name) is None:
                raise CatalogueError(f"condition pack {text(name)} names no pack")
        self.nest_included_packs()

    def nest_included_packs(self):
        for i, a in enumerate(self.packs):
            for b in self.packs[:i]:
                if a.partial() and b.partial():
                    continue
                if a.contains(b) or not b.members <= a.members:
                    continue
                a.add_nested(b)


def main() -> int:
    # argparse answers --help and refuses other options (status 2), so none is read as a file.
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file", help="the catalogue file to check")
    path = parser.parse_args().file
    data = pathlib.Path(path).read_bytes()
    if data.startswith(b"\xef\xbb\xbf"):
        # UTF-8 with the byte-order mark, converted as the program converts it.
        data = (data[3:].decode("utf-8", errors="replace").replace("\u00a5", "\\")
                .encode("cp932", errors="replace"))
    catalogue = Catalogue(path)
    try:
        catalogue.load(data)
    except CatalogueError as error:
        for message in catalogue.messages:
            print(message)
        print(f"{path}: error: {error}", file=sys.stderr)
        return 1
    for message in catalogue.messages:
        print(message)
    channels = [c for s in catalogue.services for c in s.channels]
    partial = [text(p.name) for p in catalogue.packs if p.partial()]
    print(f"services {len(catalogue.services)}, channels {len(channels)}, "
          f"names {len(catalogue.names)}, pack-only channels "
          f"{sum(1 for c in channels if c.price == 0)}, packs {len(catalogue.packs)}; "
          f"partial packs: {', '.join(partial) or 'none'}", file=sys.stderr)
    return 1 if catalogue.messages else 0


if __name__ == "__main__":
    sys.exit(main())
