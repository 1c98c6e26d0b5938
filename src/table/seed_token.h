// The seeds the table hands out: a token names its seed and when it expires, signed with the
// table's key, so that any server on the same database knows it for one of the table's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace table {

inline constexpr std::int64_t kTokenSeconds = 24 * 60 * 60;

struct SeedToken {
  std::uint32_t seed = 0;
  std::int64_t expires = 0;  // Unix seconds
  std::string id;            // what marks it used
};

// "SEED.EXPIRES.NONCE.SIGNATURE"
std::string IssueToken(std::string_view key, std::uint32_t seed, std::int64_t now);

// The token's seed, if the token is the table's own and not expired at `now`.
std::optional<SeedToken> CheckToken(std::string_view key, std::string_view token, std::int64_t now);

}  // namespace table
