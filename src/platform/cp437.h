#pragma once
// Code page 437, the PC's character set, to Unicode and back: the programs
// keep the PC character codes in their screen cells, the terminal shows Unicode.
#include <string>

namespace qz {

// The Unicode character of a code-page-437 code (0 gives U+0000).
char32_t cp437ToUnicode(unsigned char code);
// What the terminal shows for a cell: as above, with 0 and 255 shown as a blank.
char32_t cp437Glyph(unsigned char code);
// The code-page-437 code of a typed Unicode character: ASCII as itself, the
// characters of codes 128-254 as their code, -1 for anything else (the glyphs
// of the control codes 1-31 are never returned, so a typed symbol is no Ctrl key).
int cp437FromUnicode(char32_t ch);
// UTF-8 bytes of one Unicode character.
std::string utf8(char32_t ch);

}  // namespace qz
