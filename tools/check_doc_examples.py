#!/usr/bin/env python3
"""Run the examples of the user documentation through morilo-cli and compare.

The guides mark their examples with HTML comments right before a fenced block:

  docs/catalogue-format.md  <!-- catalogue-example: clean -->     a catalogue that loads silently
                            <!-- catalogue-example: messages -->  lines appended to it
                            <!-- catalogue-example: messages-log --> the messages they give
  docs/user-guide.md        <!-- report-example: N,N -->          morilo-cli --want N,N output
                            <!-- pack-info-example: N -->         morilo-cli --pack-info N output
                            <!-- plan-example: N,N/BILL -->       the plan that morilo-cli --want N,N
                                                                  --plan --current-bill BILL prints
                                                                  on the sample catalogue

The example commands of the manual page of morilo-cli (EXAMPLES) and of the user guide's
morilo-cli section run as written, each in two set-ups: installed (the program in usr/bin, the
sample catalogue in usr/share/morilo, a selection saved by the window in the user's data
folder, XDG_DATA_HOME and XDG_DATA_DIRS pointing there) and portable (the program with the
catalogue and sel.txt beside it, as a build's bin/ folder). The files they name (my-morilo.txt,
my-sel.txt) stand in the working folder. Each must exit with status 0 and print something
(--check: nothing, the sample being clean).

The catalogues are written as the program reads them (code page 932, CR LF). The elapsed time
of a report varies and is compared only in form. Exit status 1 on the first difference.

Usage: check_doc_examples.py --cli PATH --docs DIR --work DIR --sample CATALOGUE
"""
import argparse
import difflib
import os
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


def example_commands(docs: pathlib.Path) -> list:
    commands = []
    man = (docs / "morilo-cli.1").read_text(encoding="utf-8")
    examples = man[man.index(".SH EXAMPLES"):man.index(".SH SEE ALSO")]
    for line in examples.splitlines():
        if line.startswith(".B morilo-cli"):
            commands.append(("man morilo-cli", line[3:].replace("\\-", "-")))
    guide = (docs / "user-guide.md").read_text(encoding="utf-8")
    section = guide[guide.index("## Without a window: morilo-cli"):]
    for line in section.splitlines():
        if line.startswith("    morilo-cli "):
            commands.append(("user guide", line.split("  #")[0].strip()))
    return commands


def setups(cli: str, sample: pathlib.Path, work: pathlib.Path) -> list:
    """(name, program folder, environment, working folder) of each set-up."""
    selection = b"101\r\n201\r\n404\r\n"  # as the window saves it
    result = []
    installed = work / "installed"
    (installed / "usr/bin").mkdir(parents=True)
    (installed / "usr/share/morilo").mkdir(parents=True)
    (installed / "home/morilo").mkdir(parents=True)
    shutil.copy2(cli, installed / "usr/bin/morilo-cli")
    shutil.copy(sample, installed / "usr/share/morilo/morilo.txt")
    (installed / "home/morilo/sel.txt").write_bytes(selection)
    result.append(("installed", installed / "usr/bin", {
        "XDG_DATA_HOME": str(installed / "home"),
        "XDG_DATA_DIRS": str(installed / "usr/share")}))
    portable = work / "portable"
    portable.mkdir(parents=True)
    shutil.copy2(cli, portable / "morilo-cli")
    shutil.copy(sample, portable / "morilo.txt")
    (portable / "sel.txt").write_bytes(selection)
    result.append(("portable", portable, {"XDG_DATA_HOME": str(work / "nowhere")}))
    for name, _, _ in result:
        folder = work / name / "cwd"
        folder.mkdir(parents=True)
        shutil.copy(sample, folder / "my-morilo.txt")
        (folder / "my-sel.txt").write_bytes(b"101\r\n201\r\n")
    return result


def run_commands(cli: str, sample: pathlib.Path, work: pathlib.Path, docs: pathlib.Path) -> bool:
    ok = True
    for setup, programs, variables in setups(cli, sample, work):
        env = dict(os.environ, **variables)
        env["PATH"] = f"{programs}{os.pathsep}{env.get('PATH', '')}"
        cwd = work / setup / "cwd"
        for source, command in example_commands(docs):
            done = subprocess.run(["bash", "-c", command], cwd=cwd, env=env,
                                  capture_output=True, check=False)
            target = command.split(">")[-1].strip() if ">" in command else None
            output = (cwd / target).read_bytes() if target else done.stdout
            worked = done.returncode == 0 and (not output if "--check" in command else output)
            print(f"{'ok' if worked else 'FAILS'}: {setup}, {source}: {command}")
            if not worked:
                ok = False
                sys.stdout.write(done.stderr.decode("utf-8", "replace"))
    return ok


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--docs", required=True, type=pathlib.Path)
    parser.add_argument("--work", required=True, type=pathlib.Path)
    parser.add_argument("--sample", required=True, type=pathlib.Path)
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

    (args.work / "sample").mkdir(parents=True)
    shutil.copy(args.sample, args.work / "sample" / "morilo.txt")
    for (kind, key), body in sorted(guide.items()):
        if kind == "report-example":
            status, out, _ = run(args.cli, args.work / "clean", "--want", key)
        elif kind == "pack-info-example":
            status, out, _ = run(args.cli, args.work / "clean", "--pack-info", key)
        elif kind == "plan-example":
            wanted, bill = key.split("/")
            status, out, _ = run(args.cli, args.work / "sample", "--want", wanted, "--plan",
                                 "--current-bill", bill)
            out = out[out.index("プラン"):] if "プラン" in out else out
        else:
            continue
        ok &= status == 0 and same(f"user guide, {kind} {key}", body, out)

    ok &= run_commands(args.cli, args.sample, args.work / "commands", args.docs)

    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
