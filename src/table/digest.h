// The table's uses of OpenSSL's libcrypto: a record's id, the seed tokens' signature, and the
// random numbers of keys, seeds and tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace table {

std::string Sha256Hex(std::string_view data);
std::string HmacSha256Hex(std::string_view key, std::string_view data);
// `bytes` random bytes from the system's generator, as hexadecimal.
std::string RandomHex(std::size_t bytes);
std::uint32_t RandomNumber();
// Compares in a time that does not depend on where the two first differ.
bool SameText(std::string_view a, std::string_view b);

}  // namespace table
