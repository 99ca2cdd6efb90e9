#!/usr/bin/env python3
"""The data converters on small samples of their source layouts."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no cache beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import convert_cty  # noqa: E402
import convert_iota  # noqa: E402
import convert_scp  # noqa: E402

CTY_SAMPLE = (
    "Fiji:                     32:  56:  OC:  -17.78:  -177.92:   -12.0:  3D2:\n"
    "    3D2,=3D5X;\n"
    "Conway Reef:              32:  56:  OC:  -22.00:  -175.00:   -12.0:  3D2/c:\n"
    "    =3D20CR,=3D2C;\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IB9,IT9,=IT9ABC/LH;\n"
    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA(4)[8],K,KG5(4)[7],=AL7A(3)[6]<61.2/149.9>{OC}~-10.0~,\n"
    "    =W1AW/KG4,\n"
    "    N;\n"
)

CTY_EXPECTED = [
    "Fiji:                     OC:  32:  56:  3D2:",
    "    3D2,@3D5X;",
    "Conway Reef:              OC:  32:  56:  3D2/c:",
    "    @3D20CR,@3D2C;",
    "Sicily:                   EU:  15:  28:  *IT9:",
    "    IB9,IT9,@IT9ABC/LH;",
    "United States of America: NA:  05:  08:  K:",
    "    AA,K,KG5,@AL7A,@W1AW/KG4,N;",
]


class ConvertCty(unittest.TestCase):
    def test_keeps_every_entry_in_order_and_drops_the_overrides(self):
        out, records = convert_cty.convert(CTY_SAMPLE.replace("\n", "\r\n").encode(), "a sample")
        self.assertEqual(records, 4)
        lines = out.decode("ascii").split("\r\n")
        self.assertEqual(lines[-1], "")
        body = [line for line in lines[:-1] if not line.startswith("#")]
        self.assertEqual(body, CTY_EXPECTED)
        self.assertIn("# Converted by tools/convert_cty.py from a sample.", lines)

    def test_long_prefix_lists_wrap_without_losing_an_entry(self):
        aliases = ",".join(f"K{n}" for n in range(300))
        source = ("Big:  1:  2:  NA:  1.00:  2.00:  3.0:  B:\n    " + aliases + ";\n").encode()
        out, _ = convert_cty.convert(source, "x")
        lines = out.decode().split("\r\n")[5:-1]
        self.assertTrue(all(len(line) <= convert_cty.WRAP for line in lines))
        self.assertEqual("".join(line.strip() for line in lines), aliases + ";")

    def test_refuses_what_it_does_not_understand(self):
        header = "Fiji:  32:  56:  OC:  -17.78:  -177.92:  -12.0:  3D2:\n"
        bad = {
            "alias line without an end mark": header + "    3D2\n",
            "unknown override": header + "    3D2#5;\n",
            "record cut short": header + "    3D2,\n",
            "unknown continent": header.replace("OC", "XX") + "    3D2;\n",
            "identifier used twice": header + "    3D2;\n" + header + "    3D3;\n",
            "alias before a header": "    3D2;\n",
            "empty source": "",
            "not ASCII": header + "    3D\u00e92;\n",
        }
        for what, source in bad.items():
            with self.subTest(what), self.assertRaises(convert_cty.SourceError):
                convert_cty.convert(source.encode("utf-8"), "x")


class ConvertIota(unittest.TestCase):
    def test_one_line_per_reference_in_continent_order(self):
        source = (
            "EU-005|Great Britain|G|\r\n"
            "AF-001|Agalega Islands|3B6|3B6\r\n"
            "EU-005|Scotland|GM|\r\n"
            "AS-206|Honshu\u2019s Coastal Islands East|JA|\r\n"
            "NA-105|St. Martin |FS|\r\n"
        ).encode("utf-8")
        self.assertEqual(
            convert_iota.convert(source),
            b"AF001 Agalega Islands\r\n"
            b"AS206 Honshu's Coastal Islands East\r\n"
            b"EU005 Great Britain\r\n"
            b"NA105 St. Martin\r\n",
        )

    def test_refuses_what_it_does_not_understand(self):
        bad = {
            "two-digit number": "EU-05|Great Britain|G|\n",
            "unknown continent": "XX-001|Somewhere|X|\n",
            "number zero": "EU-000|Nowhere|G|\n",
            "empty name": "EU-005| |G|\n",
            "no code-page-437 form": "EU-005|\u0141eba|SP|\n",
            "not UTF-8": b"EU-005|\xff|G|\n",
            "empty source": "",
        }
        for what, source in bad.items():
            data = source if isinstance(source, bytes) else source.encode("utf-8")
            with self.subTest(what), self.assertRaises(convert_iota.SourceError):
                convert_iota.convert(data)


def scp_lookup(database, fragment):
    """The callsigns the logger lists for a fragment: the block of the
    fragment's rarest pair (the later of equal ones), split on bytes below 10
    from its second-last byte backwards, those holding the fragment."""
    def value(ch):
        return convert_scp.ALPHABET.index(ch) + 1

    best = None
    for a, b in zip(fragment, fragment[1:]):
        at = (value(a) - 1) * 148 + (value(b) - 1) * 4
        start = int.from_bytes(database[at:at + 3], "little")
        end = int.from_bytes(database[at + 4:at + 7], "little")
        if best is None or end - start <= best[1] - best[0]:
            best = (start, end)
    block = database[best[0]:best[1]]
    calls, end = [], len(block) - 1
    for i in range(len(block) - 2, -1, -1):
        if block[i] < 10:
            calls.append(block[i + 1:end].decode("ascii"))
            end = i
    return sorted(c for c in calls if c and fragment in c)


class ConvertScp(unittest.TestCase):
    SAMPLE = "# Release 2023\r\n#\r\nW1AW\r\nK1ABC\r\nDL1ABC\r\n\r\nG3XYZ\r\nK1ABC\r\nVP2V/W1AW\n"

    def test_every_call_is_found_by_each_of_its_fragments(self):
        database, calls, largest = convert_scp.convert(self.SAMPLE.encode())
        self.assertEqual(calls, 5)  # K1ABC once
        self.assertEqual(len(database[:convert_scp.INDEX_BYTES]), (37 * 37 + 1) * 4)
        # The entry after the last pair's is the end of the file.
        self.assertEqual(int.from_bytes(database[37 * 37 * 4:37 * 37 * 4 + 3], "little"),
                         len(database))
        self.assertEqual(scp_lookup(database, "1AB"), ["DL1ABC", "K1ABC"])
        self.assertEqual(scp_lookup(database, "W1AW"), ["VP2V/W1AW", "W1AW"])
        self.assertEqual(scp_lookup(database, "V/W"), ["VP2V/W1AW"])
        self.assertEqual(scp_lookup(database, "XYZ"), ["G3XYZ"])
        self.assertEqual(scp_lookup(database, "QQ"), [])
        # "1A" is in four calls, in source order: a zero byte before each and one to close.
        at = (convert_scp.value("1") - 1) * 148 + (convert_scp.value("A") - 1) * 4
        start = int.from_bytes(database[at:at + 3], "little")
        end = int.from_bytes(database[at + 4:at + 7], "little")
        self.assertEqual(database[start:end], b"\0W1AW\0K1ABC\0DL1ABC\0VP2V/W1AW\0")
        self.assertEqual(largest, max(end - start for start, end in self._blocks(database)))

    @staticmethod
    def _blocks(database):
        for pair in range(37 * 37):
            yield (int.from_bytes(database[pair * 4:pair * 4 + 3], "little"),
                   int.from_bytes(database[pair * 4 + 4:pair * 4 + 7], "little"))

    def test_refuses_what_it_does_not_understand(self):
        bad = {
            "lower case": "w1aw\n",
            "a blank inside": "W1 AW\n",
            "longer than twelve": "ABCDEFGHIJKLM\n",
            "another character": "W1AW-1\n",
            "no callsigns": "# only a comment\n",
            "not ASCII": "W1\u00c5W\n",
        }
        for what, source in bad.items():
            with self.subTest(what), self.assertRaises(convert_scp.SourceError):
                convert_scp.convert(source.encode("utf-8"))


if __name__ == "__main__":
    unittest.main()
