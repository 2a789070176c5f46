/*
 * Checks how encodeWords packs text into a fixed block of slots, each a letter count followed by
 * letter indices and zeros. Every test goes through encode, which fills the block with a marker
 * before the call, and then checkedWords, which tests the layout and unpacks the words. Listed
 * texts are compared with exact words, random bytes only with the layout rules.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "WordEncoding.h"

namespace {

using Words = std::vector<std::vector<int32_t>>;

// Letters count from A = 0, so this spells ORVANE, the word expected when a text yields none; the
// count is therefore at least 1.
const std::vector<int32_t> kOrvane = {14, 17, 21, 0, 13, 4};

struct Encoded {
    int count;
    int32_t block[kWordBlockInts];
};

// The marker -1 is neither a valid count nor a letter, so an int left unwritten fails the layout
// check; a zero fill would hide it.
Encoded encode(const std::string& text) {
    Encoded e;
    std::fill(std::begin(e.block), std::end(e.block), -1);  // the encoder must clear what was there
    e.count = encodeWords(text, e.block);
    return e;
}

// Checks the block's layout for any text and returns its words.
Words checkedWords(const Encoded& e) {
    // EXPECT is used throughout because gtest's ASSERT macros need a function returning void.
    EXPECT_GE(e.count, 1);
    EXPECT_LE(e.count, kWordSlots);
    Words words;
    for (int s = 0; s < kWordSlots; ++s) {
        const int32_t* slot = e.block + s * kWordSlotInts;
        int n = s < e.count ? slot[0] : 0;
        if (s < e.count) {
            EXPECT_GE(n, 1) << "slot " << s;
            EXPECT_LE(n, kWordMaxLetters) << "slot " << s;
            // With a bad count the letters can't be told from the padding, so it stops with the
            // words read so far; the failure is already recorded.
            if (n < 1 || n > kWordMaxLetters) return words;
        } else {
            EXPECT_EQ(slot[0], 0) << "unused slot " << s;
        }
        std::vector<int32_t> word;
        for (int i = 1; i < kWordSlotInts; ++i) {
            if (i <= n) {
                EXPECT_GE(slot[i], 0);
                // 45 is the last of 46 symbols: 26 letters, 10 digits and 10 signs.
                EXPECT_LE(slot[i], 45);
                word.push_back(slot[i]);
            } else {
                // A is also 0, so only the count tells a letter from padding.
                EXPECT_EQ(slot[i], 0) << "slot " << s << " past its letters, position " << i;
            }
        }
        if (s < e.count) words.push_back(word);
    }
    return words;
}

struct Case {
    const char* name;
    std::string text;
    Words expected;
};

// gtest finds this by argument type and prints the case's name instead of its contents.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Parentheses give fifteen zeros; braces would give the two values 15 and 0.
const std::vector<int32_t> kFifteenA(15, 0);

std::string tenWords() {
    std::string t;
    for (char c = 'A'; c < 'A' + 10; ++c) t += std::string(1, c) + " ";
    return t;
}

// Must stay below kOrvane and kFifteenA, which it copies while statics are initialised in order of
// definition. Digits start at 26, so '2' is 28. The NUL case passes its length 5, since the
// literal alone would end at "AB".
const Case kCases[] = {
    {"TwoWordsWithPunctuation", "Hello, World", {{7, 4, 11, 11, 14}, {22, 14, 17, 11, 3}}},
    {"HyphenIsALetter", "a-b", {{0, 37, 1}}},
    {"Digits", "2024", {{28, 26, 28, 30}}},
    {"EverySymbol", "+-<>=*/#.:", {{36, 37, 38, 39, 40, 41, 42, 43, 44, 45}}},
    {"LongWordKeepsFifteenLetters", std::string(20, 'a') + " bc", {kFifteenA, {1, 2}}},
    {"OnlyEightOfTenWords", tenWords(), {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
    {"EmptyText", "", {kOrvane}},
    {"SpacesAndCommasOnly", "  ,, ,\t\n", {kOrvane}},
    {"HighBytesOnly", "\xC3\xA9\x80\xFF", {kOrvane}},
    {"Utf8LetterSeparates", "CAF\xC3\x89", {{2, 0, 5}}},
    {"NulByteSeparates", std::string("AB\0CD", 5), {{0, 1}, {2, 3}}},
    {"DefaultText", "ORVANE MOLVY DATA", {kOrvane, {12, 14, 11, 21, 24}, {3, 0, 19, 0}}},
};

class WordEncodingCase : public testing::TestWithParam<Case> {};

TEST_P(WordEncodingCase, EncodesTheWords) {
    const Case& c = GetParam();
    Encoded e = encode(c.text);
    EXPECT_EQ(e.count, static_cast<int>(c.expected.size()));
    EXPECT_EQ(checkedWords(e), c.expected);
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Texts, WordEncodingCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Any bytes at all: no fault, and always a well-formed block.
TEST(WordEncoding, ArbitraryBytesGiveAWellFormedBlock) {
    // The fixed seed repeats the same texts, so the round number reported below is enough to find
    // a failing one again.
    std::mt19937 rng(20240607u);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 200);
    for (int round = 0; round < 2000; ++round) {
        std::string text(static_cast<size_t>(length(rng)), '\0');
        for (char& ch : text) ch = static_cast<char>(byte(rng));
        checkedWords(encode(text));
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

TEST(WordEncoding, VeryLongTextKeepsFifteenLettersAndEightWords) {
    std::string text(1 << 20, 'x');
    text += " " + tenWords();
    Encoded e = encode(text);
    EXPECT_EQ(e.count, 8);
    Words words = checkedWords(e);
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[0], std::vector<int32_t>(15, 23));
    // The clipped run of x takes the first slot and A to G the other seven, so the last is G = 6.
    EXPECT_EQ(words[7], std::vector<int32_t>{6});
}

}  // namespace
