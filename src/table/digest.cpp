/*
 * Wraps libcrypto's digests, random generator and constant-time comparison. Digests and random
 * bytes come out as lower-case hexadecimal through Hex, and a failing library call throws instead
 * of returning a partial result.
 */
#include "table/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace table {
namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t index = 0; index < size; ++index) {
    // The high half comes first: byte 175 (10 * 16 + 15) becomes "af".
    text += kDigits[data[index] >> 4];
    text += kDigits[data[index] & 15];
  }
  return text;
}

void RandomBytes(unsigned char* data, std::size_t size) {
  if (RAND_bytes(data, static_cast<int>(size)) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
}

}  // namespace

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  // The call has set size to the digest's 32 bytes, so the text has 64 characters.
  return Hex(digest, size);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
           &size) == nullptr) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return Hex(digest, size);
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> data(bytes);
  RandomBytes(data.data(), data.size());
  return Hex(data.data(), data.size());
}

std::uint32_t RandomNumber() {
  unsigned char data[4];
  RandomBytes(data, sizeof data);
  // The first byte is the lowest: 1, 2, 0, 0 gives 513. Each is widened before its shift, so the
  // top byte never shifts into a signed int's sign bit.
  return std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
         std::uint32_t{data[3]} << 24;
}

bool SameText(std::string_view a, std::string_view b) {
  // Lengths are compared first because CRYPTO_memcmp reads the same count from both; unequal
  // lengths return at once.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace table
