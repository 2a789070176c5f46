#include "WordEncoding.h"

#include <cstring>

namespace {

const char kSymbols[] = "+-<>=*/#.:";
constexpr int kFirstSymbolCode = 36;
const int32_t kFallbackWord[] = {14, 17, 21, 0, 13, 4};  // ORVANE

}  // namespace

int textCode(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
    if (byte >= 'A' && byte <= 'Z') return byte - 'A';
    if (byte >= '0' && byte <= '9') return byte - '0' + 26;
    // The NUL byte must not match the terminator of kSymbols.
    const char* s = byte != 0 ? std::strchr(kSymbols, byte) : nullptr;
    return s != nullptr ? kFirstSymbolCode + static_cast<int>(s - kSymbols) : -1;
}

int encodeWords(const std::string& text, int32_t* block) {
    std::memset(block, 0, sizeof(int32_t) * kWordBlockInts);
    int nw = 0;
    int nl = 0;
    // One position past the end counts as a separator, so the end of the text closes the last word.
    for (size_t i = 0; i <= text.size() && nw < kWordSlots; ++i) {
        int code = i < text.size() ? textCode(static_cast<unsigned char>(text[i])) : -1;
        int32_t* slot = block + nw * kWordSlotInts;
        if (code >= 0) {
            if (nl < kWordMaxLetters) slot[1 + nl++] = code;
        } else if (nl >= 1) {
            slot[0] = nl;
            ++nw;
            nl = 0;
        }
    }
    if (nw == 0) {
        const int n = static_cast<int>(sizeof kFallbackWord / sizeof kFallbackWord[0]);
        block[0] = n;
        std::memcpy(block + 1, kFallbackWord, sizeof kFallbackWord);
        return 1;
    }
    return nw;
}
