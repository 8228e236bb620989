#!/usr/bin/env python3
"""Every relative link between the documents leads somewhere.

The documents are README.md and HACKING.md at the root and every docs/*.md. Each relative link
in them ([text](target) and ![picture](target), also across a line break) must name a file or
folder that exists; a link with #anchor to a Markdown page must name one of that page's headings
as GitHub makes its anchors (lower case; everything but letters, digits, "_", "-" and spaces
dropped; each space a "-"; "-1", "-2", ... after a repeated heading). Links inside code (fenced
blocks, indented blocks, `spans`) and inside <!-- remarks --> are no links. Web addresses are
not followed.

Usage: check_links.py --root DIR        (exit 1 and one line per broken link)
       check_links.py --self-test       (the check finds each kind of broken link it should)
"""
import argparse
import glob
import os
import re
import sys
import tempfile

LINK = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*([^()\s]+)(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^ {0,3}(```+|~~~+)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
REMARK = re.compile(r"<!--.*?-->", re.S)


def documents(root):
    files = [os.path.join(root, name) for name in ("README.md", "HACKING.md")]
    files += sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    return [f for f in files if os.path.isfile(f)]


def prose(text):
    """The text with code blocks blanked out (line numbers kept): what may hold links."""
    out = []
    fence = None
    previous_blank = True
    for line in text.split("\n"):
        m = FENCE.match(line)
        if m and m.group(1)[0] == "`" and "`" in line[m.end():]:
            m = None  # a code span at the line's start, not a fence (whose info has no backtick)
        if fence:
            if m and m.group(1)[0] == fence[0] and len(m.group(1)) >= len(fence):
                fence = None
            out.append("")
            continue
        if m:
            fence = m.group(1)
            out.append("")
            continue
        # An indented block starts after a blank line (a list item's continuation is not one).
        if line.startswith("    ") and previous_blank and not out_is_list(out):
            out.append("")
            continue
        previous_blank = line.strip() == ""
        out.append(line)
    return "\n".join(out)


def out_is_list(lines):
    """Whether the paragraph before the last blank line is a list item (its indented lines
    continue the item)."""
    for line in reversed(lines):
        if line.strip() == "":
            continue
        return bool(re.match(r"^\s*([-*+]|\d+\.)\s", line)) or line.startswith("  ")
    return False


def without_code(text):
    """Blank out remarks and code spans, keeping every line break (and so the line numbers)."""
    blank = lambda m: re.sub(r"[^\n]", " ", m.group(0))
    return CODE_SPAN.sub(lambda m: m.group(1) + blank(m)[len(m.group(1)):-len(m.group(1))]
                         + m.group(1), REMARK.sub(blank, text))


def slug(heading):
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link in a heading: its text
    text = text.lower()
    text = "".join(c for c in text if c.isalnum() or c in "_- ")
    return text.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        text = prose(f.read())
    seen = {}
    result = set()
    for line in text.split("\n"):
        m = HEADING.match(line)
        if not m:
            continue
        base = slug(m.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else "%s-%d" % (base, count))
    return result


def broken_links(root):
    problems = []
    cache = {}
    for path in documents(root):
        with open(path, encoding="utf-8") as f:
            text = without_code(prose(f.read()))
        name = os.path.relpath(path, root)
        for m in LINK.finditer(text):
            target = m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            where = "%s:%d: %s" % (name, line, target)
            if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):
                continue  # a web address or mail link
            file_part, _, anchor = target.partition("#")
            goal = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) \
                if file_part else path
            if not os.path.exists(goal):
                problems.append(where + ": no such file")
                continue
            if not anchor:
                continue
            if not goal.endswith(".md") or os.path.isdir(goal):
                problems.append(where + ": an anchor into something that is no Markdown page")
                continue
            if goal not in cache:
                cache[goal] = anchors(goal)
            if anchor not in cache[goal]:
                problems.append(where + ": no heading of %s has the anchor #%s"
                                % (os.path.relpath(goal, root), anchor))
    return problems


def self_test():
    """Broken links of each kind are found, and good ones are not taken for broken."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs"))
        files = {
            "README.md": "# Tool\n\nSee [the guide](docs/guide.md#the-window) and\n"
                         "[a page that is\nnot there](docs/missing.md).\n\n"
                         "    [in an indented block](nowhere.md)\n\n"
                         "```\n[in a fence](nowhere.md)\n```\n\n"
                         "`[in a span](nowhere.md)` <!-- [in a remark](nowhere.md) -->\n"
                         "[web](https://example.org/x.md#y) ![picture](docs/pic.png)\n",
            "HACKING.md": "# Working on it\n\n## Layout\n\n## Layout\n\n"
                          "[second](#layout-1) [third](#layout-2) [same page](#working-on-it)\n"
                          "```` ```span``` ```` [after a span](#layout-3)\n",
            "docs/guide.md": "# Guide\n\n## The window\n\n### `<calc>`: expressions (.TXT)\n\n"
                             "[back](../README.md#tool) [calc](#calc-expressions-txt)\n"
                             "[wrong anchor](../HACKING.md#layouts) [picture](pic.png#x)\n"
                             "- item\n\n    [list continuation](../README.md#nope)\n",
            "docs/pic.png": "",
        }
        for name, text in files.items():
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        found = broken_links(root)
        expected = [
            "README.md:4: docs/missing.md: no such file",
            "HACKING.md:7: #layout-2: no heading of HACKING.md has the anchor #layout-2",
            "HACKING.md:8: #layout-3: no heading of HACKING.md has the anchor #layout-3",
            "docs/guide.md:8: ../HACKING.md#layouts: no heading of HACKING.md has the anchor "
            "#layouts",
            "docs/guide.md:8: pic.png#x: an anchor into something that is no Markdown page",
            "docs/guide.md:11: ../README.md#nope: no heading of README.md has the anchor #nope",
        ]
        if found != expected:
            print("the link check found:\n  " + "\n  ".join(found))
            print("where it should find:\n  " + "\n  ".join(expected))
            return 1
    print("the link check finds every broken link of the sample and nothing else")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not args.root:
        parser.error("--root or --self-test")
    docs = documents(args.root)
    if len(docs) < 3:
        print("expected README.md, HACKING.md and docs/*.md under %s" % args.root)
        return 1
    problems = broken_links(args.root)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("%d documents, every relative link resolves" % len(docs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
