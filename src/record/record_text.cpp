/*
 * Writes recorded games as lines of text and reads such text back under strict checks. Reader goes
 * through the text once: NextLine cuts off a line and splits it into words, and the method for the
 * kind of line expected there checks them and fills in the game. The first fault ends the reading;
 * it is kept in error_ with its line number and returned in place of the games. Write and Reader
 * spell out the same line forms separately, so a change to one needs the same change in the other.
 */
#include "record/record_text.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace record {
namespace {

constexpr std::string_view kMagic = "QUINTAR";
constexpr std::string_view kFormatLineForm =
    "expected the format line \"QUINTAR record <version> level <1-9> preview on|off sound on|off\"";

std::string_view OnOff(bool on) {
  return on ? "on" : "off";
}

// The words of a line, split at single blanks: an empty word (two blanks, a blank at either end)
// is kept, so that it fails as a malformed number or name.
std::vector<std::string_view> Words(std::string_view line) {
  // "a  b" gives "a", "" and "b", and an empty line gives one empty word. So the result has at
  // least one word, which lets PollsAndTally look at words_[0] without a check.
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return words;
    line.remove_prefix(blank + 1);
  }
}

// Tells a number too large for Parse from a word that is no number, as Parse gives nullopt for
// both.
bool AllDigits(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits only: no sign, no blank, nothing after them.
template <typename Number>
std::optional<Number> Parse(std::string_view word,
                            Number most = std::numeric_limits<Number>::max()) {
  Number value{};
  // from_chars takes a minus sign for signed types, so the first character is checked here.
  if (word.empty() || word.front() < '0' || word.front() > '9') return std::nullopt;
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Three refusals: a value too large for the type (256 as a key), characters left over ("12x"),
  // and a value above the caller's limit (level 10).
  if (fault != std::errc{} || end != word.data() + word.size() || value > most) return std::nullopt;
  return value;
}

// In decimal, as every number of a record is written; no stream, so that the browser's build
// of the game carries none.
template <typename Number>
void AppendNumber(std::string& text, Number number) {
  // The longest 64-bit number takes 20 characters, so to_chars has room enough and its error code
  // needs no look.
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  text.append(digits, static_cast<std::size_t>(written.ptr - digits));
}

std::optional<bool> ParseOnOff(std::string_view word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

// Good for one reading: text_ shrinks as lines are taken, and ReadAll moves the games or the error
// out at the end. A step that returns false has set error_, except NextLine at the end of the
// text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::variant<std::vector<GameRecord>, ReadError> ReadAll() {
    if (text_.empty()) return ReadError{0, "the file is empty: it holds no game"};
    while (NextLine()) {
      GameRecord game;
      // The loop has already taken the format line; each Expect brings in the next one. The ||
      // stops at the first fault, so a later step neither runs on the wrong line nor replaces the
      // error.
      if (!FormatLine(game) || !Expect() || !RandomLine(game) || !Expect() || !FirstLine(game)) {
        return std::move(*error_);
      }
      if (!PollsAndTally(game)) return std::move(*error_);
      games_.push_back(std::move(game));
    }
    // NextLine also ends the loop at a bad character; only error_ tells that from the end of the
    // text.
    if (error_) return std::move(*error_);
    return std::move(games_);
  }

 private:
  // The next line into words_; false at the end of the text, or (error_ set) at a bad character.
  bool NextLine() {
    if (text_.empty()) return false;
    ++line_;
    const std::size_t end = text_.find('\n');
    const std::string_view line = text_.substr(0, end);
    // A newline at the very end leaves nothing behind and so makes no extra empty line; a last
    // line without one is read as well.
    text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
    for (const char c : line) {
      // Refuses tabs, carriage returns and bytes above 126 too; where char is signed, those from
      // 128 up are negative and fail the first test.
      if (c < ' ' || c > '~') return Fail("a character that has no place in a record");
    }
    words_ = Words(line);
    return true;
  }

  // The next line of a game that is not over yet.
  bool Expect() {
    if (NextLine()) return true;
    // Only when the text ran out: a bad character has set its own error, which must not be
    // overwritten.
    if (!error_) Fail("the record ends in the middle of a game");
    return false;
  }

  bool Fail(std::string reason) {
    error_ = ReadError{line_, std::move(reason)};
    return false;
  }

  bool FormatLine(GameRecord& game) {
    // Only the first three words are checked before the version, so that a newer format with other
    // words after it is reported as newer, not as malformed.
    if (words_.size() < 3 || words_[0] != kMagic || words_[1] != "record") {
      return Fail(std::string(kFormatLineForm));
    }
    const auto version = Parse<std::uint32_t>(words_[2]);
    // A version too large for any number this reader holds is newer all the same.
    const bool newer = version ? *version > kFormatVersion : AllDigits(words_[2]);
    if (!newer && (!version || *version == 0)) {
      return Fail("the format version must be a number from 1");
    }
    if (newer) {
      return Fail("the record is of format " + std::string(words_[2]) +
                  ", newer than this QUINTAR reads (" + std::to_string(kFormatVersion) +
                  "): play it with the version that made it, or a later one");
    }
    if (words_.size() != 9 || words_[3] != "level" || words_[5] != "preview" ||
        words_[7] != "sound") {
      return Fail(std::string(kFormatLineForm));
    }
    const auto level = Parse<int>(words_[4], 9);
    const auto preview = ParseOnOff(words_[6]);
    const auto sound = ParseOnOff(words_[8]);
    if (!level || *level < 1) return Fail("the level must be 1 to 9");
    if (!preview || !sound) return Fail("preview and sound are \"on\" or \"off\"");
    game.level = *level;
    game.preview = *preview;
    game.sound = *sound;
    return true;
  }

  bool RandomLine(GameRecord& game) {
    if (words_.size() != 3 || words_[0] != "random") {
      return Fail("expected \"random <seed> <draws>\"");
    }
    const auto seed = Parse<std::uint32_t>(words_[1]);
    if (!seed) return Fail("the seed must be a number from 0 to 4294967295");
    const GameRecord* before = games_.empty() ? nullptr : &games_.back();
    const auto draws = Parse<std::uint64_t>(words_[2]);
    // Fewer draws than the game before, or another seed, make this a sequence of its own, with the
    // fixed limit.
    const bool goes_on = before && draws && before->seed == *seed && *draws >= before->draws;
    // If the game before has the same seed, 100 draws and its last keys at poll 2000, Reach gives
    // 52000 and this game may start at up to 52100 draws.
    const std::uint64_t most =
        goes_on ? before->draws + Reach(*before) : kMostDrawsAtASequenceStart;
    if (!draws || *draws > most) {
      return Fail("the draws must be a number from 0 to " + std::to_string(most) +
                  (goes_on ? ": the game before cannot have drawn more" : ""));
    }
    game.seed = *seed;
    game.draws = *draws;
    return true;
  }

  // More key polls than the game can have come to: its last key's poll and a stretch without keys.
  static std::uint64_t Reach(const GameRecord& game) {
    return (game.polls.empty() ? 0 : game.polls.back().poll) + kMostPollsWithoutAKey;
  }

  bool FirstLine(GameRecord& game) {
    const auto kind =
        words_.size() == 2 && words_[0] == "first" ? Parse<int>(words_[1], 9) : std::nullopt;
    if (!kind || *kind < 1) return Fail("expected \"first <piece kind 1-9>\"");
    game.first_piece = *kind;
    return true;
  }

  // "keys" lines, then the check that closes the game.
  bool PollsAndTally(GameRecord& game) {
    for (;;) {
      if (!Expect()) return false;
      if (words_[0] == "score") return TallyLine(game.tally);
      if (words_[0] != "keys") return Fail("expected \"keys <poll> <key>...\" or the score line");
      if (!KeysLine(game)) return false;
    }
  }

  bool KeysLine(GameRecord& game) {
    // "keys 12 " with a blank at its end passes this count, but its empty third word is then
    // refused as a key.
    if (words_.size() < 3) return Fail("a keys line names its poll and at least one key");
    const auto poll = Parse<std::uint64_t>(words_[1]);
    if (!poll || *poll == 0) return Fail("the poll must be a number from 1");
    const std::uint64_t before = game.polls.empty() ? 0 : game.polls.back().poll;
    // Must come before the subtraction below, which would wrap round for a smaller poll. After
    // poll 40, polls 41 to 50040 are accepted.
    if (*poll <= before) return Fail("the polls must come in rising order");
    if (*poll - before > kMostPollsWithoutAKey) {
      return Fail("the poll comes more than " + std::to_string(kMostPollsWithoutAKey) +
                  " polls after the key before it (or the game's start): no game goes on so long "
                  "without a key");
    }
    KeyPoll read{*poll, {}};
    for (std::size_t word = 2; word < words_.size(); ++word) {
      const auto key = Parse<std::uint8_t>(words_[word]);
      if (!key) return Fail("a key is a number from 0 to 255");
      read.keys.push_back(*key);
    }
    game.polls.push_back(std::move(read));
    return true;
  }

  bool TallyLine(Tally& tally) {
    if (words_.size() != 6 || words_[2] != "pieces" || words_[4] != "rows") {
      return Fail("expected \"score <score> pieces <pieces> rows <rows>\"");
    }
    const std::string_view score = words_[1];
    const bool negative = score.starts_with('-');
    // The sign is taken off first because the negative side reaches one further: -2147483648 is
    // accepted, 2147483648 is not. A lone "-" leaves an empty word, which Parse refuses.
    const auto magnitude = Parse<std::uint32_t>(score.substr(negative ? 1 : 0),
                                                negative ? 2'147'483'648u : 2'147'483'647u);
    const auto pieces = Parse<std::uint32_t>(words_[3]);
    const auto rows = Parse<std::uint32_t>(words_[5]);
    if (!magnitude) return Fail("the score must be a whole number that fits in 32 bits");
    if (negative && *magnitude == 0) return Fail("a score of 0 is written without a sign");
    if (!pieces || !rows) return Fail("pieces and rows must be numbers from 0");
    // Negated as unsigned, since 2147483648 has no positive int32 form: for "-5", 0u - 5 is
    // 4294967291, which converts to -5.
    tally.score = negative ? static_cast<std::int32_t>(0u - *magnitude)
                           : static_cast<std::int32_t>(*magnitude);
    tally.pieces = *pieces;
    tally.rows = *rows;
    return true;
  }

  std::string_view text_;
  std::size_t line_ = 0;
  // Views into the caller's text, replaced at each NextLine; what a game keeps is converted to
  // numbers first.
  std::vector<std::string_view> words_;
  std::optional<ReadError> error_;
  std::vector<GameRecord> games_;
};

}  // namespace

// Checks nothing: a poll without keys or a level of 10 is written as it stands, and Read then
// refuses it. No games give an empty text, which Read refuses too.
std::string Write(std::span<const GameRecord> games) {
  std::string text;
  for (const GameRecord& game : games) {
    text.append(kMagic).append(" record ");
    AppendNumber(text, kFormatVersion);
    text.append(" level ");
    AppendNumber(text, game.level);
    text.append(" preview ").append(OnOff(game.preview));
    text.append(" sound ").append(OnOff(game.sound)).append("\nrandom ");
    AppendNumber(text, game.seed);
    text.append(" ");
    AppendNumber(text, game.draws);
    text.append("\nfirst ");
    AppendNumber(text, game.first_piece);
    text.append("\n");
    for (const KeyPoll& poll : game.polls) {
      text.append("keys ");
      AppendNumber(text, poll.poll);
      for (const std::uint8_t key : poll.keys) {
        text.append(" ");
        // Goes through to_chars, so key 32 is written as the digits "32" and not as a blank.
        AppendNumber(text, key);
      }
      text.append("\n");
    }
    text.append("score ");
    AppendNumber(text, game.tally.score);
    text.append(" pieces ");
    AppendNumber(text, game.tally.pieces);
    text.append(" rows ");
    AppendNumber(text, game.tally.rows);
    text.append("\n");
  }
  return text;
}

// The games and the error own their data, so the text need only last for this call.
std::variant<std::vector<GameRecord>, ReadError> Read(std::string_view text) {
  return Reader(text).ReadAll();
}

std::string TallyText(const Tally& tally) {
  return "score " + std::to_string(tally.score) + ", " + std::to_string(tally.pieces) +
         " pieces, " + std::to_string(tally.rows) + " rows";
}

std::string Describe(const ReadError& error) {
  if (error.line == 0) return error.reason;
  return "line " + std::to_string(error.line) + ": " + error.reason;
}

}  // namespace record
