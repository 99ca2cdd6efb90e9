#!/usr/bin/env python3
"""Builds DXCC.CTY, the country and prefix list the logger reads, from the
country file cty.dat that Debian's hamradio-files package ships.

Source record (one header line, then indented alias lines ending with ";"):
    Spratly Islands:  26:  50:  AS:  9.88:  -114.23:  -8.0:  1S:
        9M0,BM9S,(...),=9M2/PG5M,=DX0P;
  header: name, CQ zone, ITU zone, continent, latitude, longitude, time
  offset, primary prefix ("*" marks an entity of other award lists);
  aliases: prefixes, and exact callsigns written "=CALL", each possibly
  followed by overrides (n) [n] <lat/lon> {CC} ~offset~.

Output record, six fields:
    Spratly Islands:  AS:  26:  50:  1S:
        9M0,BM9S,(...),9M2/PG5M,DX0P;
  name, continent, CQ zone, ITU zone, identifier (the primary prefix),
  prefixes and exact callsigns. Every entity, prefix and exact callsign is
  kept in source order; the overrides are dropped. Exact callsigns are
  written "@CALL": the logger's list format takes "=" as a separator, and the
  mark lets the logger match them only as whole calls, so that an exception
  such as KH6AB does not also claim every call beginning with KH6AB.

The converter refuses anything it does not understand, naming the line.
"""
import argparse
import re
import sys

CONTINENTS = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"}
HEADER = re.compile(
    r"^([^:;]+?)\s*:\s*(\d{1,2})\s*:\s*(\d{1,2})\s*:\s*([A-Z]{2})\s*:"
    r"\s*(-?\d+\.\d+)\s*:\s*(-?\d+\.\d+)\s*:\s*(-?\d+(?:\.\d+)?)\s*:\s*(\*?[A-Z0-9/]+[a-z]?)\s*:$")
ALIAS = re.compile(r"^(=?)([A-Z0-9/]+)((?:\(\d+\)|\[\d+\]|<-?\d+(?:\.\d+)?/-?\d+(?:\.\d+)?>"
                   r"|\{[A-Z]{2}\}|~-?\d+(?:\.\d+)?~)*)$")
IDENTIFIER_WIDTH = 5
NAME_WIDTH = 25
WRAP = 76


class SourceError(Exception):
    pass


def parse(text):
    """Yields (line number, name, CQ zone, ITU zone, continent, identifier,
    aliases) for every record of the source."""
    record = None
    for number, raw in enumerate(text.split("\n"), start=1):
        line = raw[:-1] if raw.endswith("\r") else raw
        where = f"line {number}"
        if not line.strip():
            if record is not None:
                raise SourceError(f"{where}: blank line inside the record of {record[1]!r}")
            continue
        if not line[0].isspace():
            if record is not None:
                raise SourceError(f"{where}: new record before the end of {record[1]!r}")
            match = HEADER.match(line)
            if not match:
                raise SourceError(f"{where}: not a country header line: {line!r}")
            name, cq, itu, continent, _lat, _lon, _offset, primary = match.groups()
            if continent not in CONTINENTS:
                raise SourceError(f"{where}: unknown continent {continent!r}")
            if len(name) > NAME_WIDTH or len(primary) > IDENTIFIER_WIDTH:
                raise SourceError(f"{where}: name or primary prefix too long for the logger")
            record = [number, name, cq, itu, continent, primary, []]
            continue
        if record is None:
            raise SourceError(f"{where}: alias line without a country header")
        body = line.strip()
        last = body.endswith(";")
        body = body[:-1] if last else body
        if not last and not body.endswith(","):
            raise SourceError(f"{where}: alias line ends with neither ',' nor ';'")
        if ";" in body:
            raise SourceError(f"{where}: ';' inside an alias line")
        parts = body.split(",")
        if not last:
            parts.pop()  # after the trailing comma
        for part in parts:
            match = ALIAS.match(part.strip())
            if not match:
                raise SourceError(f"{where}: not a prefix or exact callsign: {part!r}")
            record[6].append(("@" if match.group(1) else "") + match.group(2))
        if last:
            if not record[6]:
                raise SourceError(f"{where}: {record[1]!r} has no prefixes")
            yield tuple(record)
            record = None
    if record is not None:
        raise SourceError(f"end of file inside the record of {record[1]!r}")


def convert(source_bytes, source_note):
    """Returns the DXCC.CTY bytes for the source file's bytes."""
    try:
        text = source_bytes.decode("ascii")
    except UnicodeDecodeError as error:
        raise SourceError(f"source is not ASCII text (byte {error.start})")
    out = [
        "# Countries, continents, identifiers, callsign prefixes and exact callsigns.",
        f"# Converted by tools/convert_cty.py from {source_note}.",
        "# Record: name: continent: CQ zone: ITU zone: identifier: prefix,prefix,...;",
        "# A prefix written @CALL is an exact callsign, matched only as the whole call.",
    ]
    identifiers = set()
    records = 0
    for number, name, cq, itu, continent, primary, aliases in parse(text):
        if primary in identifiers:
            raise SourceError(f"line {number}: identifier {primary!r} used twice")
        identifiers.add(primary)
        out.append(f"{name + ':':<26}{continent}:  {cq:>2}:  {itu:>2}:  {primary}:")
        line = "    "
        for i, alias in enumerate(aliases):
            item = alias + (";" if i == len(aliases) - 1 else ",")
            if len(line) + len(item) > WRAP and line.strip():
                out.append(line)
                line = "    "
            line += item
        out.append(line)
        records += 1
    if records == 0:
        raise SourceError("source holds no countries")
    return ("\r\n".join(out) + "\r\n").encode("ascii"), records


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", nargs="?", default="/usr/share/hamradio-files/cty.dat")
    parser.add_argument("output", nargs="?", default="DXCC.CTY")
    parser.add_argument("--note", default="cty.dat of the Debian package hamradio-files",
                        help="where the source came from, for the file's header comment")
    args = parser.parse_args()
    try:
        with open(args.source, "rb") as f:
            result, records = convert(f.read(), args.note)
    except (OSError, SourceError) as error:
        sys.exit(f"convert_cty: {args.source}: {error}")
    with open(args.output, "wb") as f:
        f.write(result)
    print(f"convert_cty: {records} countries written to {args.output}")


if __name__ == "__main__":
    main()
