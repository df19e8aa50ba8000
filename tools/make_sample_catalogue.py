#!/usr/bin/env python3
"""Write data/morilo.txt, the project's sample catalogue, and check it.

Every service, channel and pack is invented. The offer: a base satellite service, a second
satellite (offset 1000, its channels carry link fields) and an IP cable service (offset 2000);
channels under genre headings, some sold in packs only; genre packs, a basic set per service,
sets that nest packs by name, a choose-5 pack, conditional prices and a set across services.

The file is Shift-JIS (only characters that Shift-JIS and code page 932 encode alike), CR LF
after every line, no byte-order mark. Link fields and channel numbers are derived here, so the
data below only says which service carries which channel at which price.

The check is the program's own: morilo-cli --check, which prints every message of the loader
and fails when there is one.

Usage: tools/make_sample_catalogue.py [--cli PROGRAM] [output]   (default: data/morilo.txt,
checked with build/bin/morilo-cli)
"""
import argparse
import pathlib
import subprocess
import sys

HEADER = "; モリロ サンプルカタログ 第1版"

# Full name, short name, basic fee, catalogue range, offset.
SERVICES = [
    ("ホシゾラ衛星", "ホシゾラ", 380, 100, 999, 0),
    ("ツバメ衛星 セカンド", "ツバメ", 440, 1100, 1999, 1000),
    ("ミナト光ケーブル", "ミナト", 520, 2100, 2999, 2000),
]

# Per genre: channel name and its price field in each service (None: not carried there,
# 0: sold in packs only). A service lists the channels of a genre in this order.
GENRES = [
    ("ニュース", [
        ("ホシゾラニュース２４", 480, 500, 450),
        ("経済ウォッチ", 600, None, 580),
        ("天気のまど", 0, 300, 300),
        ("ワールド報道局", 780, 800, None),
        ("議会チャンネル", 300, None, None),
        ("港町ローカルニュース", None, None, 350),
    ]),
    ("映画", [
        ("シネマ・ホタル", 1200, 1100, 1300),
        ("名作劇場　ツキミ", 1500, 1450, None),
        ("アクションシネマ隼", 990, 990, 1000),
        ("洋画ステーション", 1100, None, 1100),
        ("邦画ミュージアム", 880, 900, None),
        ("ミッドナイトシネマ", 0, 1200, None),
        ("映画の森", None, 800, 850),
        ("クラシック映画十番館", 1650, None, None),
    ]),
    ("ドラマ", [
        ("ドラマ日和", 700, 660, 700),
        ("華流ドラマ館", 880, 880, None),
        ("時代劇アワー", 990, None, 1000),
        ("韓国ドラマ・ソウル", 1100, 1050, 1100),
        ("ミステリー劇場", 0, 600, 650),
        ("昼ドラ倶楽部", None, 580, None),
        ("ホームドラマ表参道", None, None, "1200(ミナト・ベーシックセット/900)"),
    ]),
    ("スポーツ", [
        ("スポーツ・アリーナ", "1650(ベーシックセット/1280)", 1500, 1600),
        ("サッカー王国", 2500, 2400, 2500),
        ("野球ダイヤモンド", 2800, "2800(ツバメ・スポーツパック/2200)", None),
        ("ゴルフグリーン", 880, 0, None),
        ("格闘技リング", 990, None, 1000),
        ("モータースポーツ疾風", 700, 750, None),
        ("テニスコート", None, 770, 800),
    ]),
    ("音楽", [
        ("ソラ音楽館", 600, 600, 650),
        ("クラシック・ハーモニー", 800, None, 800),
        ("演歌の宿", 500, 0, None),
        ("ライブステージ", 900, 880, 900),
        ("カラオケ広場", 0, None, 500),
        ("ジャズ喫茶チャンネル", None, 700, None),
    ]),
    ("アニメ", [
        ("アニメの国", 800, 800, 850),
        ("キッズパーク", 600, 580, 600),
        ("懐かしアニメ堂", 700, None, 750),
        ("アニメ・スター", 1100, 1000, None),
        ("こども劇場", 0, 500, None),
        ("ロボットアニメ基地", None, 900, 950),
    ]),
    ("ドキュメンタリー", [
        ("地球探検チャンネル", 990, 990, 1000),
        ("歴史ミステリー館", 800, None, 850),
        ("自然と動物", 700, 700, None),
        ("宇宙ラボ", None, 900, 900),
    ]),
    ("趣味・教養", [
        ("料理のじかん", 500, 500, 550),
        ("囲碁将棋サロン", 800, None, 800),
        ("能舞台アーカイブ", 600, None, None),
        ("釣りと山歩き", 700, 700, 700),
        ("旅の窓", 0, 600, 600),
        ("英会話ひろば", 400, None, 450),
    ]),
    ("バラエティ", [
        ("お笑いステーション", 700, 700, 720),
        ("バラエティ王国", 600, 650, None),
        ("クイズの館", None, 500, 0),
        ("旅バラエティ紀行", 550, None, 600),
    ]),
]

# Display numbers: genre g occupies the block 100 * (g + 1); each service spaces its
# channels in the block by its own step.
STEPS = [3, 4, 5]


class Channel:
    def __init__(self, name, genre, service, number, price_field):
        self.name, self.genre, self.service = name, genre, service
        self.number, self.price_field = number, price_field

    @property
    def price(self) -> int:
        field = str(self.price_field)
        return int(field.split("(")[0])


def build_channels():
    channels = []
    for g, (genre, rows) in enumerate(GENRES):
        for s, (_, _, _, first, last, offset) in enumerate(SERVICES):
            slot = 0
            for row in rows:
                price_field = row[1 + s]
                if price_field is None:
                    continue
                number = offset + 100 * (g + 1) + 1 + STEPS[s] * slot
                assert first <= number <= last
                channels.append(Channel(row[0], genre, s, number, price_field))
                slot += 1
    return channels


class Offer:
    """Looks channels up by service and name, and collects the packs."""

    def __init__(self, channels):
        self.channels = channels
        self.packs = []  # (name, price field, items)
        self.prices = {}

    def ch(self, service, name):
        found = [c for c in self.channels if c.service == service and c.name == name]
        assert len(found) == 1, (service, name)
        return found[0]

    def genre(self, service, genre, without=()):
        return [c for c in self.channels
                if c.service == service and c.genre == genre and c.name not in without]

    def pack_only(self, service):
        return [c for c in self.channels if c.service == service and c.price == 0]

    def add(self, name, price, items):
        assert name not in self.prices, name
        for item in items:
            if isinstance(item, str) and not item.startswith("*"):
                assert item in self.prices, f"{name}: {item} is not an earlier pack"
        self.packs.append((name, price, items))
        self.prices[name] = int(str(price).split("(")[0])

    def singles_value(self, items):
        """What the items cost singly; pack-only channels count 500."""
        total = 0
        for item in items:
            if isinstance(item, str):
                total += self.prices.get(item, 0)
            else:
                total += item.price or 500
        return total

    def priced(self, items, share):
        """A price of about share of the single value, ending in 80."""
        value = self.singles_value(items) * share
        return max(980, int(value / 100) * 100 - 20)


def build_packs(offer: Offer):
    ch, genre = offer.ch, offer.genre

    def genre_pack(name, service, genre_name, without=(), share=0.45):
        items = genre(service, genre_name, without)
        offer.add(name, offer.priced(items, share), items)

    def set_pack(name, items, condition=None):
        """A set costs less than its parts; with a condition pack, 500 less again."""
        price = offer.priced(items, 0.85)
        offer.add(name, f"{price}({condition}/{price - 500})" if condition else price, items)

    # The base satellite service.
    basic = offer.pack_only(0) + [ch(0, n) for n in
                                  ("議会チャンネル", "英会話ひろば", "料理のじかん", "キッズパーク",
                                   "演歌の宿", "お笑いステーション")]
    offer.add("ベーシックセット", offer.priced(basic, 0.5), basic)
    genre_pack("ニュースパック", 0, "ニュース")
    light = [ch(0, n) for n in ("アクションシネマ隼", "邦画ミュージアム", "洋画ステーション")]
    offer.add("映画ライト", offer.priced(light, 0.6), light)
    genre_pack("映画パック", 0, "映画", without=("クラシック映画十番館",))
    genre_pack("ドラマパック", 0, "ドラマ")
    genre_pack("スポーツパック", 0, "スポーツ", without=("スポーツ・アリーナ",), share=0.5)
    genre_pack("音楽パック", 0, "音楽")
    genre_pack("アニメパック", 0, "アニメ")
    genre_pack("ドキュメンタリーパック", 0, "ドキュメンタリー")
    genre_pack("趣味・教養パック", 0, "趣味・教養")
    genre_pack("バラエティパック", 0, "バラエティ")
    set_pack("シネマ＆ドラマセット", ["映画パック", "ドラマパック"])
    set_pack("ファミリーセット", ["アニメパック", "趣味・教養パック", "バラエティパック"])
    set_pack("エンタメセット",
             ["音楽パック", "バラエティパック", "ドラマパック", ch(0, "クラシック映画十番館")],
             condition="ベーシックセット")
    pool = [ch(0, n) for n in
            ("ホシゾラニュース２４", "経済ウォッチ", "ワールド報道局", "アクションシネマ隼",
             "名作劇場　ツキミ", "ドラマ日和", "華流ドラマ館", "ゴルフグリーン", "ソラ音楽館",
             "アニメの国", "地球探検チャンネル", "囲碁将棋サロン")]
    assert all(c.price > 0 for c in pool) and len(pool) > 5
    offer.add("よりどり5", 2500, ["*5"] + pool)

    # The second satellite service.
    basic = offer.pack_only(1) + [ch(1, n) for n in ("天気のまど", "料理のじかん", "キッズパーク",
                                                     "クイズの館", "釣りと山歩き")]
    offer.add("ツバメ・ベーシックセット", offer.priced(basic, 0.5), basic)
    genre_pack("ツバメ・映画パック", 1, "映画")
    genre_pack("ツバメ・スポーツパック", 1, "スポーツ", without=("野球ダイヤモンド",), share=0.5)
    genre_pack("ツバメ・アニメパック", 1, "アニメ")
    set_pack("ツバメ・よくばりセット",
             ["ツバメ・映画パック", "ツバメ・アニメパック", ch(1, "ドラマ日和"),
              ch(1, "昼ドラ倶楽部"), ch(1, "ジャズ喫茶チャンネル")])

    # The IP cable service.
    basic = offer.pack_only(2) + [ch(2, n) for n in ("天気のまど", "港町ローカルニュース",
                                                     "英会話ひろば", "料理のじかん", "キッズパーク",
                                                     "旅の窓")]
    offer.add("ミナト・ベーシックセット", offer.priced(basic, 0.5), basic)
    genre_pack("ミナト・ドラマパック", 2, "ドラマ", without=("ホームドラマ表参道",))
    genre_pack("ミナト・音楽パック", 2, "音楽")
    genre_pack("ミナト・ドキュメンタリーパック", 2, "ドキュメンタリー")
    set_pack("ミナト・エンタメセット",
             ["ミナト・ドラマパック", "ミナト・音楽パック", ch(2, "お笑いステーション")],
             condition="ミナト・ベーシックセット")

    # Across services.
    set_pack("ダブル映画セット", ["映画パック", "ツバメ・映画パック"])


def sjis(line: str) -> bytes:
    data = line.encode("cp932")
    assert data == line.encode("shift_jis"), line
    return data


def field(value) -> str:
    """A field of a line: quoted when it holds a blank or a quote."""
    value = str(value)
    if any(c in value for c in ' ",'):
        return '"' + value.replace('"', '""') + '"'
    return value


def catalogue_lines():
    channels = build_channels()
    offer = Offer(channels)
    build_packs(offer)

    lines = [HEADER,
             "; 架空のデータ: tools/make_sample_catalogue.py で生成 (サービス 3、"
             f"チャンネル {len(channels)}、パック {len(offer.packs)})",
             ";", "; ---- サービス ----"]
    for name, short, fee, first, last, offset in SERVICES:
        lines.append(",".join(["S", str(first), str(last), str(offset), field(name), str(fee),
                               field(short)]))
    lines += [";", "; ---- チャンネル ----"]
    for genre, _ in GENRES:
        lines.append(f"G,{genre}")
        for c in channels:
            if c.genre != genre:
                continue
            parts = ["C", str(c.number), field(c.name), field(c.price_field)]
            if SERVICES[c.service][5] != 0:
                # The first channel of this name in service order, or 0 without one.
                twin = next((t for t in channels if t.name == c.name and t.service < c.service),
                            None)
                parts.append(str(twin.number if twin else 0))
            lines.append(",".join(parts))
    section = None
    for name, price, items in offer.packs:
        owner = next((short for _, short, *_ in SERVICES[1:] if name.startswith(short + "・")),
                     None)
        heading = ("; ---- 複数サービスのセット ----" if name.startswith("ダブル")
                   else f"; ---- パック: {owner or SERVICES[0][1]} ----")
        if heading != section:
            lines += [";", heading]
            section = heading
        texts = [i if isinstance(i, str) else str(i.number) for i in items]
        lines.append(",".join(["P", field(name), field(price)] + [field(t) for t in texts]))
    return lines


def main() -> None:
    root = pathlib.Path(__file__).resolve().parent.parent
    # argparse answers --help and refuses other options, so that none becomes an output path.
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", nargs="?", type=pathlib.Path,
                        default=root / "data" / "morilo.txt",
                        help="the file to write (default: data/morilo.txt)")
    parser.add_argument("--cli", type=pathlib.Path, default=root / "build" / "bin" / "morilo-cli",
                        help="the morilo-cli that checks the file (default: build/bin/morilo-cli)")
    args = parser.parse_args()
    out = args.output
    data = b"".join(sjis(line) + b"\r\n" for line in catalogue_lines())
    out.write_bytes(data)
    print(f"{out}: {len(data)} bytes", flush=True)
    if not args.cli.is_file():
        sys.exit(f"{args.cli} not found, {out} is not checked: build morilo-cli "
                 "(./dev.sh build) or name one with --cli")
    check = subprocess.run([str(args.cli), "--check", "--catalogue", str(out)])
    if check.returncode == 0:
        print(f"{out}: the loader gives no message")
    sys.exit(check.returncode)


if __name__ == "__main__":
    main()
