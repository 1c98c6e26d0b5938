// Turns the bytes a terminal sends for key presses into the keys of the PC keyboard: UTF-8
// characters into their code page 437 codes, and the escape sequences of the cursor and function
// keys (as xterm, the VT220 family, the Linux console and rxvt send them) into extended keys.
//
// Pure and bounded: a handful of scalars of state whatever the input, so that no byte stream can
// make it grow, and an unknown sequence is swallowed whole instead of leaking its bytes as keys.
// It lives in a header so that the tests and the fuzzer use exactly the code the program runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/shared/cp437.h"
#include "platform/shared/key_buffer.h"
#include "platform/shared/utf8_reader.h"

namespace key_decoder {

// The keys one byte completes: at most two (an ESC that turned out to stand alone, and the key
// of the byte after it).
class Keys {
 public:
  void Add(key_buffer::Key key) { keys_[count_++] = key; }
  const key_buffer::Key* begin() const { return keys_.data(); }
  const key_buffer::Key* end() const { return keys_.data() + count_; }
  std::size_t size() const { return count_; }

 private:
  std::array<key_buffer::Key, 2> keys_{};
  std::size_t count_ = 0;
};

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it counts as the ESC key.
  static constexpr int kEscapeWaitMilliseconds = 50;

  Keys Feed(std::uint8_t byte) {
    Keys keys;
    const bool after_cr = after_cr_;
    after_cr_ = false;
    switch (state_) {
      case State::kGround:
        Ground(byte, after_cr, keys);
        break;
      case State::kEscape:
        Escape(byte, after_cr, keys);
        break;
      case State::kCsi:
        Csi(byte, keys);
        break;
      case State::kLinuxFunction:
        LinuxFunction(byte, keys);
        break;
      case State::kSs3:
        Ss3(byte, keys);
        break;
      case State::kUtf8:
        Utf8(byte, after_cr, keys);
        break;
    }
    return keys;
  }

  // True while a started sequence waits for more bytes: the reader then waits no longer than
  // kEscapeWaitMilliseconds before calling Timeout.
  bool Pending() const { return state_ != State::kGround; }

  // No byte came in time: a lone ESC is the ESC key; any other unfinished sequence is dropped.
  Keys Timeout() {
    Keys keys;
    if (state_ == State::kEscape) keys.Add(key_buffer::Key::Plain(keyboard::kEscape));
    state_ = State::kGround;
    utf8_ = Utf8Reader{};
    return keys;
  }

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kUtf8 };

  static constexpr int kParameterLimit = 1000;  // any larger number names no key anyway

  void Ground(std::uint8_t byte, bool after_cr, Keys& keys) {
    if (byte >= 0x80) {
      Utf8(byte, after_cr, keys);
      return;
    }
    switch (byte) {
      case keyboard::kEscape:
        state_ = State::kEscape;
        return;
      case '\r':
        after_cr_ = true;
        keys.Add(key_buffer::Key::Plain(keyboard::kEnter));
        return;
      case '\n':
        // The LF of a CR LF line end belongs to the Enter of its CR.
        if (!after_cr) keys.Add(key_buffer::Key::Plain(keyboard::kEnter));
        return;
      case 0x7F:
      case keyboard::kBackspace:
        keys.Add(key_buffer::Key::Plain(keyboard::kBackspace));
        return;
      case 0:
        // A zero would announce an extended key that never follows.
        return;
      default:
        keys.Add(key_buffer::Key::Plain(byte));
    }
  }

  void Escape(std::uint8_t byte, bool after_cr, Keys& keys) {
    if (byte == '[' || byte == 'O') {
      StartSequence(byte == '[' ? State::kCsi : State::kSs3);
      return;
    }
    // The ESC stood alone, typed just before this byte (or as the Alt prefix of it).
    keys.Add(key_buffer::Key::Plain(keyboard::kEscape));
    state_ = State::kGround;
    Ground(byte, after_cr, keys);
  }

  void StartSequence(State state) {
    state_ = state;
    parameter_ = 0;
    in_first_parameter_ = true;
    parameter_bytes_ = false;
    foreign_ = false;
  }

  // Parameter bytes: digits and ';'. Only the first number matters; the ones after it are the
  // modifiers of xterm (1;5A for Ctrl+Up), which are ignored.
  bool Parameter(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
      if (in_first_parameter_ && parameter_ < kParameterLimit) {
        parameter_ = parameter_ * 10 + (byte - '0');
      }
    } else if (byte == ';') {
      in_first_parameter_ = false;
    } else if (byte >= 0x20 && byte <= 0x3F) {
      foreign_ = true;  // private markers and intermediates: mouse reports and the like
    } else {
      return false;
    }
    parameter_bytes_ = true;
    return true;
  }

  // A byte that cannot continue a sequence (a control byte, an ESC, a character) breaks it off:
  // the sequence is dropped and the byte read afresh.
  void Abort(std::uint8_t byte, Keys& keys) {
    state_ = State::kGround;
    Ground(byte, false, keys);
  }

  void Csi(std::uint8_t byte, Keys& keys) {
    if (byte == '[' && !parameter_bytes_) {
      state_ = State::kLinuxFunction;
      return;
    }
    // rxvt ends its shifted editing keys with '$', an intermediate byte elsewhere.
    if (byte == '$' && !foreign_) {
      Finish(TildeKey(), keys);
      return;
    }
    if (Parameter(byte)) return;
    if (byte < 0x40 || byte > 0x7E) {
      Abort(byte, keys);
      return;
    }
    if (foreign_) {
      Finish(0, keys);
      return;
    }
    switch (byte) {
      case '~':  // VT220 and xterm
      case '^':  // rxvt: with Ctrl
      case '@':  // rxvt: with Ctrl and Shift
        Finish(TildeKey(), keys);
        return;
      case 'P':
      case 'Q':
      case 'R':
      case 'S':  // xterm's F1 to F4 with a modifier
        Finish(FunctionKey(byte - 'P'), keys);
        return;
      default:
        Finish(CursorKey(byte), keys);
    }
  }

  void Ss3(std::uint8_t byte, Keys& keys) {
    if (Parameter(byte)) return;
    if (byte < 0x40 || byte > 0x7E) {
      Abort(byte, keys);
      return;
    }
    if (!foreign_ && byte >= 'P' && byte <= 'S') {
      Finish(FunctionKey(byte - 'P'), keys);
      return;
    }
    Finish(foreign_ ? 0 : CursorKey(byte), keys);
  }

  void LinuxFunction(std::uint8_t byte, Keys& keys) {
    if (byte >= 'A' && byte <= 'E') {
      Finish(FunctionKey(byte - 'A'), keys);
    } else if (byte >= 0x40 && byte <= 0x7E) {
      Finish(0, keys);
    } else {
      Abort(byte, keys);
    }
  }

  // F1 is number 0.
  static std::uint8_t FunctionKey(int number) {
    return static_cast<std::uint8_t>(keyboard::scan::kF1 + number);
  }

  // The final letters of the cursor keys; rxvt sends the lower-case ones with Shift or Ctrl.
  static std::uint8_t CursorKey(std::uint8_t final_byte) {
    switch (final_byte) {
      case 'A':
      case 'a':
        return keyboard::scan::kUp;
      case 'B':
      case 'b':
        return keyboard::scan::kDown;
      case 'C':
      case 'c':
        return keyboard::scan::kRight;
      case 'D':
      case 'd':
        return keyboard::scan::kLeft;
      case 'H':
        return keyboard::scan::kHome;
      case 'F':
        return keyboard::scan::kEnd;
      default:
        return 0;
    }
  }

  // The numbered keys of the VT220 family: CSI number ~.
  std::uint8_t TildeKey() const {
    if (foreign_) return 0;
    switch (parameter_) {
      case 1:
      case 7:  // rxvt
        return keyboard::scan::kHome;
      case 2:
        return keyboard::scan::kInsert;
      case 3:
        return keyboard::scan::kDelete;
      case 4:
      case 8:  // rxvt
        return keyboard::scan::kEnd;
      case 5:
        return keyboard::scan::kPageUp;
      case 6:
        return keyboard::scan::kPageDown;
      default:
        break;
    }
    // F1 to F5 are 11 to 15, F6 to F10 are 17 to 21.
    if (parameter_ >= 11 && parameter_ <= 15) return FunctionKey(parameter_ - 11);
    if (parameter_ >= 17 && parameter_ <= 21) return FunctionKey(parameter_ - 17 + 5);
    return 0;
  }

  // The sequence is complete; scan code 0 means it names no key of ours.
  void Finish(std::uint8_t scan_code, Keys& keys) {
    state_ = State::kGround;
    if (scan_code != 0) keys.Add(key_buffer::Key::Extended(scan_code));
  }

  void Utf8(std::uint8_t byte, bool after_cr, Keys& keys) {
    switch (utf8_.Feed(byte)) {
      case Utf8Reader::Step::kMore:
        state_ = State::kUtf8;
        return;
      case Utf8Reader::Step::kBrokeOff:
        // The character broke off: drop it, and read this byte afresh.
        state_ = State::kGround;
        Ground(byte, after_cr, keys);
        return;
      case Utf8Reader::Step::kDropped:
        state_ = State::kGround;
        return;
      case Utf8Reader::Step::kCharacter:
        state_ = State::kGround;
        // Characters outside code page 437 have no key and are dropped.
        if (const auto code = cp437::FromCodePoint(utf8_.CodePoint()))
          keys.Add(key_buffer::Key::Plain(*code));
        return;
    }
  }

  State state_ = State::kGround;
  bool after_cr_ = false;

  int parameter_ = 0;
  bool in_first_parameter_ = true;
  bool parameter_bytes_ = false;
  bool foreign_ = false;

  Utf8Reader utf8_;
};

}  // namespace key_decoder
