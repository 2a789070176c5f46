/*
 * Checks the table that names the record's fields and the parser that turns a command line into
 * FrameOptions. The first tests look fields up by name and set them from text. The parser tests
 * walk two tables: one parses each argument list into a fresh FrameOptions and reads a single int
 * field back, the other looks for a fragment in the returned error text. An empty string from
 * parseFrameOptions means success. Since fields are read back through the same name table, its
 * order test underpins the derived-field checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FrameOptions.h"
#include "RecordFields.h"

namespace {

using Args = std::vector<std::string>;

// Copies four bytes at the field's offset, so it suits int fields only: a float field would come
// back as its bit pattern. An unknown name records a failure and returns 0 instead of following a
// null pointer.
int32_t intField(const MolvyParams& p, const char* name) {
    const RecordField* f = findRecordField(name);
    EXPECT_NE(f, nullptr) << name;
    int32_t v = 0;
    if (f != nullptr) std::memcpy(&v, reinterpret_cast<const char*>(&p) + f->offset, sizeof v);
    return v;
}

// A typo in the name table would set the wrong field: entry k must be the field at byte 4 k.
TEST(RecordFields, TableCoversTheRecordInOrder) {
    std::set<std::string> names;
    for (int k = 0; k < kRecordFieldCount; ++k) {
        EXPECT_EQ(kRecordFields[k].offset, size_t(4 * k)) << kRecordFields[k].name;
        EXPECT_TRUE(names.insert(kRecordFields[k].name).second) << kRecordFields[k].name;
    }
    // By the loop above, entry 81 starts at byte 324.
    EXPECT_EQ(findRecordField("particleHalo"), &kRecordFields[81]);
    // Lookup minds the case: "cell" is a field, "Cell" is not.
    EXPECT_EQ(findRecordField("Cell"), nullptr);
}

TEST(RecordFields, ValuesAreWholeNumbersOfTheFieldsType) {
    MolvyParams p{};
    const RecordField& cell = *findRecordField("cell");
    const RecordField& mix = *findRecordField("mix");
    EXPECT_TRUE(setRecordField(p, cell, "-2147483648"));
    EXPECT_EQ(p.cell, INT32_MIN);
    EXPECT_TRUE(setRecordField(p, mix, "nan"));
    EXPECT_TRUE(std::isnan(p.mix));
    // Too small for a normal float, this rounds to the smallest denormal, about -1.4e-45. It must
    // be accepted, while 1e40 below, past the largest float, must be refused.
    EXPECT_TRUE(setRecordField(p, mix, "-1e-45"));
    for (const char* bad : {"", "12px", "1.5", "2147483648", "0x10", "one"}) {
        // Set anew before each bad text, so the check below shows that a refused value leaves the
        // field as it was. 2147483648 is one above the largest int32_t.
        p.cell = 5;
        EXPECT_FALSE(setRecordField(p, cell, bad)) << bad;
        EXPECT_EQ(p.cell, 5) << bad;
    }
    for (const char* bad : {"", "0.5.1", "1e40", "half", "1,5"}) EXPECT_FALSE(setRecordField(p, mix, bad)) << bad;
}

// Holds the options alone, as the test appends the file names, and the field must be an int one.
// Order must not matter to the outcome: "cell=20" given before "styleMode=6" still beats the
// derived 7.
struct DerivedCase {
    Args args;
    const char* field;
    int32_t expected;
};

// The fields the render setup derives, and that an explicit --set overrides them.
const DerivedCase kDerived[] = {
    {{}, "cell", 12},
    {{"--set", "styleMode=6"}, "cell", 7},
    {{"--set", "styleMode=6", "--set", "particleSpacing=9"}, "cell", 9},
    {{"--set", "cell=20", "--set", "styleMode=6"}, "cell", 20},
    {{}, "atlasOffset", 0},
    {{}, "atlasCount", 1},
    {{"--pack", "Kana"}, "atlasOffset", 16},
    {{"--pack", "kana"}, "atlasCount", 16},
    {{"--pack", "9"}, "atlasOffset", 32},
    {{"--pack", "Alphabet"}, "atlasCount", 46},
    {{"--pack", "Alphabet"}, "pack", 10},
    {{"--set", "pack=7"}, "atlasCount", 16},
    {{"--pack", "5"}, "atlasCount", 1},
    {{"--pack", "-3"}, "pack", -3},
    {{"--pack", "11"}, "atlasOffset", 0},
    {{"--set", "atlasCount=3", "--pack", "Letters"}, "atlasCount", 3},
    {{}, "wordCount", 3},
    {{"--words", "Hello, World"}, "wordCount", 2},
    {{"--words", ""}, "wordCount", 1},
    {{"--words", "a b", "--set", "wordCount=12"}, "wordCount", 12},
    {{"--subimage", "5"}, "frame", 5},
    {{"--subimage", "5", "--frame", "-2"}, "frame", -2},
    {{"--set", "frame=40"}, "frame", 40},
    {{}, "textOffset", 48},
    {{}, "atlasCell", 16},
    {{}, "width", 0},
};

TEST(FrameOptions, DerivedFieldsFollowTheRenderSetup) {
    for (const DerivedCase& c : kDerived) {
        Args args = c.args;
        args.insert(args.end(), {"in.png", "out.png"});
        FrameOptions o;
        // A parse failure ends the whole test, leaving later rows unchecked, whereas a wrong field
        // value lets the loop go on.
        ASSERT_EQ(parseFrameOptions(args, o), "") << testing::PrintToString(c.args);
        EXPECT_EQ(intField(o.params, c.field), c.expected) << testing::PrintToString(c.args) << " " << c.field;
    }
}

TEST(FrameOptions, WordsReachTheBlock) {
    FrameOptions o;
    ASSERT_EQ(parseFrameOptions({"--words", "a-b", "in.png", "out.png"}, o), "");
    // One word: its letter count 3, then a = 0, hyphen = 37, b = 1, then padding. Index 16 is the
    // first int past a count and fifteen letters.
    const int32_t expected[] = {3, 0, 37, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(o.words[i], expected[i]) << i;
    EXPECT_EQ(o.words[16], 0);
}

// Here the arguments are complete, file names included, and the message is only a part of the
// expected text.
struct ErrorCase {
    Args args;
    const char* message;
};

// Offset and count must stay within the 94 atlas entries: Alphabet starts at 48, so its own 46
// entries end exactly at 94, while a count of 50 would reach 98. The textOffset row uses the
// largest int32_t, where a plain 32-bit sum with 46 would overflow.
const ErrorCase kErrors[] = {
    {{"--set", "cel=4", "a", "b"}, "unknown field 'cel'"},
    {{"--set", "cell=big", "a", "b"}, "bad value 'big' for cell: expected an int"},
    {{"--set", "mix=", "a", "b"}, "bad value '' for mix: expected a float"},
    {{"--set", "cell", "a", "b"}, "--set needs FIELD=VALUE"},
    {{"--frame", "1.5", "a", "b"}, "bad value '1.5' for frame"},
    {{"--subimage", "-1", "a", "b"}, "bad value '-1' for --subimage"},
    {{"--pack", "Runes", "a", "b"}, "unknown pack 'Runes'"},
    {{"--colour", "a", "b"}, "unknown option '--colour'"},
    {{"a", "b", "--set"}, "--set needs a value"},
    {{"--set", "width=4", "a", "b"}, "width is the input image's"},
    {{"--set", "atlasCount=50", "--pack", "Alphabet", "a", "b"}, "atlasOffset 48 and atlasCount 50 leave the atlas"},
    {{"--set", "atlasOffset=-1", "a", "b"}, "leave the atlas"},
    {{"--set", "atlasCount=0", "a", "b"}, "leave the atlas"},
    {{"--set", "textOffset=2147483647", "a", "b"}, "textOffset 2147483647 and textCount 46 leave the atlas"},
    {{"--set", "atlasCell=8", "a", "b"}, "atlasCell must be 16"},
    {{"a"}, "expected INPUT and OUTPUT"},
    {{"a", "b", "c"}, "expected INPUT and OUTPUT"},
};

TEST(FrameOptions, BadCommandLinesSayWhatIsWrong) {
    for (const ErrorCase& c : kErrors) {
        FrameOptions o;
        std::string error = parseFrameOptions(c.args, o);
        EXPECT_NE(error.find(c.message), std::string::npos) << testing::PrintToString(c.args) << ": " << error;
        // The command's own tests expect a failure to print as one line, so the message may hold
        // no line break.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
