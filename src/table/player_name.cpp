/*
 * Tests a name by decoding its UTF-8 a byte at a time, turning each finished character into its
 * CP437 code and asking whether the game's name entry takes that code. The first fault found is
 * the one returned; the length is judged last, once the whole name has decoded.
 */
#include "table/player_name.h"

#include <cstdint>

#include "platform/shared/cp437.h"
#include "platform/shared/utf8_reader.h"
#include "scores/name_characters.h"

namespace table {

std::optional<std::string> NameFault(std::string_view utf8) {
  if (utf8.empty()) return "the name is empty";
  const std::string refused = "the name has a character the game's name entry does not take";
  Utf8Reader reader;
  Utf8Reader::Step step = Utf8Reader::Step::kCharacter;
  std::size_t characters = 0;
  for (const char byte : utf8) {
    step = reader.Feed(static_cast<std::uint8_t>(byte));
    if (step == Utf8Reader::Step::kMore) continue;
    if (step != Utf8Reader::Step::kCharacter) return "the name is not UTF-8";
    const auto code = cp437::FromCodePoint(reader.CodePoint());
    if (!code || !NameEntryTakes(*code)) return refused;
    ++characters;
  }
  // The name ended inside a character, such as a lone first byte of a two-byte one, which the loop
  // by itself lets pass.
  if (step == Utf8Reader::Step::kMore) return "the name is not UTF-8";
  // Characters are counted, not bytes: ten two-byte characters are twenty bytes and still fit.
  if (characters > kLongestName) return "the name is longer than ten characters";
  return std::nullopt;
}

}  // namespace table
