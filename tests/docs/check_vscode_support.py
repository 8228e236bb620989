#!/usr/bin/env python3
"""Checks the VS Code support in editors/vscode against the language reference's examples.

The grammar is run by a small TextMate tokenizer (begin/end rules, match rules, captures,
includes), and every example program of docs/ZM4.md must come out with its tags, attributes,
numbers and remarks in the scopes an editor colours. The problem matcher's pattern must read the
diagnostic lines zabc prints, and the task must run `zabc check` on the open file. Text sources
with named jumps have a language of their own, recognised by their first line alone: it must take
the first line of every text source of the examples and the reference, and of what zabc decompile
writes, and leave other text files alone. Both languages open as Shift-JIS.

Usage: check_vscode_support.py --extension DIR --reference ZM4.md [--examples DIR]
       check_vscode_support.py --self-test   (the checks refuse a broken grammar and matcher)
"""
import argparse
import copy
import json
import os
import re
import sys

# ---------------------------------------------------------------------------------------------
# A TextMate tokenizer, enough for this grammar.


class Grammar:
    def __init__(self, data):
        self.data = data
        self.repository = data.get("repository", {})
        self._regex = {}

    def regex(self, text):
        if text not in self._regex:
            self._regex[text] = re.compile(text)
        return self._regex[text]

    def expand(self, patterns):
        """The rules a list of patterns stands for, includes resolved, in order."""
        rules = []
        for p in patterns:
            if "include" in p:
                name = p["include"]
                if name == "$self":
                    rules += self.expand(self.data["patterns"])
                elif name.startswith("#"):
                    rules += self.expand([self.repository[name[1:]]])
                else:
                    raise ValueError("include of another grammar: " + name)
            elif "match" in p or "begin" in p:
                rules.append(p)
            else:
                rules += self.expand(p.get("patterns", []))
        return rules


def _names(rule_name):
    return rule_name.split() if rule_name else []


def _paint(scopes, start, end, names):
    for i in range(start, end):
        scopes[i] = list(names)


def _paint_captures(scopes, offset, match, captures, base):
    if not captures:
        return
    for key in sorted(captures, key=int):
        group = int(key)
        if match.start(group) < 0:
            continue
        _paint(scopes, offset + match.start(group), offset + match.end(group),
               base + _names(captures[key].get("name")))


def tokenize(grammar, text):
    """The scopes of every character of `text`, as a list of lists of scope names."""
    root = [grammar.data["scopeName"]]
    scopes = [list(root) for _ in text]
    stack = [{"rule": None, "scopes": root, "patterns": grammar.expand(grammar.data["patterns"])}]
    offset = 0
    for line in text.splitlines(keepends=True):
        pos = 0
        while pos < len(line):
            frame = stack[-1]
            best = None  # (start, order, kind, rule, match)
            if frame["rule"] is not None:
                m = grammar.regex(frame["rule"]["end"]).search(line, pos)
                if m:
                    best = (m.start(), -1, "end", frame["rule"], m)
            for order, rule in enumerate(frame["patterns"]):
                m = grammar.regex(rule.get("match") or rule["begin"]).search(line, pos)
                if m and (best is None or (m.start(), order) < best[:2]):
                    best = (m.start(), order, "match" if "match" in rule else "begin", rule, m)
            if best is None:
                _paint(scopes, offset + pos, offset + len(line), frame["scopes"])
                break
            start, _, kind, rule, m = best
            _paint(scopes, offset + pos, offset + start, frame["scopes"])
            if kind == "end":
                _paint(scopes, offset + m.start(), offset + m.end(), frame["scopes"])
                _paint_captures(scopes, offset, m, rule.get("endCaptures"), frame["scopes"])
                stack.pop()
            elif kind == "match":
                inner = frame["scopes"] + _names(rule.get("name"))
                _paint(scopes, offset + m.start(), offset + m.end(), inner)
                _paint_captures(scopes, offset, m, rule.get("captures"), inner)
            else:
                inner = frame["scopes"] + _names(rule.get("name"))
                _paint(scopes, offset + m.start(), offset + m.end(), inner)
                _paint_captures(scopes, offset, m, rule.get("beginCaptures"), inner)
                stack.append({"rule": rule, "scopes": inner,
                              "patterns": grammar.expand(rule.get("patterns", []))})
            # A rule that matched nothing must not hold the tokenizer in place.
            pos = m.end() if m.end() > pos else pos + 1
        offset += len(line)
    return scopes


# ---------------------------------------------------------------------------------------------
# What an editor must show for the examples, found by plain searches independent of the grammar.

STATEMENTS = re.compile(
    r"(?i:medit|jump|calc|fread|fwrite|play|call|return)\w*|(?i:mem_r|mem_w)(?= size=)|"
    r"(?i:wait)(?= (?:size|data)=)")
OPERATORS = re.compile(r"(?i:ad|su|mu|di|mo|an|or|xo|no|eq|ne|gt|ge|lt|le)\w*")


def reference_examples(markdown):
    """(line, text) of every ```zm4 and ```txt block of the reference."""
    examples = []
    lines = markdown.splitlines()
    i = 0
    while i < len(lines):
        fence = lines[i]
        if fence.startswith("```") and fence[3:].split()[:1] in (["zm4"], ["txt"]):
            body = []
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i] + "\n")
                i += 1
            examples.append((i - len(body), "".join(body)))
        elif fence.startswith("```"):
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                i += 1
        i += 1
    return examples


def regions(text, opening, closing):
    """[start, end) spans from each `opening` (letters in any case) to its `closing`."""
    spans = []
    for m in re.finditer(opening, text, re.IGNORECASE):
        end = text.find(closing, m.end())
        spans.append((m.start(), len(text) if end < 0 else end + len(closing)))
    return spans


def inside(spans, pos):
    return any(a <= pos < b for a, b in spans)


def check_example(grammar, where, text):
    problems = []
    scopes = tokenize(grammar, text)

    def expect(start, end, wanted, what, absent=False):
        for i in range(start, end):
            has = any(s == wanted or s.startswith(wanted + ".") for s in scopes[i])
            if has == absent:
                problems.append("%s: %s %r at offset %d is %s" % (
                    where, what, text[start:end], start, " ".join(scopes[i])))
                return

    medit = regions(text, r"<medit>", "</medit>")
    calc = regions(text, r"<calc>", "</calc>")
    for m in re.finditer(r"<(/?)([A-Za-z_][\w.-]*)([^<>]*)>?", text):
        name_start, name_end = m.start(2), m.end(2)
        name = m.group(2)
        # Inside a block only its opening tag, a lower-case </medit> and <block> count.
        edge = any(m.start() == a for a, _ in medit) or text.startswith("</medit>", m.start())
        if inside(medit, m.start()) and not edge and name != "block":
            expect(name_start, name_end, "comment", "a tag inside <medit>")
            continue
        expect(name_start, name_end, "entity.name.tag", "the tag name")
        if inside(calc, m.start()) and m.group(1) == "" and OPERATORS.fullmatch(name):
            expect(name_start, name_end, "keyword.operator", "the <calc> operator")
        elif m.group(1) == "" and STATEMENTS.match(text, name_start) and not inside(calc, m.start()):
            expect(name_start, name_end, "entity.name.tag.statement", "the statement tag")
        for a in re.finditer(r"([A-Za-z_]\w*)=(\"?)([^\"\s>]*)", m.group(3)):
            at = m.start(3)
            expect(at + a.start(1), at + a.end(1), "entity.other.attribute-name", "the attribute")
            value = a.group(3)
            if a.group(1) == "filename":
                expect(at + a.start(3), at + a.end(3), "string", "the file name")
                expect(at + a.start(3), at + a.end(3), "constant.numeric", "the file name",
                       absent=True)
            elif a.group(2) and re.fullmatch(r"\s*(0[xX][0-9A-Fa-f]*|[-+]?\d+)", value):
                expect(at + a.start(3), at + a.end(3), "constant.numeric", "the number")
    for start, end in regions(text, r"<mem_w size=\"2\"", "</mem_w>"):
        data = text.find(">", start) + 1
        for n in re.finditer(r"0x[0-9A-Fa-f]{4}|(?<![\w.])\d+\b", text[data:end]):
            expect(data + n.start(), data + n.end(), "constant.numeric", "the data value")
    for c in re.finditer(r"//[^<\n]*", text):
        if not inside(medit, c.start()) and not re.search(r"<[^>]*$", text[:c.start()]):
            expect(c.start(), c.end(), "comment", "the remark")
    return problems


# ---------------------------------------------------------------------------------------------
# The problem matcher and the task.

SAMPLE_LINES = [
    ('prog/MAIN.ZM4:12:5: error: unknown size "3" in <mem_w>; sizes are 1, 2, 4, 8',
     ("prog/MAIN.ZM4", "12", "5", "error", 'unknown size "3" in <mem_w>; sizes are 1, 2, 4, 8')),
    ("/home/robo/walk/SUB.ZM4:1:17: warning: the text ends at a zero byte; the rest, 12 bytes, "
     "is ignored",
     ("/home/robo/walk/SUB.ZM4", "1", "17", "warning",
      "the text ends at a zero byte; the rest, 12 bytes, is ignored")),
    (r"C:\robot\MAIN.ZM4:3:1: error: no </medit> after <medit>",
     (r"C:\robot\MAIN.ZM4", "3", "1", "error", "no </medit> after <medit>")),
]
# Lines zabc prints around a diagnostic that must not be taken for one.
OTHER_LINES = [
    '   12 | <mem_w size="3" adr="0x100">5</mem_w>',
    "      |  ^",
    "[110] バイナリプログラムの変更に失敗しました。",
    "バイトアドレス:0x0000001a(5行)",
]


def check_matcher(package):
    problems = []
    matchers = {m.get("name"): m for m in package.get("contributes", {}).get("problemMatchers", [])}
    matcher = matchers.get("zabc")
    if not matcher:
        return ["package.json contributes no problem matcher named zabc"]
    pattern = matcher["pattern"]
    regex = re.compile(pattern["regexp"])
    for key in ("file", "line", "column", "severity", "message"):
        if not isinstance(pattern.get(key), int) or not 0 < pattern[key] <= regex.groups:
            problems.append("the problem matcher's %s is no group of its regexp" % key)
    if problems:
        return problems
    for line, wanted in SAMPLE_LINES:
        m = regex.search(line)
        if not m:
            problems.append("the problem matcher does not read: " + line)
            continue
        got = tuple(m.group(pattern[k]) if pattern.get(k) else None
                    for k in ("file", "line", "column", "severity", "message"))
        if got != wanted:
            problems.append("the problem matcher reads %r as %r" % (line, got))
    for line in OTHER_LINES:
        if regex.search(line):
            problems.append("the problem matcher takes a line that is no diagnostic: " + line)
    return problems


def check_extension(extension, package, grammar_data, tasks):
    problems = []
    languages = package.get("contributes", {}).get("languages", [])
    zm4 = [lang for lang in languages if lang.get("id") == "zm4"]
    if not zm4 or not {".ZM4", ".zm4"} <= set(zm4[0].get("extensions", [])):
        problems.append("package.json declares no language zm4 for .ZM4 and .zm4 files")
    grammars = package.get("contributes", {}).get("grammars", [])
    if not any(g.get("language") == "zm4" and g.get("scopeName") == grammar_data["scopeName"]
               and os.path.isfile(os.path.join(extension, g.get("path", ""))) for g in grammars):
        problems.append("package.json does not point the zm4 language at its grammar")
    task = [t for t in tasks.get("tasks", []) if t.get("args", [])[:1] == ["check"]]
    if not task or task[0].get("command") != "zabc" or task[0]["args"] != ["check", "${file}"] \
            or task[0].get("problemMatcher") != "$zabc":
        problems.append("tasks/tasks.json has no task running zabc check ${file} with $zabc")
    return problems


# ---------------------------------------------------------------------------------------------
# The language of text sources with named jumps.

# The remark that zabc decompile writes first into MAIN.TXT.
DECOMPILED_FIRST_LINE = ("// MAIN.TXT: the source of PROG.BIN, made by zabc decompile. Jumps name "
                         "their blocks; a block is")
# First lines of text files that are no program: the text language must not claim them.
OTHER_FIRST_LINES = ["Shopping list", "# Notes for Saturday", "Dear robot owners,", "<html>",
                     "1. wave the arm", "see http://example.com/ for more", "   ", "memo: <wait>"]


def text_first_lines(markdown, examples):
    """The first line of every ```txt example of the reference and every examples/*.TXT."""
    lines = []
    fences = markdown.splitlines()
    for i, fence in enumerate(fences[:-1]):
        if fence.startswith("```") and fence[3:].split()[:1] == ["txt"]:
            lines.append(("the reference's txt example at line %d" % (i + 2), fences[i + 1]))
    for name in sorted(os.listdir(examples)) if examples else []:
        if name.upper().endswith(".TXT"):
            with open(os.path.join(examples, name), "rb") as f:
                first = f.readline().decode("cp932").rstrip("\r\n")
            lines.append(("examples/" + name, first))
    lines.append(("zabc decompile's MAIN.TXT", DECOMPILED_FIRST_LINE))
    return lines


def check_text_language(extension, package, grammar_data, first_lines):
    problems = []
    contributes = package.get("contributes", {})
    text = [lang for lang in contributes.get("languages", []) if lang.get("id") == "zm4-text"]
    if not text:
        return ["package.json declares no language zm4-text for text sources with named jumps"]
    text = text[0]
    # A .TXT extension would claim every text file: the first line alone tells.
    for key in ("extensions", "filenames", "filenamePatterns"):
        if text.get(key):
            problems.append("the zm4-text language claims files by their %s" % key)
    try:
        first_line = re.compile(text.get("firstLine", ""))
    except re.error as e:
        return problems + ["the zm4-text language's firstLine is no regular expression: %s" % e]
    if not text.get("firstLine"):
        problems.append("the zm4-text language has no firstLine")
    else:
        for where, line in first_lines:
            if not first_line.search(line):
                problems.append("the zm4-text language does not take the first line of %s: %r"
                                % (where, line))
        for line in OTHER_FIRST_LINES:
            if first_line.search(line):
                problems.append("the zm4-text language claims a text file beginning %r" % line)
    grammars = [g for g in contributes.get("grammars", []) if g.get("language") == "zm4-text"]
    path = os.path.join(extension, grammars[0].get("path", "")) if grammars else ""
    if not path or not os.path.isfile(path):
        problems.append("package.json does not point the zm4-text language at a grammar")
    else:
        with open(path, encoding="utf-8") as f:
            text_grammar = json.load(f)
        if text_grammar.get("scopeName") != grammars[0].get("scopeName") or \
                {"include": grammar_data["scopeName"]} not in text_grammar.get("patterns", []):
            problems.append("the zm4-text grammar does not colour as the zm4 grammar does")
    defaults = contributes.get("configurationDefaults", {})
    for language in ("zm4", "zm4-text"):
        if defaults.get("[%s]" % language, {}).get("files.encoding") != "shiftjis":
            problems.append("the %s language does not open as Shift-JIS by default" % language)
    return problems


def check_all(extension, package, grammar_data, tasks, markdown, first_lines):
    problems = check_extension(extension, package, grammar_data, tasks)
    problems += check_text_language(extension, package, grammar_data, first_lines)
    problems += check_matcher(package)
    examples = reference_examples(markdown)
    if not examples:
        problems.append("the reference has no examples to tokenise")
    grammar = Grammar(grammar_data)
    for line, text in examples:
        problems += check_example(grammar, "example at line %d" % line, text)
    return problems


def load(extension, reference, examples):
    with open(os.path.join(extension, "package.json"), encoding="utf-8") as f:
        package = json.load(f)
    with open(os.path.join(extension, "syntaxes", "zm4.tmLanguage.json"), encoding="utf-8") as f:
        grammar = json.load(f)
    with open(os.path.join(extension, "tasks", "tasks.json"), encoding="utf-8") as f:
        tasks = json.load(f)
    with open(reference, encoding="utf-8") as f:
        markdown = f.read()
    return package, grammar, tasks, markdown, text_first_lines(markdown, examples)


def self_test(extension, reference, examples):
    """The checks pass on the real files and refuse each kind of breakage."""
    package, grammar, tasks, markdown, first_lines = load(extension, reference, examples)
    failures = []
    if check_all(extension, package, grammar, tasks, markdown, first_lines):
        failures.append("the real extension does not pass")

    def broken(what, change_grammar=None, change_package=None, text=markdown):
        g, p = copy.deepcopy(grammar), copy.deepcopy(package)
        if change_grammar:
            change_grammar(g)
        if change_package:
            change_package(p)
        if not check_all(extension, p, g, tasks, text, first_lines):
            failures.append("not caught: " + what)

    def text_language(change):
        def apply(p):
            change([lang for lang in p["contributes"]["languages"] if lang["id"] == "zm4-text"][0])
        return apply

    def drop(name):
        return lambda g: g["repository"].__setitem__(name, {"patterns": []})

    broken("no numbers", change_grammar=lambda g: (drop("number")(g), drop("number-in-string")(g)))
    broken("no remarks", change_grammar=drop("comment"))
    broken("no attributes", change_grammar=drop("attribute"))
    broken("no calc operators", change_grammar=drop("calc-operator"))
    broken("file names coloured as numbers",
           change_grammar=lambda g: g["repository"]["number-in-string"].__setitem__("match", "[0-9]+"))
    broken("a matcher without the column", change_package=lambda p: p["contributes"][
        "problemMatchers"][0]["pattern"].__setitem__("regexp", r"^(.+?):(\d+):\d+:\s+(error|warning):\s+(.*)$"))
    broken("a reference without examples", text="# nothing\n")
    broken("text sources claimed by their extension",
           change_package=text_language(lambda lang: lang.__setitem__("extensions", [".TXT"])))
    broken("a first line that takes only block openings",
           change_package=text_language(lambda lang: lang.__setitem__("firstLine", "^<medit>")))
    broken("a first line that takes every text file",
           change_package=text_language(lambda lang: lang.__setitem__("firstLine", "^")))
    broken("text sources open as UTF-8", change_package=lambda p: p["contributes"][
        "configurationDefaults"].pop("[zm4-text]"))
    return failures


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser()
    parser.add_argument("--extension", default=os.path.join(root, "editors", "vscode"))
    parser.add_argument("--reference", default=os.path.join(root, "docs", "ZM4.md"))
    parser.add_argument("--examples", default=os.path.join(root, "examples"))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        failures = self_test(args.extension, args.reference, args.examples)
        for f in failures:
            print(f)
        print("self-test: %s" % ("FAILED" if failures else "ok"))
        return 1 if failures else 0
    problems = check_all(args.extension, *load(args.extension, args.reference, args.examples))
    for p in problems:
        print(p)
    print("%d problem(s)" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
