#!/usr/bin/env python3
"""Builds IOTA.REF, the island list the logger reads, from the IOTA table
that Debian's cqrlog-data package ships (ctyfiles/iota.tbl).

Source lines:  AF-001|Agalega Islands|3B6|3B6
               reference | island name | prefix | prefix pattern (optional)
A reference may appear on several lines (one per country sharing the island);
the first line's name is kept.

Output lines:  AF001 Agalega Islands      (code-page-437 text, CR LF)

The converter refuses any line it does not understand, naming the line, so a
changed source layout is noticed instead of producing a quietly wrong list.
"""
import argparse
import re
import sys

CONTINENTS = ("AF", "AN", "AS", "EU", "NA", "OC", "SA")
HIGHEST_NUMBER = 999  # island numbers 1 to 999 on every continent
LINE = re.compile(r"^(AF|AN|AS|EU|NA|OC|SA)-(\d{3})\|([^|]*)\|([^|]*)(\|[^|]*)?$")
# Typographic characters of the source that code page 437 lacks.
ASCII_FOR = {"\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"',
             "\u2013": "-", "\u2014": "-"}


class SourceError(Exception):
    pass


def to_cp437(text, where):
    text = "".join(ASCII_FOR.get(ch, ch) for ch in text)
    if any(ord(ch) < 32 or ord(ch) == 127 for ch in text):
        raise SourceError(f"{where}: control character in the island name")
    try:
        return text.encode("cp437")
    except UnicodeEncodeError as error:
        raise SourceError(f"{where}: character {text[error.start]!r} has no code-page-437 form")


def convert(source_bytes):
    """Returns the IOTA.REF bytes for the source file's bytes."""
    try:
        text = source_bytes.decode("utf-8")
    except UnicodeDecodeError as error:
        raise SourceError(f"source is not UTF-8 text (byte {error.start})")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    names = {}
    for number, raw in enumerate(lines, start=1):
        where = f"line {number}"
        line = raw[:-1] if raw.endswith("\r") else raw
        match = LINE.match(line)
        if not match:
            raise SourceError(f"{where}: not 'CC-NNN|name|prefix[|pattern]': {line!r}")
        continent, digits, name = match.group(1), match.group(2), match.group(3).strip()
        island = int(digits)
        if not 1 <= island <= HIGHEST_NUMBER:
            raise SourceError(f"{where}: island number {digits} outside 1 to {HIGHEST_NUMBER}")
        if not name:
            raise SourceError(f"{where}: empty island name")
        key = (CONTINENTS.index(continent), island)
        if key not in names:
            names[key] = (f"{continent}{digits} ".encode("ascii") + to_cp437(name, where))
    if not names:
        raise SourceError("source holds no islands")
    return b"".join(names[key] + b"\r\n" for key in sorted(names))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", nargs="?", default="/usr/share/cqrlog/ctyfiles/iota.tbl")
    parser.add_argument("output", nargs="?", default="IOTA.REF")
    args = parser.parse_args()
    try:
        with open(args.source, "rb") as f:
            result = convert(f.read())
    except (OSError, SourceError) as error:
        sys.exit(f"convert_iota: {args.source}: {error}")
    with open(args.output, "wb") as f:
        f.write(result)
    islands = result.count(b"\n")
    print(f"convert_iota: {islands} islands written to {args.output}")


if __name__ == "__main__":
    main()
