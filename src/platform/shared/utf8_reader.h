// Reads UTF-8 a byte at a time, as a terminal's key bytes and a window's typed text arrive.
// Malformed input never gives a character: a byte that cannot start one is dropped, a character
// that breaks off is dropped (the byte that broke it belongs to what follows), and an overlong
// form, a surrogate or a code point past U+10FFFF is dropped once complete.
// Pure, in a header, so that the tests and the fuzzer use exactly the code the program runs.
#pragma once

#include <cstdint>

class Utf8Reader {
 public:
  enum class Step {
    kMore,       // the character goes on
    kCharacter,  // a character is complete: CodePoint()
    kDropped,    // the byte, or the character it ended, is malformed and gives nothing
    kBrokeOff,   // the begun character is dropped; read the byte afresh
  };

  Step Feed(std::uint8_t byte) {
    if (continuations_ > 0) return Continue(byte);
    if (byte < 0x80) {
      code_point_ = byte;
      return Step::kCharacter;
    }
    if (byte >= 0xC2 && byte <= 0xDF) return Begin(byte & 0x1Fu, 1, 0x80);
    if (byte >= 0xE0 && byte <= 0xEF) return Begin(byte & 0x0Fu, 2, 0x800);
    if (byte >= 0xF0 && byte <= 0xF4) return Begin(byte & 0x07u, 3, 0x10000);
    return Step::kDropped;
  }

  char32_t CodePoint() const { return code_point_; }

 private:
  Step Begin(char32_t bits, int continuations, char32_t smallest) {
    code_point_ = bits;
    continuations_ = continuations;
    smallest_ = smallest;
    return Step::kMore;
  }

  Step Continue(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
      continuations_ = 0;
      return Step::kBrokeOff;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    if (--continuations_ > 0) return Step::kMore;
    const bool well_formed = code_point_ >= smallest_ && code_point_ <= 0x10FFFF &&
                             !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
    return well_formed ? Step::kCharacter : Step::kDropped;
  }

  char32_t code_point_ = 0;
  int continuations_ = 0;
  char32_t smallest_ = 0;
};
