/*
 * Checks the decoder that turns a terminal's bytes into the game's keys, each a plain character
 * code or an extended scan code. Most cases are rows of tables run through Decode, which gives a
 * fresh decoder one burst of bytes and then the pause that settles what is still open. Tests about
 * when a key comes out keep one decoder, pass it bytes through Feed and call Timeout themselves.
 * The last two sweep final bytes and pseudo-random input, checking what kind of key may come out
 * rather than an exact list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "platform/player/console/key_decoder.h"

namespace key_buffer {

// Readable failures: "0+72" for an extended key, the code for a plain one.
void PrintTo(const Key& key, std::ostream* out) {
  *out << (key.extended ? "0+" : "") << int{key.code};
}

}  // namespace key_buffer

namespace {

using test_cases::PrintTo;

using key_buffer::Key;
using key_decoder::KeyDecoder;
namespace scan = keyboard::scan;

// Signals no pause at the end: an unfinished sequence stays in the decoder, so the next call can
// complete it or Timeout can settle it.
std::vector<Key> Feed(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<Key> keys;
  for (const char byte : bytes) {
    for (const Key key : decoder.Feed(static_cast<std::uint8_t>(byte))) keys.push_back(key);
  }
  return keys;
}

// The bytes of one burst, then the pause after it.
std::vector<Key> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys = Feed(decoder, bytes);
  // A lone ESC comes out only here, since until the pause it may still be the start of a sequence.
  for (const Key key : decoder.Timeout()) keys.push_back(key);
  return keys;
}

Key Plain(std::uint8_t code) {
  return Key::Plain(code);
}
// The same number means different keys in the two kinds: Extended(59) is F1, while Plain(59) is
// the semicolon.
Key Extended(std::uint8_t scan_code) {
  return Key::Extended(scan_code);
}

// The scan code stands without its extended flag, which the tests add through Extended.
struct SequenceCase {
  const char* name;
  std::string_view bytes;
  std::uint8_t scan_code;
};

// Every form in which xterm, the VT220 family, the Linux console and rxvt send our keys.
const SequenceCase kSequences[] = {
    {"UpCsi", "\x1b[A", scan::kUp},
    {"UpSs3", "\x1bOA", scan::kUp},
    {"UpWithCtrl", "\x1b[1;5A", scan::kUp},
    {"UpRxvtShift", "\x1b[a", scan::kUp},
    {"UpRxvtCtrl", "\x1bOa", scan::kUp},
    {"DownCsi", "\x1b[B", scan::kDown},
    {"DownSs3", "\x1bOB", scan::kDown},
    {"DownWithShift", "\x1b[1;2B", scan::kDown},
    {"RightCsi", "\x1b[C", scan::kRight},
    {"RightSs3", "\x1bOC", scan::kRight},
    {"RightSs3Modified", "\x1bO5C", scan::kRight},
    {"LeftCsi", "\x1b[D", scan::kLeft},
    {"LeftSs3", "\x1bOD", scan::kLeft},
    {"LeftRxvtShift", "\x1b[d", scan::kLeft},
    {"HomeCsi", "\x1b[H", scan::kHome},
    {"HomeSs3", "\x1bOH", scan::kHome},
    {"HomeVt220", "\x1b[1~", scan::kHome},
    {"HomeRxvt", "\x1b[7~", scan::kHome},
    {"HomeWithShift", "\x1b[1;2H", scan::kHome},
    {"EndCsi", "\x1b[F", scan::kEnd},
    {"EndSs3", "\x1bOF", scan::kEnd},
    {"EndVt220", "\x1b[4~", scan::kEnd},
    {"EndRxvt", "\x1b[8~", scan::kEnd},
    {"Insert", "\x1b[2~", scan::kInsert},
    {"InsertRxvtCtrl", "\x1b[2^", scan::kInsert},
    {"InsertRxvtShift", "\x1b[2$", scan::kInsert},
    {"Delete", "\x1b[3~", scan::kDelete},
    {"DeleteWithCtrl", "\x1b[3;5~", scan::kDelete},
    {"DeleteRxvtCtrlShift", "\x1b[3@", scan::kDelete},
    {"PageUp", "\x1b[5~", scan::kPageUp},
    {"PageDown", "\x1b[6~", scan::kPageDown},
    {"F1Ss3", "\x1bOP", 59},
    {"F1Vt220", "\x1b[11~", 59},
    {"F1Linux", "\x1b[[A", 59},
    {"F1WithShift", "\x1b[1;2P", 59},
    {"F2Ss3", "\x1bOQ", 60},
    {"F2Vt220", "\x1b[12~", 60},
    {"F2Linux", "\x1b[[B", 60},
    {"F3Ss3", "\x1bOR", 61},
    {"F3Vt220", "\x1b[13~", 61},
    {"F3Linux", "\x1b[[C", 61},
    {"F4Ss3", "\x1bOS", 62},
    {"F4Vt220", "\x1b[14~", 62},
    {"F4Linux", "\x1b[[D", 62},
    {"F5", "\x1b[15~", 63},
    {"F5Linux", "\x1b[[E", 63},
    {"F6", "\x1b[17~", 64},
    {"F7", "\x1b[18~", 65},
    {"F8", "\x1b[19~", 66},
    {"F9", "\x1b[20~", 67},
    {"F10", "\x1b[21~", 68},
    {"F10WithCtrl", "\x1b[21;5~", 68},
};

class EscapeSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(EscapeSequence, GivesItsExtendedKey) {
  // Whole lists are compared, so a byte of the sequence leaking out as a second key fails the row,
  // even if it appears only at the pause.
  EXPECT_EQ(Decode(GetParam().bytes), std::vector<Key>{Extended(GetParam().scan_code)});
}

// The reader hands the decoder whatever one read returned, so a sequence may arrive in pieces.
TEST_P(EscapeSequence, GivesNothingBeforeItsLastByte) {
  // For "\x1b[1;5A" the first five bytes must give nothing and leave the decoder pending; the "A"
  // alone then gives Up.
  const std::string_view bytes = GetParam().bytes;
  KeyDecoder decoder;
  EXPECT_TRUE(Feed(decoder, bytes.substr(0, bytes.size() - 1)).empty());
  EXPECT_TRUE(decoder.Pending());
  // No Timeout is called here, so the key has to come from the last byte itself and not from the
  // pause.
  EXPECT_EQ(Feed(decoder, bytes.substr(bytes.size() - 1)),
            std::vector<Key>{Extended(GetParam().scan_code)});
  EXPECT_FALSE(decoder.Pending());
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, EscapeSequence, ::testing::ValuesIn(kSequences), CaseName{});

// An empty key list means the bytes must vanish, at the pause too. A row with a zero byte needs a
// string_view of explicit length, as a bare literal would end at the zero and test nothing.
struct BytesCase {
  const char* name;
  std::string_view bytes;
  std::vector<Key> keys;
};

class DecodedBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DecodedBytes, GiveTheseKeys) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys);
}

// Characters arrive as UTF-8 and leave as code page 437: "\xc3\xa4" is U+00E4, which is 132 there.
// An LF right after a CR belongs to the same Enter, but only one, so "\r\n\n" is two. The overlong
// "\xc1\x81" would work out to 0x41 and must not pass as "A". Some literals are split because a
// hex escape would otherwise take the following letter as another digit.
const BytesCase kCharacters[] = {
    {"Letter", "a", {Plain('a')}},
    {"Digit", "7", {Plain('7')}},
    {"Blank", " ", {Plain(' ')}},
    {"EnterAsCr", "\r", {Plain(13)}},
    {"EnterAsLf", "\n", {Plain(13)}},
    {"CrLfIsOneEnter", "\r\n", {Plain(13)}},
    {"TwoCrAreTwoEnters", "\r\r", {Plain(13), Plain(13)}},
    {"TwoLfAreTwoEnters", "\n\n", {Plain(13), Plain(13)}},
    {"LfAfterCrLfIsAnotherEnter", "\r\n\n", {Plain(13), Plain(13)}},
    {"BackspaceAsDel", "\x7f", {Plain(8)}},
    {"BackspaceAsCtrlH", "\b", {Plain(8)}},
    {"Tab", "\t", {Plain(9)}},
    {"CtrlA", "\x01", {Plain(1)}},
    {"ZeroByteIsDropped", std::string_view("\0", 1), {}},
    {"SmallAUmlaut", "\xc3\xa4", {Plain(132)}},
    {"SmallARing", "\xc3\xa5", {Plain(134)}},
    {"SmallOUmlaut", "\xc3\xb6", {Plain(148)}},
    {"CapitalAUmlaut", "\xc3\x84", {Plain(142)}},
    {"CapitalARing", "\xc3\x85", {Plain(143)}},
    {"CapitalOUmlaut", "\xc3\x96", {Plain(153)}},
    {"SmallEAcute", "\xc3\xa9", {Plain(130)}},
    {"SharpS", "\xc3\x9f", {Plain(225)}},
    {"Pound", "\xc2\xa3", {Plain(156)}},
    {"LightShade", "\xe2\x96\x91", {Plain(176)}},
    {"NameInUtf8", "J\xc3\xb6rg", {Plain('J'), Plain(148), Plain('r'), Plain('g')}},
    {"EuroHasNoCode", "\xe2\x82\xac", {}},
    {"ArrowCharacterIsNoEscape", "\xe2\x86\x90", {}},
    {"EmojiHasNoCode", "\xf0\x9f\x98\x80", {}},
    {"StrayContinuation",
     "\x80"
     "a",
     {Plain('a')}},
    {"BrokenOffCharacter",
     "\xc3"
     "A",
     {Plain('A')}},
    {"BrokenOffByEscape", "\xc3\x1b[A", {Extended(scan::kUp)}},
    {"OverlongTwoBytes", "\xc1\x81", {}},
    {"OverlongThreeBytes", "\xe0\x81\x81", {}},
    {"Surrogate", "\xed\xa0\x80", {}},
    {"BeyondUnicode", "\xf4\x90\x80\x80", {}},
    {"ImpossibleLeads", "\xf5\xfe\xff", {}},
    {"TruncatedAtPause", "\xc3", {}},
};

INSTANTIATE_TEST_SUITE_P(Characters, DecodedBytes, ::testing::ValuesIn(kCharacters), CaseName{});

// An ESC followed by a byte that cannot continue a sequence is a key of its own, and that byte is
// then read afresh: in "\x1b\x1b[A" the first ESC gives 27 and the second begins the arrow. Once
// "[" or "O" has followed, the pause drops the whole beginning, ESC included.
const BytesCase kEscapes[] = {
    {"LoneEscapeAfterPause", "\x1b", {Plain(27)}},
    {"TwoEscapes", "\x1b\x1b", {Plain(27), Plain(27)}},
    {"EscapeThenLetter", "\x1bx", {Plain(27), Plain('x')}},
    {"EscapeThenEnter", "\x1b\r", {Plain(27), Plain(13)}},
    {"EscapeThenUmlaut", "\x1b\xc3\xa4", {Plain(27), Plain(132)}},
    {"EscapeThenArrow", "\x1b\x1b[A", {Plain(27), Extended(scan::kUp)}},
    {"KeysAroundAnArrow", "a\x1b[Bb", {Plain('a'), Extended(scan::kDown), Plain('b')}},
    {"CsiUnfinishedAtPause", "\x1b[", {}},
    {"Ss3UnfinishedAtPause", "\x1bO", {}},
    {"ParameterUnfinishedAtPause", "\x1b[1;5", {}},
    {"LinuxUnfinishedAtPause", "\x1b[[", {}},
};

INSTANTIATE_TEST_SUITE_P(Escapes, DecodedBytes, ::testing::ValuesIn(kEscapes), CaseName{});

// Sequences that name no key of ours: nothing of them may reach the game, and the key typed
// after them is read as usual.
const BytesCase kUnknownSequences[] = {
    {"BackTab", "\x1b[Zq", {Plain('q')}},
    {"F11", "\x1b[23~q", {Plain('q')}},
    {"TildeWithoutNumber", "\x1b[~q", {Plain('q')}},
    {"PasteStart", "\x1b[200~q", {Plain('q')}},
    {"KeypadFive", "\x1b[Eq", {Plain('q')}},
    {"KeypadFiveLinux", "\x1b[Gq", {Plain('q')}},
    {"KeypadEnterSs3", "\x1bOMq", {Plain('q')}},
    {"LinuxUnknownLetter", "\x1b[[Zq", {Plain('q')}},
    {"DeviceAttributes", "\x1b[?1;2cq", {Plain('q')}},
    {"MouseReport", "\x1b[<0;10;20Mq", {Plain('q')}},
    {"PrivateArrowLookalike",
     "\x1b[?A"
     "q",
     {Plain('q')}},
    {"IntermediateByte", "\x1b[1 Aq", {Plain('q')}},
    {"HugeParameter", "\x1b[99999999999999999999~q", {Plain('q')}},
    {"HugeParameterNamingAKey", "\x1b[1000000000002~q", {Plain('q')}},
    {"BrokenByEscape", "\x1b[1\x1b[C", {Extended(scan::kRight)}},
    {"BrokenByEnter", "\x1b[1\r", {Plain(13)}},
    {"Ss3BrokenByCharacter", "\x1bO\xc3\xb6", {Plain(148)}},
};

// The trailing "q" shows where the decoder takes the sequence to end: one byte too late would
// swallow it, one too early would let a stray character out before it. The parameter 1000000000002
// must not shrink to its last digit, since 2 with a tilde is Insert. In the rows without "q", the
// byte that breaks the sequence off begins the key expected.
INSTANTIATE_TEST_SUITE_P(UnknownSequences, DecodedBytes, ::testing::ValuesIn(kUnknownSequences),
                         CaseName{});

TEST(KeyDecoder, LoneEscapeWaitsForThePause) {
  KeyDecoder decoder;
  EXPECT_TRUE(Feed(decoder, "\x1b").empty());
  EXPECT_TRUE(decoder.Pending());
  // Without a pause between them, three separate feeds still make one arrow.
  EXPECT_EQ(Feed(decoder, "[").size(), 0u);
  EXPECT_EQ(Feed(decoder, "A"), std::vector<Key>{Extended(scan::kUp)});

  EXPECT_TRUE(Feed(decoder, "\x1b").empty());
  const auto after_pause = decoder.Timeout();
  EXPECT_EQ(std::vector<Key>(after_pause.begin(), after_pause.end()), std::vector<Key>{Plain(27)});
  EXPECT_FALSE(decoder.Pending());
  // The ESC was handed out by the first Timeout; a second must not repeat it.
  EXPECT_EQ(decoder.Timeout().size(), 0u);
}

// After the pause the "A" is a typed letter, not the end of the arrow that "\x1b[" had begun.
TEST(KeyDecoder, SequenceCutByThePauseLeavesTheNextBytesAsKeys) {
  KeyDecoder decoder;
  Feed(decoder, "\x1b[");
  EXPECT_EQ(decoder.Timeout().size(), 0u);
  EXPECT_EQ(Feed(decoder, "A"), std::vector<Key>{Plain('A')});
}

TEST(KeyDecoder, NoFinalByteOfACsiSequenceLeaksAsACharacter) {
  // The extended keys these prefixes may lead to. PageUp is left out on purpose of the check: in
  // "\x1b[1;5~" the 5 is a modifier, so a decoder that took it for the key number would fail here.
  const std::set<std::uint8_t> scan_codes = {
      scan::kUp, scan::kDown, scan::kLeft, scan::kRight, scan::kHome, scan::kEnd, 59, 60, 61, 62};
  // A std::string rather than a char pointer, so that the comparison below looks at the contents
  // and the plus sign appends a character.
  for (const std::string prefix : {"\x1b[", "\x1b[1;5", "\x1bO"}) {
    for (int final_byte = 0x40; final_byte <= 0x7e; ++final_byte) {
      // Here "[" does not end the sequence but waits for one more letter. After the other two
      // prefixes it is checked like the rest.
      if (final_byte == '[' && prefix == "\x1b[") continue;  // the Linux console's F1 to F5
      const std::string bytes = prefix + static_cast<char>(final_byte);
      const std::vector<Key> keys = Decode(bytes);
      ASSERT_LE(keys.size(), 1u) << bytes;
      if (!keys.empty()) {
        EXPECT_TRUE(keys[0].extended) << bytes;
        EXPECT_TRUE(scan_codes.contains(keys[0].code)) << bytes;
      }
    }
  }
}

// Whatever arrives, the decoder gives only keys the game knows, and a real key after it still
// decodes: its state stays a few scalars, so nothing can pile up.
TEST(KeyDecoder, GarbageGivesOnlyValidKeysAndTheDecoderRecovers) {
  // F1 to F10 are 59 to 68; the others are the arrows, Home, End, PageUp, PageDown, Insert and
  // Delete. Codes between them, such as 74 or 76, count as failures.
  const std::set<std::uint8_t> scan_codes = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                             71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
  // The fixed seed repeats the same bytes on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(20240611);
  // Drawn as int and cast later, because the standard does not allow this distribution over 8-bit
  // types.
  std::uniform_int_distribution<int> byte(0, 255);
  // Bytes that make sequences likely, so that every state of the decoder is visited.
  const std::string_view interesting = "\x1b[O;0123456789~$^@ABCDHFPQRS?<\xc3\xe2\xf0\x80\xbf";
  // Both bounds are inclusive, hence the size less one.
  std::uniform_int_distribution<std::size_t> pick(0, interesting.size() - 1);
  KeyDecoder decoder;
  for (int i = 0; i < 200000; ++i) {
    // Even turns take any byte at all, odd turns one from the likely set, so sequences are both
    // built up and broken off.
    const std::uint8_t b = (i % 2 == 0) ? static_cast<std::uint8_t>(byte(random))
                                        : static_cast<std::uint8_t>(interesting[pick(random)]);
    for (const Key key : decoder.Feed(b)) {
      if (key.extended) {
        EXPECT_TRUE(scan_codes.contains(key.code)) << int{key.code};
      } else {
        EXPECT_NE(key.code, 0) << "a plain zero would announce an extended key";
      }
    }
    // Pauses are rare, at i = 999, 1999 and so on, so that long runs of garbage are not cut short
    // by them.
    if (i % 1000 == 999) decoder.Timeout();
  }
  // Nothing may be left open before the final check: a pending ESC, for one, would come out as 27
  // ahead of Left. The last turn of the loop already pauses, but this holds for any number of
  // turns.
  decoder.Timeout();
  EXPECT_EQ(Feed(decoder, "\x1b[D"), std::vector<Key>{Extended(scan::kLeft)});
}

}  // namespace
