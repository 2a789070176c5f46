// The words text of the Word Stream style as the renderers read it: a WordBlock of 8 slots of
// 16 integers, each a letter count (1 to 15) followed by that many text codes.
#ifndef MOLVY_WORD_ENCODING_H
#define MOLVY_WORD_ENCODING_H

#include <cstdint>
#include <string>

#include "Atlas.h"

// The text code of one byte (A-Z 0-25, 0-9 26-35, + - < > = * / # . : 36-45, lower case folded
// to upper case), or -1 for a byte that separates words.
int textCode(unsigned char byte);

// Zeroes block (kWordBlockInts integers), encodes up to eight words of text into it and returns
// the word count, 1 to 8. A text without any letter gives the one word ORVANE.
int encodeWords(const std::string& text, int32_t* block);

#endif
