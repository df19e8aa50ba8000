#!/usr/bin/env python3
"""Write the benchmark and test catalogues of bench/data, with selections for them.

Every service, channel and pack is invented and drawn from a fixed seed, so the files are the
same on every run (they are committed; rerun this after changing it and commit the result).

A catalogue has 2 to 4 services (a base satellite, a second satellite and an IP service with
offsets 1000 and 2000, a cable service with offset 3000), channels in genre blocks, about half
of the later services' channels carrying a channel of an earlier service under the same name
(twins, with link fields), some channels sold in packs only, a few conditional prices; packs
per service: a basic set, per genre a light pack before the genre pack, small packs after it
and a premium pack priced on the genre pack, sets nesting genre packs by name, an
all-channel set, a choose-5 pack and a set nesting it; and sets across the first two services.

A selection is made as a subscriber picks: three favourite genres, half to all of the channels
of a few small packs, then single channels (popular ones likelier), at most two channels sold
in packs only, and for a few names the same channel in a second service (2^twins variants).

The files are Shift-JIS (code page 932), CR LF after every line, no byte-order mark.

Besides its own catalogues it writes selections for the shared bench-large.txt when that
stands beside the checkout (../shared/bench): five seeds of 60 to 300 names, and the shared
sel-100 with nine more names wanted in a second service.

Usage: bench/make_bench_data.py [folder [shared-folder]]
       (default: bench/data beside this script, ../shared/bench beside the checkout)
"""
import pathlib
import random
import sys

GENRES = [
    # name, single price range, weight of the genre in a service, premium share
    ("ニュース", (300, 880), 6, 0.0),
    ("映画", (800, 1800), 9, 0.15),
    ("ドラマ", (600, 1400), 8, 0.05),
    ("スポーツ", (900, 2600), 8, 0.2),
    ("音楽", (400, 1000), 6, 0.0),
    ("アニメ", (500, 1100), 7, 0.0),
    ("ドキュメンタリー", (500, 1000), 5, 0.0),
    ("趣味・教養", (400, 900), 6, 0.0),
    ("海外", (600, 1500), 5, 0.1),
    ("成人", (1980, 3000), 2, 0.5),
]
ADULT = "成人"

SERVICES = [
    # name (quoted when it holds a blank), short name, basic fee, offset
    ("コハク衛星", "コハク", 390, 0),
    ('"シオン衛星 プラス"', "シオン", 420, 1000),
    ("ユウナギ光テレビ", "ユウナギ", 550, 2000),
    ("アオバケーブル", "アオバ", 480, 3000),
]

# Parts of invented channel names; some carry a second byte 0x5C (ソ, 十, 表, 能).
FIRST = ["ソラ", "ホタル", "ツキミ", "カエデ", "ミナモ", "十番", "表参道", "芸能", "アカネ", "ヒバリ",
         "スバル", "コマチ", "ナギサ", "ユズ", "シズク", "イルカ", "サクラ", "ソルト", "ミズキ", "カナタ"]
SECOND = {
    "ニュース": ["報道館", "ニュース", "ウォッチ", "情報局", "２４"],
    "映画": ["シネマ", "名画座", "映画劇場", "ムービー", "座"],
    "ドラマ": ["ドラマ館", "劇場", "ドラマ", "ストーリー", "シアター"],
    "スポーツ": ["スポーツ", "アリーナ", "スタジアム", "LIVE", "フィールド"],
    "音楽": ["ミュージック", "歌謡", "サウンド", "ライブ", "音楽堂"],
    "アニメ": ["アニメ", "キッズ", "カートゥーン", "アニメ館", "ワールド"],
    "ドキュメンタリー": ["探検", "ヒストリー", "ネイチャー", "ドキュメント", "紀行"],
    "趣味・教養": ["釣り", "将棋", "囲碁", "料理", "旅"],
    "海外": ["ワールド", "アジア", "ヨーロッパ", "インターナショナル", "グローバル"],
    "成人": ["ナイト", "ミッドナイト", "プライベート", "アフター", "ムーン"],
}


def round_price(value: float) -> int:
    return max(80, int(value) // 100 * 100 + 80)


class Catalogue:
    def __init__(self, name: str, seed: int, services: int, per_genre: int, small_packs: int):
        self.name = name
        self.rng = random.Random(seed)
        self.services = SERVICES[:services]
        self.per_genre = per_genre
        self.small_packs = small_packs
        # Per service: list of (genre, number, name, price field, single price)
        self.channels = [[] for _ in self.services]
        self.packs = []  # (service index or None, name, price field, members, small)
        self.first_of_name = {}  # name -> catalogue number of its first channel
        self.popularity = {}  # name -> how many services carry it
        self.make_channels()
        self.make_packs()

    def fresh_name(self, genre: str, used: set) -> str:
        while True:
            name = self.rng.choice(FIRST) + self.rng.choice(SECOND[genre])
            if self.rng.random() < 0.3:
                name += self.rng.choice(["　", "・"]) + self.rng.choice(FIRST)
            if name not in used:
                used.add(name)
                return name

    def make_channels(self):
        used = set()
        for s, (_, _, _, offset) in enumerate(self.services):
            for g, (genre, (low, high), weight, premium) in enumerate(GENRES):
                count = max(2, self.per_genre * weight // 6 + self.rng.randint(-1, 1))
                if s > 0:
                    count = max(2, count * 3 // 4)
                earlier = [c for t in range(s) for c in self.channels[t] if c[0] == genre]
                names_here = set()
                for k in range(count):
                    display = 100 + g * 80 + k * (80 // (count + 1) or 1)
                    number = offset + display
                    twin = None
                    if earlier and self.rng.random() < (0.5 if s == 1 else 0.65):
                        candidates = [c for c in earlier if c[2] not in names_here]
                        if candidates:
                            twin = self.rng.choice(candidates)
                    name = twin[2] if twin else self.fresh_name(genre, used)
                    names_here.add(name)
                    single = round_price(self.rng.uniform(low, high))
                    if self.rng.random() < premium:
                        single = max(single, 2580)
                    if twin:
                        single = max(80, twin[4] + self.rng.choice([-100, 0, 0, 100, 200]))
                    if self.rng.random() < 0.09:
                        single = 0
                    self.channels[s].append([genre, number, name, str(single), single])
                    self.popularity[name] = self.popularity.get(name, 0) + 1
                    self.first_of_name.setdefault(name, number)
            # Two or three channels are cheaper with the service's basic set.
            basic = self.prefix(s) + "ベーシックセット"
            priced = [c for c in self.channels[s] if c[4] > 0]
            for c in self.rng.sample(priced, min(len(priced), self.rng.randint(2, 3))):
                c[3] = f"{c[4]}({basic}/{round_price(c[4] * 0.75)})"

    def prefix(self, s: int) -> str:
        return "" if s == 0 else self.services[s][1] + "・"

    def pack_price(self, members: list, share: float, cap: int = 6980) -> int:
        total = sum(max(c[4], 300) for c in members)
        return min(cap, round_price(total * share))

    def add_pack(self, service, name, price, members, small=False):
        self.packs.append((service, name, price, members, small))

    def make_packs(self):
        rng = self.rng
        for s in range(len(self.services)):
            p = self.prefix(s)
            mine = self.channels[s]
            light = [c for c in mine if c[0] in ("ニュース", "趣味・教養", "ドキュメンタリー")]
            basic = [c for c in mine if c[4] == 0 and c[0] != ADULT]
            basic += rng.sample(light, len(light) // 4)
            self.add_pack(s, p + "ベーシックセット", str(self.pack_price(basic, 0.3)),
                          [c[1] for c in basic])
            genre_packs = {}
            for genre, _, _, _ in GENRES:
                chans = [c for c in mine if c[0] == genre]
                if len(chans) < 4:
                    continue
                regular = [c for c in chans if c[4] < 2500]
                premium = [c for c in chans if c[4] >= 2500]
                if len(regular) >= 6:
                    lite = rng.sample(regular, rng.randint(3, min(6, len(regular) - 2)))
                    self.add_pack(s, p + genre + "ライト", str(self.pack_price(lite, 0.5)),
                                  [c[1] for c in lite], small=True)
                pack = p + genre + "パック"
                self.add_pack(s, pack, str(self.pack_price(regular, rng.uniform(0.2, 0.5))),
                              [c[1] for c in regular])
                genre_packs[genre] = pack
                for n in range(self.small_packs if s == 0 else max(0, self.small_packs - 1)):
                    suffix = ["セレクト", "ミニ", "お試し", "ハーフ", "ベスト", "ワイド"][n % 6]
                    size = rng.randint(3, min(8, len(chans)))
                    members = rng.sample(chans, size)
                    if suffix in ("ベスト", "ワイド"):
                        others = [c for c in mine if c[0] != genre and c[0] != ADULT]
                        members += rng.sample(others, min(2, len(others)))
                    self.add_pack(s, p + genre + suffix,
                                  str(self.pack_price(members, rng.uniform(0.45, 0.65))),
                                  [c[1] for c in members], small=True)
                if len(premium) >= 2:
                    price = self.pack_price(premium, 0.6)
                    self.add_pack(s, p + genre + "プレミアム",
                                  f"{price}({pack}/{round_price(price * 0.7)})",
                                  [c[1] for c in premium])
            for name, genres in [("シネマ＆ドラマセット", ["映画", "ドラマ"]),
                                 ("ファミリーセット", ["アニメ", "趣味・教養"]),
                                 ("エンタメセット", ["音楽", "ドラマ"]),
                                 ("ワールドセット", ["海外", "ニュース"]),
                                 ("スポーツセット", ["スポーツ", "ニュース"])]:
                nested = [genre_packs[g] for g in genres if g in genre_packs]
                if len(nested) == 2:
                    total = sum(int(pk[2].split("(")[0]) for pk in self.packs if pk[1] in nested)
                    self.add_pack(s, p + name, str(round_price(total * 0.85)), nested)
            if s == 0:
                nested = [pk for g, pk in genre_packs.items() if g != ADULT]
                covered = {n for pk in self.packs if pk[1] in nested for n in pk[3]}
                rest = [c[1] for c in mine if c[0] != ADULT and c[1] not in covered]
                self.add_pack(s, "全チャンネルセット", "9980", nested + rest)
            pool = [c for c in mine if c[4] > 0 and c[0] != ADULT]
            pool = rng.sample(pool, min(len(pool), rng.randint(20, 30)))
            self.add_pack(s, p + "よりどり5", "2500", ["*5"] + [c[1] for c in pool])
            if "ニュース" in genre_packs:
                self.add_pack(s, p + "よりどりセット", "2980",
                              [p + "よりどり5", genre_packs["ニュース"]])
        if len(self.services) >= 2:
            for genre in ("映画", "スポーツ", "アニメ"):
                first, second = genre + "パック", self.prefix(1) + genre + "パック"
                names = {pk[1] for pk in self.packs}
                if first in names and second in names:
                    self.add_pack(None, "ダブル" + genre + "セット", "5980", [first, second])

    def add_small_packs(self, count: int, seed: int) -> None:
        # Small packs over the base service's channels, each dearer than its channels bought
        # singly, none with a channel sold in packs only, none among the small packs that
        # selections are picked from: a catalogue with a thousand and more candidate packs,
        # none ever worth adding, whose selections and counts are those without them.
        rng = random.Random(seed)
        base = [c for c in self.channels[0] if c[0] != ADULT and c[4] > 0]
        for n in range(count):
            members = rng.sample(base, rng.randint(3, 8))
            price = self.pack_price(members, rng.uniform(1.5, 2.0), cap=99980)
            self.add_pack(0, f"追加パック{n + 1:04d}", str(price), sorted(c[1] for c in members))

    def lines(self) -> list:
        out = [f"; ベンチマーク用カタログ {self.name} 第1版",
               "; 架空のデータ: bench/make_bench_data.py で生成", ";", "; ---- サービス ----"]
        for s, (name, short, fee, offset) in enumerate(self.services):
            out.append(f"S,{offset + 100},{offset + 999},{offset},{name},{fee},{short}")
        out += [";", "; ---- チャンネル ----"]
        for genre, _, _, _ in GENRES:
            out.append(f"G,{genre}")
            for s in range(len(self.services)):
                for c in self.channels[s]:
                    if c[0] != genre:
                        continue
                    line = f"C,{c[1]},{c[2]},{c[3]}"
                    if s > 0:
                        first = self.first_of_name[c[2]]
                        line += f",{first if first != c[1] else 0}"
                    out.append(line)
        current = -1
        for service, name, price, members, _ in self.packs:
            if service != current:
                current = service
                title = "複数サービスのセット" if service is None else \
                    "パック: " + self.services[service][1]
                out += [";", f"; ---- {title} ----"]
            price_field = f'"{price}"' if " " in price else price
            out.append(",".join(["P", name, price_field] + [str(m) for m in members]))
        return out

    def selection(self, seed: int, size: int, twins: int) -> list:
        return pick_selection(self, seed, size, twins)


class ReadCatalogue:
    """A catalogue file read back (the shared bench-large.txt, say), with what a selection
    needs of it: channels per service (by number offset), packs with their channel members,
    and how many services carry each name."""

    def __init__(self, path: pathlib.Path):
        self.head = []
        self.pack_lines = []
        offsets = []
        genre = None
        self.channels = []
        self.packs = []
        self.popularity = {}
        for line in path.read_bytes().decode("cp932").split("\r\n"):
            fields = line.split(",")
            if fields[0] == "P":
                self.pack_lines.append(line)
            elif line:
                self.head.append(line)
            if fields[0] == "S":
                offsets.append(int(fields[3]))
                self.channels.append([])
            elif fields[0] == "G":
                genre = fields[1]
            elif fields[0] == "C":
                number = int(fields[1])
                service = max(s for s, offset in enumerate(offsets) if number >= offset)
                single = int(fields[3].strip('"').split("(")[0])
                self.channels[service].append([genre, number, fields[2], fields[3], single])
                self.popularity[fields[2]] = self.popularity.get(fields[2], 0) + 1
            elif fields[0] == "P":
                name = fields[1]
                rest = fields[3:]
                members = [int(m) for m in rest if m.isdigit()]
                service = 0 if members and max(members) < 1000 else None
                small = 0 < len(members) <= 12 and len(members) == len(rest)
                self.packs.append((service, name, fields[2], members, small))

    def lines(self) -> list:
        return self.head + self.pack_lines


def pick_selection(catalogue, seed: int, size: int, twins: int) -> list:
    """A selection as a subscriber picks (see the module's comment), for a generated or a
    read catalogue."""
    rng = random.Random(seed)
    base = catalogue.channels[0]
    favourites = rng.sample([g for g, _, _, _ in GENRES if g != ADULT], 3)
    by_number = {c[1]: c for s in catalogue.channels for c in s}
    picked = []

    def pick(number):
        if number not in picked and len(picked) < size - twins:
            picked.append(number)

    small = [pk for pk in catalogue.packs if pk[4] and len(pk[3]) <= 12 and pk[0] == 0]
    rng.shuffle(small)
    small.sort(key=lambda pk: 0 if any(g in pk[1] for g in favourites) else 1)
    for pack in small:
        if len(picked) >= (size - twins) * 0.6:
            break
        members = [m for m in pack[3] if by_number[m][4] > 0]
        for m in rng.sample(members, max(1, len(members) * rng.randint(1, 2) // 2)):
            pick(m)
    pack_only = [c[1] for c in base if c[4] == 0]
    for m in rng.sample(pack_only, min(2, len(pack_only))):
        pick(m)
    weights = [(6 if c[0] in favourites else (0.2 if c[0] == ADULT else 1)) *
               catalogue.popularity[c[2]] for c in base]
    while len(picked) < size - twins:
        pick(rng.choices(base, weights)[0][1])
    # The same channel in a second service for a few names.
    added = 0
    for number in list(picked):
        if added == twins:
            break
        name = by_number[number][2]
        others = [c[1] for s in catalogue.channels[1:] for c in s
                  if c[2] == name and c[1] not in picked and c[4] > 0]
        if others:
            picked.append(rng.choice(others))
            added += 1
    order = [c[1] for s in catalogue.channels for c in s]
    return [str(n) for n in sorted(picked, key=order.index)]


# name, seed, services, channels per genre weight unit, small packs per genre,
# selections: (ticked channels, of them the same channel in a second service)
CATALOGUES = [
    ("gen-small", 11, 2, 4, 1, [(5, 1), (15, 1), (30, 2)]),
    ("gen-medium", 23, 3, 9, 2, [(10, 2), (25, 5), (40, 3)]),
    ("gen-large", 37, 4, 30, 3, [(20, 3), (60, 3), (80, 3), (100, 3)]),
]


# A catalogue with many candidate packs: gen-large with this many small packs added, and its
# selections, which are gen-large's of the same sizes.
MANY_PACKS = ("gen-large-packs", 37, 1800, [(60, 3), (100, 3)])

# Selections for the shared bench-large.txt (when it stands beside the checkout): five seeds
# of each size, three names in a second service (8 variants), and its sel-100 with nine more
# such names (4 096 variants).
SHARED_CATALOGUE = "bench-large"
SHARED_SIZES = [60, 80, 100, 120, 150, 200, 300]
SHARED_SEEDS = 5
MORE_TWINS = 9


def add_twins(catalogue, numbers: list, count: int, seed: int) -> list:
    """numbers with the same channel of another service added for count more names."""
    rng = random.Random(seed)
    by_number = {c[1]: c for s in catalogue.channels for c in s}
    names = [by_number[n][2] for n in numbers]
    added = 0
    picked = list(numbers)
    for number in numbers:
        name = by_number[number][2]
        if added == count or names.count(name) > 1:
            continue
        others = [c[1] for s in catalogue.channels[1:] for c in s
                  if c[2] == name and c[1] not in picked and c[4] > 0]
        if number < 1000 and others:
            picked.append(rng.choice(others))
            added += 1
    order = [c[1] for s in catalogue.channels for c in s]
    return [str(n) for n in sorted(picked, key=order.index)]


def write(path: pathlib.Path, lines: list) -> None:
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp932"))


def main() -> int:
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent / "data"
    folder.mkdir(parents=True, exist_ok=True)
    for name, seed, services, per_genre, small, selections in CATALOGUES:
        catalogue = Catalogue(name, seed, services, per_genre, small)
        write(folder / f"{name}.txt", catalogue.lines())
        for size, twins in selections:
            write(folder / f"{name}-sel-{size}.txt", catalogue.selection(seed * 100 + size, size,
                                                                        twins))
    name, seed, extra, selections = MANY_PACKS
    catalogue = Catalogue(name, seed, 4, 30, 3)
    catalogue.add_small_packs(extra, seed)
    write(folder / f"{name}.txt", catalogue.lines())
    for size, twins in selections:
        write(folder / f"{name}-sel-{size}.txt", catalogue.selection(seed * 100 + size, size, twins))
    shared = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else \
        pathlib.Path(__file__).resolve().parent.parent.parent / "shared" / "bench"
    if not (shared / f"{SHARED_CATALOGUE}.txt").exists():
        return 0
    catalogue = ReadCatalogue(shared / f"{SHARED_CATALOGUE}.txt")
    for size in SHARED_SIZES:
        for n in range(1, SHARED_SEEDS + 1):
            write(folder / f"{SHARED_CATALOGUE}-sel-{size}-s{n}.txt",
                  pick_selection(catalogue, 9000 + size * 10 + n, size, 3))
    base = (shared / f"{SHARED_CATALOGUE}-sel-100.txt").read_text().split()
    write(folder / f"{SHARED_CATALOGUE}-sel-100-twins.txt",
          add_twins(catalogue, [int(n) for n in base], MORE_TWINS, 100))
    return 0


if __name__ == "__main__":
    sys.exit(main())
