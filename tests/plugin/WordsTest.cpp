// The words text through the host: its encoded block and word count reach the Word Stream render.
#include <random>

#include "PluginHost.h"
#include "WordEncoding.h"

namespace plugintest {
namespace {

using Words = std::vector<std::vector<int32_t>>;

// This is the word expected wherever the text holds nothing the encoder can use: empty text,
// separators alone, or bytes outside ASCII. Letters count from A = 0, so 14, 17, 21, 0, 13, 4
// spells ORVANE.
const std::vector<int32_t> kOrvane = {14, 17, 21, 0, 13, 4};

class WordsTest : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        start();
        frame_ = makeFrame(2);
        still_ = writeStill("still", frame_);
    }
    // Renders text in Word Stream and compares with the reference for block and count.
    void expectWords(const std::string& text, const std::vector<int32_t>& block, int count, const std::string& what) {
        // The node renders with the same style, cell and frame number as the reference record
        // below; a change to one side must be made on the other too.
        ofxhost::Instance& inst = node(still_);
        set("styleMode=1;cell=8");
        ofxhost::ParamValue v;
        v.text = text;
        inst.setValue("words", v, 2);
        // An ASSERT in this helper returns from the helper alone, so the caller's loop still goes
        // on to its next text.
        ASSERT_EQ(renderStatus(2, inst.frame()), "") << what;
        MolvyParams p = defaultRecord(2);
        p.styleMode = 1;
        p.cell = 8;
        p.wordCount = count;
        const std::vector<float> want = reference(p, {&frame_}, nullptr, block);
        expectOutput(want, what);
        // A plugin that ignored the text would draw its three default words. This second reference
        // shows that the picture really depends on the text, so a caller must not pass text that
        // encodes to the defaults.
        p.wordCount = 3;
        const std::vector<float> defaults = reference(p, {&frame_}, nullptr, defaultWords());
        EXPECT_GT(countDifferences(want.data(), defaults.data(), want.size()), 0)
            << what << " looks like the default words";
    }
    ofxhost::FloatImage frame_;
    std::string still_;
};

TEST_F(WordsTest, EncodedWordsReachTheRender) {
    std::string tenWords;
    for (char c = 'A'; c < 'A' + 10; ++c) tenWords += std::string(1, c) + " ";
    struct Case {
        const char* what;
        std::string text;
        Words words;
    };
    // Digits follow the letters, so 0 is 26 and "2024" gives 28, 26, 28, 30. A word is cut at 15
    // characters (20 letters leave 15) and the list at 8 words (ten leave A to H). Bytes outside
    // ASCII are dropped without splitting the word, so "CAF" plus two such bytes stays one word.
    const Case cases[] = {
        {"two words", "Hello, World", {{7, 4, 11, 11, 14}, {22, 14, 17, 11, 3}}},
        {"hyphen", "a-b", {{0, 37, 1}}},
        {"digits", "2024", {{28, 26, 28, 30}}},
        {"long word", std::string(20, 'a') + " bc", {std::vector<int32_t>(15, 0), {1, 2}}},
        {"ten words", tenWords, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
        {"empty", "", {kOrvane}},
        {"spaces and commas", " ,, , ", {kOrvane}},
        {"high bytes", "\xC3\xA9\x80\xFF", {kOrvane}},
        {"UTF-8 letter", "CAF\xC3\x89", {{2, 0, 5}}},
    };
    for (const Case& c : cases) expectWords(c.text, wordBlock(c.words), static_cast<int>(c.words.size()), c.what);
}

// Any bytes a host string can carry (all but NUL) render as the encoder reads them.
TEST_F(WordsTest, ArbitraryBytesRenderAsEncoded) {
    std::mt19937 rng(77u);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 80);
    for (int round = 0; round < 12; ++round) {
        std::string text(static_cast<size_t>(length(rng)), ' ');
        for (char& ch : text) ch = static_cast<char>(byte(rng));
        std::vector<int32_t> block(kWordBlockInts);
        const int count = encodeWords(text, block.data());
        // Text that encodes to the default words cannot pass the check in expectWords that the
        // picture differs from them.
        if (block == defaultWords()) continue;
        expectWords(text, block, count, "round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace plugintest
