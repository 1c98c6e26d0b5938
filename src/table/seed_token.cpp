/*
 * Issues and verifies signed seed tokens. IssueToken signs the seed, expiry and nonce as one text;
 * CheckToken splits the signature off, recomputes it with the same key, and reads the fields only
 * once it matches.
 */
#include "table/seed_token.h"

#include <charconv>
#include <vector>

#include "table/digest.h"

namespace table {
namespace {

constexpr std::size_t kNonceBytes = 16;

template <typename Number>
std::optional<Number> Parse(std::string_view word) {
  Number value{};
  // from_chars would take a minus sign for a signed Number, so "-5" is turned away here.
  if (word.empty() || word.front() < '0' || word.front() > '9') return std::nullopt;
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (fault != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string IssueToken(std::string_view key, std::uint32_t seed, std::int64_t now) {
  const std::string signed_part = std::to_string(seed) + "." + std::to_string(now + kTokenSeconds) +
                                  "." + RandomHex(kNonceBytes);
  return signed_part + "." + HmacSha256Hex(key, signed_part);
}

std::optional<SeedToken> CheckToken(std::string_view key, std::string_view token,
                                    std::int64_t now) {
  // The signature follows the last dot; what stands before it is the exact text that was signed.
  const std::size_t last_dot = token.rfind('.');
  if (last_dot == std::string_view::npos) return std::nullopt;
  const std::string_view signed_part = token.substr(0, last_dot);
  if (!SameText(HmacSha256Hex(key, signed_part), token.substr(last_dot + 1))) return std::nullopt;
  const std::size_t first_dot = signed_part.find('.');
  const std::size_t second_dot = signed_part.find('.', first_dot + 1);
  if (first_dot == std::string_view::npos || second_dot == std::string_view::npos) {
    return std::nullopt;
  }
  const auto seed = Parse<std::uint32_t>(signed_part.substr(0, first_dot));
  const auto expires =
      Parse<std::int64_t>(signed_part.substr(first_dot + 1, second_dot - first_dot - 1));
  // The last second counts: a token with expires 100 passes at now 100 and fails at 101.
  if (!seed || !expires || *expires < now) return std::nullopt;
  return SeedToken{*seed, *expires, std::string(signed_part.substr(second_dot + 1))};
}

}  // namespace table
