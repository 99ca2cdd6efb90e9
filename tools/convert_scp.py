#!/usr/bin/env python3
"""Builds MASTER.DTA, the callsign database of the super check partial, from
the callsign list MASTER.SCP that Debian's hamradio-files package ships.

Source: one callsign a line (A-Z, 0-9 and "/", up to 12 characters); lines
starting with "#" are comments, blank lines are skipped.

Output, all numbers little-endian:
  - the pair index: 37 x 37 + 1 four-byte entries. Characters have the
    values A-Z 1 to 26, 0-9 27 to 36, "/" 37; the pair of values (a, b) has
    its entry at byte (a - 1) x 148 + (b - 1) x 4. The first three bytes of
    an entry give the byte offset of the pair's block from the start of the
    file, the fourth is 0; the entry after it gives where the block ends, so
    the last entry is the end of the file;
  - the blocks, in index order: for every callsign holding the pair, a
    separator byte (0, any byte below 10 ends a callsign) and the callsign,
    then one closing separator. A pair no callsign holds has an empty block.

The logger reads the block of the rarest pair of a typed fragment and lists
the callsigns of that block holding the whole fragment.

The converter refuses anything it does not understand, naming the line.
"""
import argparse
import re
import sys

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/"
PAIRS = len(ALPHABET) * len(ALPHABET)
ENTRY = 4
INDEX_BYTES = (PAIRS + 1) * ENTRY
SEPARATOR = b"\x00"
MAX_OFFSET = 1 << 24  # three bytes of an entry
CALL = re.compile(r"^[A-Z0-9/]{1,12}$")


class SourceError(Exception):
    pass


def value(ch):
    return ALPHABET.index(ch) + 1


def pair_entry(a, b):
    """Entry number of the pair of characters a, b."""
    return (value(a) - 1) * len(ALPHABET) + (value(b) - 1)


def parse(text):
    """The callsigns of the source in their order, each once."""
    calls = []
    seen = set()
    for number, raw in enumerate(text.split("\n"), start=1):
        line = raw[:-1] if raw.endswith("\r") else raw
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if not CALL.match(line):
            raise SourceError(f"line {number}: not a callsign: {line!r}")
        if line in seen:
            continue
        seen.add(line)
        calls.append(line)
    if not calls:
        raise SourceError("source holds no callsigns")
    return calls


def convert(source_bytes):
    """Returns (the MASTER.DTA bytes, the number of callsigns, the largest block)."""
    try:
        text = source_bytes.decode("ascii")
    except UnicodeDecodeError as error:
        raise SourceError(f"source is not ASCII text (byte {error.start})")
    calls = parse(text)
    blocks = [[] for _ in range(PAIRS)]
    for call in calls:
        entries = {pair_entry(call[i], call[i + 1]) for i in range(len(call) - 1)}
        for entry in sorted(entries):
            blocks[entry].append(call)
    index = bytearray()
    body = bytearray()
    largest = 0
    for calls_of_pair in blocks:
        index += (INDEX_BYTES + len(body)).to_bytes(3, "little") + b"\x00"
        if calls_of_pair:
            block = b"".join(SEPARATOR + c.encode("ascii") for c in calls_of_pair) + SEPARATOR
            largest = max(largest, len(block))
            body += block
    end = INDEX_BYTES + len(body)
    if end >= MAX_OFFSET:
        raise SourceError(f"database of {end} bytes is beyond the three-byte offsets")
    index += end.to_bytes(3, "little") + b"\x00"
    return bytes(index + body), len(calls), largest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", nargs="?", default="/usr/share/hamradio-files/MASTER.SCP")
    parser.add_argument("output", nargs="?", default="MASTER.DTA")
    args = parser.parse_args()
    try:
        with open(args.source, "rb") as f:
            result, calls, largest = convert(f.read())
    except (OSError, SourceError) as error:
        sys.exit(f"convert_scp: {args.source}: {error}")
    with open(args.output, "wb") as f:
        f.write(result)
    print(f"convert_scp: {calls} callsigns written to {args.output}, largest block {largest} bytes")


if __name__ == "__main__":
    main()
