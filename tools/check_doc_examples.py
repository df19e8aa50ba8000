#!/usr/bin/env python3
"""Run the examples of the user documentation through morilo-cli and compare.

The guides mark their examples with HTML comments right before a fenced block:

  docs/catalogue-format.md  <!-- catalogue-example: clean -->     a catalogue that loads silently
                            <!-- catalogue-example: messages -->  lines appended to it
                            <!-- catalogue-example: messages-log --> the messages they give
  docs/user-guide.md        <!-- report-example: N,N -->          morilo-cli --want N,N output
                            <!-- pack-info-example: N -->         morilo-cli --pack-info N output

The catalogues are written as the program reads them (code page 932, CR LF). The elapsed time
of a report varies and is compared only in form. Exit status 1 on the first difference.

Usage: check_doc_examples.py --cli PATH --docs DIR --work DIR
"""
import argparse
import difflib
import pathlib
import re
import shutil
import subprocess
import sys

MARK = re.compile(r"<!-- ([a-z-]+): (\S+) -->\n```\n(.*?)```", re.S)
ELAPSED = re.compile(r"^Elapsed time: [0-9]+ms\.$")


def examples(path: pathlib.Path) -> dict:
    found = {}
    for kind, key, body in MARK.findall(path.read_text(encoding="utf-8")):
        found[(kind, key)] = body.splitlines()
    return found


def write_catalogue(folder: pathlib.Path, lines: list) -> None:
    folder.mkdir(parents=True, exist_ok=True)
    data = "".join(line + "\r\n" for line in lines)
    (folder / "morilo.txt").write_bytes(data.encode("cp932"))


def run(cli: str, folder: pathlib.Path, *arguments: str) -> tuple:
    done = subprocess.run([cli, "--catalogue", "morilo.txt", *arguments], cwd=folder,
                          capture_output=True, check=False)
    return (done.returncode, done.stdout.decode("utf-8").splitlines(),
            done.stderr.decode("utf-8").splitlines())


def same(what: str, documented: list, actual: list) -> bool:
    masked = [("Elapsed time: 0ms." if ELAPSED.match(line) else line) for line in actual]
    wanted = [("Elapsed time: 0ms." if ELAPSED.match(line) else line) for line in documented]
    if masked == wanted:
        print(f"ok: {what}")
        return True
    print(f"DIFFERS: {what}")
    sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
        wanted, masked, "documented", "morilo-cli", lineterm=""))
    return False


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--docs", required=True, type=pathlib.Path)
    parser.add_argument("--work", required=True, type=pathlib.Path)
    args = parser.parse_args()

    catalogue = examples(args.docs / "catalogue-format.md")
    guide = examples(args.docs / "user-guide.md")
    clean = catalogue[("catalogue-example", "clean")]
    appended = catalogue[("catalogue-example", "messages")]
    messages = catalogue[("catalogue-example", "messages-log")]

    shutil.rmtree(args.work, ignore_errors=True)
    ok = True

    write_catalogue(args.work / "clean", clean)
    status, _, log = run(args.cli, args.work / "clean", "--want", "101")
    ok &= status == 0 and same("the clean example loads without messages", [
        "read start.", clean[0], "done.", "ready."], log)

    write_catalogue(args.work / "messages", clean + appended)
    status, _, log = run(args.cli, args.work / "messages", "--want", "101")
    ok &= status == 0 and same("the documented loader messages", messages,
                               log[1:1 + len(messages)])

    for (kind, key), body in sorted(guide.items()):
        if kind == "report-example":
            status, out, _ = run(args.cli, args.work / "clean", "--want", key)
        elif kind == "pack-info-example":
            status, out, _ = run(args.cli, args.work / "clean", "--pack-info", key)
        else:
            continue
        ok &= status == 0 and same(f"user guide, {kind} {key}", body, out)

    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
