// What each of the 94 atlas entries shows, in index order.
#ifndef MOLVY_ATLAS_CHARACTER_SET_H
#define MOLVY_ATLAS_CHARACTER_SET_H

#include <array>

enum class CharKind { Blank, Latin, Kana, Braille };

struct CharEntry {
    CharKind kind;
    char32_t code;  // the character for Latin and Kana entries
    int dots;       // raised braille dots (1 to dots, in dot-number order) for Braille entries
};

constexpr CharEntry latin(char32_t c) { return {CharKind::Latin, c, 0}; }
constexpr CharEntry kana(char32_t c) { return {CharKind::Kana, c, 0}; }
constexpr CharEntry braille(int dots) { return {CharKind::Braille, 0, dots}; }
constexpr CharEntry blank() { return {CharKind::Blank, 0, 0}; }

constexpr std::array<CharEntry, 94> kCharacterSet = {{
    // Letters: a density ramp.
    blank(),
    latin('.'),
    latin(','),
    latin(':'),
    latin(';'),
    latin('-'),
    latin('+'),
    latin('='),
    latin('o'),
    latin('c'),
    latin('z'),
    latin('s'),
    latin('X'),
    latin('H'),
    latin('#'),
    latin('@'),
    // Kana, in syllabary order: a i u ka ki sa shi na ni ha ma mi mu me mo n.
    kana(U'\u30A2'),
    kana(U'\u30A4'),
    kana(U'\u30A6'),
    kana(U'\u30AB'),
    kana(U'\u30AD'),
    kana(U'\u30B5'),
    kana(U'\u30B7'),
    kana(U'\u30CA'),
    kana(U'\u30CB'),
    kana(U'\u30CF'),
    kana(U'\u30DE'),
    kana(U'\u30DF'),
    kana(U'\u30E0'),
    kana(U'\u30E1'),
    kana(U'\u30E2'),
    kana(U'\u30F3'),
    // Braille: entry 32 + k raises dots 1 to (k + 1) / 2; the empty cell draws nothing.
    blank(),
    braille(1),
    braille(1),
    braille(2),
    braille(2),
    braille(3),
    braille(3),
    braille(4),
    braille(4),
    braille(5),
    braille(5),
    braille(6),
    braille(6),
    braille(7),
    braille(7),
    braille(8),
    // Alphabet, the text pack: A-Z, 0-9, then + - < > = * / # . :
    latin('A'),
    latin('B'),
    latin('C'),
    latin('D'),
    latin('E'),
    latin('F'),
    latin('G'),
    latin('H'),
    latin('I'),
    latin('J'),
    latin('K'),
    latin('L'),
    latin('M'),
    latin('N'),
    latin('O'),
    latin('P'),
    latin('Q'),
    latin('R'),
    latin('S'),
    latin('T'),
    latin('U'),
    latin('V'),
    latin('W'),
    latin('X'),
    latin('Y'),
    latin('Z'),
    latin('0'),
    latin('1'),
    latin('2'),
    latin('3'),
    latin('4'),
    latin('5'),
    latin('6'),
    latin('7'),
    latin('8'),
    latin('9'),
    latin('+'),
    latin('-'),
    latin('<'),
    latin('>'),
    latin('='),
    latin('*'),
    latin('/'),
    latin('#'),
    latin('.'),
    latin(':'),
}};

#endif
