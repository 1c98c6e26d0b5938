/*
 * Makes one blocking HTTP request per call through libcurl, with a new handle each time, so no
 * connection or setting carries over. Get and Post start the library, make an Easy and leave the
 * shared options and the transfer to Perform. Collect fills the reply's body while the transfer
 * runs, and the status and waiting time are read after it. An HTTP error status still comes back
 * as a Reply; NotReached means that the transfer itself failed.
 */
#include "world/table_connection.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace world {
namespace {

// The answers of a table are short: a seed, a verdict, the table; nothing larger is taken in.
constexpr std::size_t kMostReplyBytes = 4 << 20;
constexpr long kConnectSeconds = 3;

// curl_global_init has to come before any other use of the library and is not thread-safe in every
// build, so call_once guards it and each public function calls this first.
void StartLibraryOnce() {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns the handle and the header list together. libcurl does not copy the list, so it has to live
// until the transfer is over; copying is deleted because two owners would free both twice.
struct Easy {
  Easy() : handle(curl_easy_init()) {}
  ~Easy() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
  }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  CURL* handle;
  curl_slist* headers = nullptr;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* reply) {
  std::string& body = static_cast<Reply*>(reply)->body;
  const std::size_t bytes = size * count;
  // Returning fewer bytes than were offered makes libcurl abort the transfer, so a body over the
  // limit ends as NotReached and not as a shortened Reply.
  if (body.size() + bytes > kMostReplyBytes) return 0;
  body.append(data, bytes);
  return bytes;
}

// Drops every final slash, so an address ending in "//" still joins "/api/seed" with a single one.
std::string Url(std::string_view address, std::string_view path) {
  while (address.ends_with('/')) address.remove_suffix(1);
  return std::string(address) + std::string(path);
}

Result Perform(Easy& easy, std::string_view address, std::string_view path, long seconds) {
  CURL* handle = easy.handle;
  if (handle == nullptr) return NotReached{"no connection could be made"};
  const std::string url = Url(address, path);
  Reply reply;
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  // Other schemes that libcurl knows, such as file, are refused even if the address names one.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  // This limit covers the whole transfer, connecting included.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, seconds);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "quintar/" QUINTAR_VERSION);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
  // Appends to the list that Post may have begun, so its Content-Type is kept.
  easy.headers = curl_slist_append(easy.headers, "Accept: application/json");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, easy.headers);
  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) return NotReached{*error != '\0' ? error : curl_easy_strerror(code)};
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_off_t retry_after = 0;
  // libcurl gives 0 when there was no Retry-After header, so only a positive value is passed on.
  if (curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK &&
      retry_after > 0) {
    reply.retry_after = static_cast<long>(retry_after);
  }
  return reply;
}

}  // namespace

Result Get(std::string_view address, std::string_view path, long seconds) {
  StartLibraryOnce();
  Easy easy;
  return Perform(easy, address, path, seconds);
}

Result Post(std::string_view address, std::string_view path, std::string_view body, long seconds) {
  StartLibraryOnce();
  Easy easy;
  if (easy.handle != nullptr) {
    curl_easy_setopt(easy.handle, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so `body` must outlive Perform. The explicit
    // size below is needed because a string_view need not end in NUL.
    curl_easy_setopt(easy.handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy.handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(body.size()));
    easy.headers = curl_slist_append(easy.headers, "Content-Type: text/plain; charset=us-ascii");
  }
  return Perform(easy, address, path, seconds);
}

std::string QueryValue(std::string_view text) {
  StartLibraryOnce();
  // The escaped text is allocated by libcurl and must go back through curl_free. "A B&C" becomes
  // "A%20B%26C"; a failed call gives an empty string.
  const std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
  return escaped ? std::string(escaped.get()) : std::string();
}

}  // namespace world
