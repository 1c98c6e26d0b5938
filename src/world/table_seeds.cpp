/*
 * Fetches seeds one at a time from a table and remembers the token that came with each. Deal
 * requests a seed, has ReadDealtSeed check the body, and stores the token under the seed for Token
 * to find later. The first failure is recorded in `failure_`, which nothing clears, so later calls
 * return at once without a request.
 */
#include "world/table_seeds.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "world/table_connection.h"

namespace world {
namespace {

constexpr long kSeedSeconds = 5;

}  // namespace

TableSeeds::TableSeeds(std::string address) : address_(std::move(address)) {}

std::optional<std::uint32_t> TableSeeds::Deal() {
  if (failure_) return std::nullopt;
  const Result result = Get(address_, "/api/seed", kSeedSeconds);
  // The qualifier is needed: inside the class, plain NotReached names the member function.
  if (const auto* away = std::get_if<world::NotReached>(&result)) {
    failure_ = away->reason;
    not_reached_ = true;
    return std::nullopt;
  }
  const Reply& reply = std::get<Reply>(result);
  const auto dealt = reply.status == 200 ? ReadDealtSeed(reply.body) : std::nullopt;
  if (!dealt) {
    // Here the table did answer, so `not_reached_` stays false. A 200 with an unusable body ends
    // here too.
    failure_ = "it answered " + std::to_string(reply.status) + " without a seed";
    return std::nullopt;
  }
  // If the same seed is dealt twice, the later token replaces the earlier one.
  tokens_[dealt->seed] = dealt->token;
  return dealt->seed;
}

std::optional<std::string> TableSeeds::Token(std::uint32_t seed) const {
  const auto found = tokens_.find(seed);
  if (found == tokens_.end()) return std::nullopt;
  return found->second;
}

std::optional<DealtSeed> ReadDealtSeed(const std::string& body) {
  const auto answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object()) return std::nullopt;
  const auto seed = answer.find("seed");
  const auto token = answer.find("token");
  // The parser stores whole numbers from 0 up as unsigned, so -1 and 1.5 are turned away. The
  // is_string() test must precede get_ref, which throws on another type.
  if (seed == answer.end() || !seed->is_number_unsigned() || token == answer.end() ||
      !token->is_string() || token->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  const auto value = seed->get<std::uint64_t>();
  // Checked at 64 bits before narrowing: 4294967295 is accepted, while 4294967296 would otherwise
  // wrap to 0.
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return DealtSeed{static_cast<std::uint32_t>(value), token->get<std::string>()};
}

}  // namespace world
