// The proxies whose word the table takes for a client's address. Behind a proxy every request
// comes from the proxy's address, and the address the rate limit counts is the one the proxies
// wrote in X-Forwarded-For; a header that came from anywhere else is the client's own words and
// is never read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace table {

class TrustedProxies {
 public:
  // An address (IPv4 or IPv6) or a network of them ("10.0.0.0/8", "fd00::/8"); false when the
  // text is neither.
  bool Add(const std::string& text);
  bool Empty() const { return networks_.empty(); }

  // The client of a connection from `peer` that says it was forwarded for `forwarded_for` (the
  // X-Forwarded-For headers' values, in their order): the peer itself unless it is a trusted
  // proxy; then the rightmost address of the chain that is not a trusted proxy's, as the nearest
  // trusted hop wrote it. A chain all of trusted proxies gives its leftmost; an entry that is no
  // address ends the chain at the hop that wrote it.
  std::string ClientOf(const std::string& peer,
                       const std::vector<std::string>& forwarded_for) const;

 private:
  struct Network {
    std::array<std::uint8_t, 16> bytes;  // IPv4 as IPv4-mapped IPv6
    int bits;
  };
  bool Trusted(const std::array<std::uint8_t, 16>& address) const;
  std::vector<Network> networks_;
};

}  // namespace table
