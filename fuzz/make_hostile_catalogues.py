#!/usr/bin/env python3
"""Writes the hostile catalogues into a folder, for measuring load time and peak memory:

    fuzz/make_hostile_catalogues.py OUT_DIR [NAME...]
    /usr/bin/time -v build/bin/morilo-cli --catalogue OUT_DIR/<name>.txt --want 1

Without names it writes the small ones, which tests/test_hostile_catalogues.cpp builds in
memory as well; each must end in a normal load or a clear error, never a crash, a hang or
memory out of proportion to the file. The large ones (tens to hundreds of megabytes, up to
the reader's cap of 256 MiB: a million packs over one service of 1 000 channels) are written
only when named, or all of them with the name "large".
"""

import os
import random
import sys

SERVICE = b"S,1,2147483647,0,Wide,100,W"


def sparse_packs():
    # Channels 1 and 2000000000 in one pack, a thousand times over.
    lines = [b"; sparse", SERVICE, b"C,1,One,100", b"C,2000000000,Far,100"]
    lines += [b"P,Far%d,%d,1,2000000000" % (i, 150 + i) for i in range(1000)]
    return lines


def nesting_chain():
    # 50 000 packs, each nesting the previous one.
    lines = [b"; chain", SERVICE, b"C,1,One,500", b"C,2,Two,500", b"P,P0,100,1"]
    lines += [b"P,P%d,%d,P%d%s" % (i, 100 + i, i - 1, b",2" if i % 2 == 0 else b"")
              for i in range(1, 50000)]
    return lines


def growing_chain():
    # 20 000 packs, each nesting the previous one and adding a channel of its own: the sets
    # grow one channel per line.
    count = 20000
    lines = [b"; growing chain", SERVICE]
    lines += [b"C,%d,N%d,100" % (i, i) for i in range(1, count + 1)]
    lines.append(b"P,P1,100,1")
    lines += [b"P,P%d,%d,P%d,%d" % (i, 100 + i, i - 1, i) for i in range(2, count + 1)]
    return lines


def megabyte_lines():
    # A channel name of a megabyte and a pack line of a megabyte of items.
    items = b",1" * (1 << 19)
    return [b"; long lines", SERVICE, b"C,1," + b"N" * (1 << 20) + b",100",
            b"P,Long,100" + items]


def megabyte_pack_name():
    # A pack name of a megabyte with a hundred items that name nothing: every message repeats
    # the name.
    return [b"; long pack name", SERVICE, b"C,1,One,100",
            b"P," + b"N" * (1 << 20) + b",100" + b",x" * 100]


def nul_bytes():
    return [b"; nul", SERVICE, b"C,1,One\0Two,100", b"C,2,\0,200", b"P,P\0,300,1,2"]


def nul_in_number():
    return [b"; nul in a number", SERVICE, b"C,1\0" + b"2,One,100"]


def invalid_sjis():
    # Bytes that decode to nothing, a lead byte before a blank and one that ends its line.
    return [b"; invalid shift-jis \xff\xfe\xfd\xa0\x80", SERVICE, b"G,Genre\x81",
            b"C,1,\x80\xa0\xfd\xfe\xff,100", b"C,2,\x81 x,200", b"P,\xe0\x7f,300,1,2"]


def lead_byte_before_comma():
    # A lead byte takes the comma after it, so the line lacks its price field.
    return [b"; lead byte", SERVICE, b"C,1,One\x81,100"]


def hundred_thousand_lines():
    # 50 000 channels and 50 000 packs of two channels each.
    count = 50000
    lines = [b"; 100000 lines", SERVICE]
    lines += [b"C,%d,N%d,%d" % (i, i, 100 + i % 900) for i in range(1, count + 1)]
    lines += [b"P,P%d,%d,%d,%d" % (i, 150 + i % 1000, 1 + (i * 7919) % count,
                                   1 + (i * 104729) % count) for i in range(count - 2)]
    return lines


def shared_channels(pack_count, size, *, distinct=None, sizes=None, partial=True, seed=1):
    """Packs of `size` channels drawn from one service of 1 000 channels (or of a size drawn
    from `sizes`), so that every channel lies in many packs. With `distinct`, only that many
    different sets, repeated in turn. With `partial`, some packs are free or pick a part of
    their channels, so that partial packs take part in the nesting."""
    rng = random.Random(seed)
    lines = [b"; %d packs over 1000 shared channels" % pack_count,
             b"S,1,1000,0,Shared,100,S"]
    lines += [b"C,%d,N%d,%d" % (n, n, 100 + n % 400) for n in range(1, 1001)]

    def draw():
        count = rng.choice(sizes) if sizes else size
        return b",".join(b"%d" % n for n in rng.sample(range(1, 1001), count))

    pool = [draw() for _ in range(distinct)] if distinct else None
    for i in range(pack_count):
        items = pool[i % distinct] if pool else draw()
        price = 0 if partial and i % 97 == 0 else 200 + i % 5000
        pick = b"*2," if partial and i % 89 == 0 else b""
        lines.append(b"P,P%d,%d,%s%s" % (i, price, pick, items))
    return lines


CATALOGUES = {
    "sparse-packs": sparse_packs,
    "nesting-chain": nesting_chain,
    "growing-chain": growing_chain,
    "megabyte-lines": megabyte_lines,
    "megabyte-pack-name": megabyte_pack_name,
    "nul-bytes": nul_bytes,
    "nul-in-number": nul_in_number,
    "invalid-sjis": invalid_sjis,
    "lead-byte-before-comma": lead_byte_before_comma,
    "hundred-thousand-lines": hundred_thousand_lines,
}


LARGE = {
    # A million packs of 2 or 10 channels; 600 000 of 100 (a million would pass the cap).
    "shared-2": lambda: shared_channels(1000000, 2),
    "shared-10": lambda: shared_channels(1000000, 10),
    "shared-100": lambda: shared_channels(600000, 100),
    # Sets of 2 to 12 channels: the small ones are included in many large ones.
    "shared-2-to-12": lambda: shared_channels(1000000, 0, sizes=range(2, 13)),
    # 100 000 or 1 000 different sets of 10 channels, each repeated 10 or 1 000 times: a
    # pack nests each earlier pack of its set up to the first partial one, after which every
    # pack of the set is partial (it nests that one).
    "repeated-10": lambda: shared_channels(1000000, 10, distinct=100000),
    "repeated-1000": lambda: shared_channels(1000000, 10, distinct=1000),
    # The same without partial packs: every pack nests every earlier pack of its set, which
    # makes 500 million pack items.
    "repeated-1000-priced": lambda: shared_channels(1000000, 10, distinct=1000, partial=False),
}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    names = sys.argv[2:]
    if "large" in names:
        names = [name for name in names if name != "large"] + list(LARGE)
    every = {**CATALOGUES, **LARGE}
    unknown = [name for name in names if name not in every]
    if unknown:
        sys.exit("unknown catalogue: " + ", ".join(unknown) + "\nknown: " + ", ".join(every))
    os.makedirs(sys.argv[1], exist_ok=True)
    for name in names or CATALOGUES:
        with open(os.path.join(sys.argv[1], name + ".txt"), "wb") as out:
            out.write(b"\r\n".join(every[name]()) + b"\r\n")


if __name__ == "__main__":
    main()
