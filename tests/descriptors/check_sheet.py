#!/usr/bin/env python3
"""Parses a commissioning sheet with Python's own HTML parser.

Fails (exit 1, reason on stderr) when an element is left open or closed out
of order, when the page holds a script or fetches anything, and prints the
page's text content, one piece per line, for the test to search.
"""
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "hr", "img", "input", "link", "col", "area", "base", "source", "wbr"}
# SVG shapes written as empty elements.
SELF_CLOSED_OK = VOID | {"rect", "line", "path", "circle"}


class Sheet(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.text, self.problems = [], [], []

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.problems.append("script element")
        for name, value in attrs:
            v = (value or "").strip().lower()
            if name in ("src", "href", "xlink:href") or name.startswith("on"):
                self.problems.append(f"{tag} {name}={value!r}")
            if "url(" in v and not v.startswith("url(#"):
                self.problems.append(f"{tag} {name} fetches {value!r}")
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            if tag not in SELF_CLOSED_OK:
                self.problems.append(f"<{tag}/> written empty")
            self.stack.pop()

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.problems.append(f"</{tag}> closes {self.stack[-1] if self.stack else 'nothing'}")
        else:
            self.stack.pop()

    def handle_data(self, data):
        if self.stack and self.stack[-1] == "style":
            if "url(" in data or "@import" in data:
                self.problems.append("style fetches")
            return
        if data.strip():
            self.text.append(" ".join(data.split()))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        page = f.read()
    sheet = Sheet()
    sheet.feed(page)
    sheet.close()
    if sheet.stack:
        sheet.problems.append("left open: " + " ".join(sheet.stack))
    if not page.startswith("<!DOCTYPE html>"):
        sheet.problems.append("no doctype")
    if sheet.problems:
        print("\n".join(sheet.problems), file=sys.stderr)
        return 1
    print("\n".join(sheet.text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
