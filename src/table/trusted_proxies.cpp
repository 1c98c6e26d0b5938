/*
 * Works out which address a request should be counted under, by comparing addresses bit by bit
 * with a list of networks. Add turns text into 16 bytes and a prefix length, and ClientOf parses
 * the peer and the forwarded entries into the same form for Trusted to compare. With no network
 * added, Trusted is false for every address and ClientOf returns the peer.
 */
#include "table/trusted_proxies.h"

#include <arpa/inet.h>

#include <charconv>
#include <optional>
#include <string_view>

namespace table {
namespace {

using Address = std::array<std::uint8_t, 16>;

// An IPv4 address as the IPv6 one it maps to, so that "1.2.3.4" and "::ffff:1.2.3.4" (how a
// socket of both families names an IPv4 client) are one address.
std::optional<Address> Parse(std::string_view text, bool* v4 = nullptr) {
  // inet_pton reads up to a terminating NUL, which a string_view need not have, hence the copy.
  const std::string owned(text);
  Address address{};
  in_addr four{};
  if (inet_pton(AF_INET, owned.c_str(), &four) == 1) {
    // Bytes 0 to 9 stay zero, 10 and 11 become ff, and the IPv4 address fills 12 to 15. s_addr is
    // already in network order, so its bytes are copied as they lie.
    address[10] = address[11] = 0xff;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&four.s_addr);
    std::copy(bytes, bytes + 4, address.begin() + 12);
    if (v4) *v4 = true;
    return address;
  }
  in6_addr six{};
  if (inet_pton(AF_INET6, owned.c_str(), &six) == 1) {
    std::copy(six.s6_addr, six.s6_addr + 16, address.begin());
    if (v4) *v4 = false;
    return address;
  }
  return std::nullopt;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool TrustedProxies::Add(const std::string& text) {
  const std::size_t slash = text.find('/');
  bool v4 = false;
  const auto address = Parse(std::string_view(text).substr(0, slash), &v4);
  if (!address) return false;
  int bits = 128;
  if (slash != std::string::npos) {
    const char* first = text.data() + slash + 1;
    const char* last = text.data() + text.size();
    const auto [end, fault] = std::from_chars(first, last, bits);
    const int most = v4 ? 32 : 128;
    // from_chars must use up the whole text after the slash: an empty length, "8x" and " 8" all
    // fail, as does 33 for an IPv4 address.
    if (first == last || fault != std::errc{} || end != last || bits < 0 || bits > most) {
      return false;
    }
    if (v4) bits += 96;
  }
  networks_.push_back({*address, bits});
  return true;
}

bool TrustedProxies::Trusted(const Address& address) const {
  for (const Network& network : networks_) {
    const int whole = network.bits / 8;
    const int rest = network.bits % 8;
    if (!std::equal(address.begin(), address.begin() + whole, network.bytes.begin())) continue;
    // With 108 bits, 13 whole bytes are compared and then the top 4 bits of the next, under mask
    // 0xf0. When `rest` is 0 the test below stops before it indexes `whole`, which would be 16,
    // past the end, for a 128-bit network.
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - rest));
    if (rest == 0 || (address[whole] & mask) == (network.bytes[whole] & mask)) return true;
  }
  return false;
}

std::string TrustedProxies::ClientOf(const std::string& peer,
                                     const std::vector<std::string>& forwarded_for) const {
  const auto peer_address = Parse(peer);
  if (!peer_address || !Trusted(*peer_address)) return peer;
  // The views point into the strings of `forwarded_for`, and the headers are joined in order into
  // one chain. An empty entry is kept, and later ends the walk because it does not parse.
  std::vector<std::string_view> chain;
  for (const std::string& header : forwarded_for) {
    std::string_view rest = header;
    for (;;) {
      const std::size_t comma = rest.find(',');
      chain.push_back(Trimmed(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  std::string client = peer;
  // Walks from the nearest hop outwards. For a chain "A, B, P" where only P is trusted, `client`
  // becomes P, then B, and the walk stops there, so A is not considered.
  for (auto hop = chain.rbegin(); hop != chain.rend(); ++hop) {
    const auto address = Parse(*hop);
    if (!address) break;
    client = std::string(*hop);
    if (!Trusted(*address)) break;
  }
  return client;
}

}  // namespace table
