// Whom the table believes and whom it answers: the client's address behind trusted proxies, and
// the headers that let a page of another origin read and send.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "table/cross_origin.h"
#include "table/options.h"
#include "table/trusted_proxies.h"

namespace table_test {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The three entries trust one address, one IPv4 network and one IPv6 network; each case then gives
// the connecting peer, its X-Forwarded-For headers and the address that must count as the client.
TEST(TrustedProxies, TheRightmostUntrustedHopIsTheClientOnlyThroughATrustedProxy) {
  table::TrustedProxies proxies;
  for (const char* proxy : {"127.0.0.1", "10.1.0.0/16", "fd00::/8"}) {
    ASSERT_TRUE(proxies.Add(proxy)) << proxy;
  }
  struct Case {
    const char* name;
    std::string peer;
    std::vector<std::string> forwarded_for;
    std::string client;
  };
  const Case cases[] = {
      {"a client's own header is never read", "192.0.2.7", {"198.51.100.1"}, "192.0.2.7"},
      {"a proxy's last hop", "127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
      {"what the client claimed before it is not read",
       "127.0.0.1",
       {"203.0.113.9, 198.51.100.1"},
       "198.51.100.1"},
      {"trusted hops are passed over", "127.0.0.1", {"198.51.100.1,10.1.2.3"}, "198.51.100.1"},
      {"headers in their order", "127.0.0.1", {"203.0.113.9", "198.51.100.1"}, "198.51.100.1"},
      {"a network of IPv6 proxies", "fd12::1", {"2001:db8::5, fd00::2"}, "2001:db8::5"},
      {"an IPv4 peer named as IPv6", "::ffff:127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
      {"outside the proxies' network", "10.2.0.1", {"198.51.100.1"}, "10.2.0.1"},
      {"no header through a proxy", "127.0.0.1", {}, "127.0.0.1"},
      {"a chain all of proxies", "127.0.0.1", {"10.1.0.9, 127.0.0.1"}, "10.1.0.9"},
      {"no address ends the chain at its writer",
       "127.0.0.1",
       {"198.51.100.1, unknown, 10.1.0.9"},
       "10.1.0.9"},
      {"an empty header", "127.0.0.1", {""}, "127.0.0.1"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(proxies.ClientOf(test.peer, test.forwarded_for), test.client) << test.name;
  }
  // Even loopback has to be named: with an empty list the peer itself is the answer, whatever the
  // header says.
  EXPECT_EQ(table::TrustedProxies().ClientOf("127.0.0.1", {"198.51.100.1"}), "127.0.0.1")
      << "no proxy trusted: no header read";
}

TEST(TrustedProxies, OnlyAddressesAndNetworksAreTaken) {
  // A plain address and a network are both accepted, and a prefix may run from 0 to the full
  // width, as /0 and /32 show.
  for (const char* text : {"10.0.0.0/8", "0.0.0.0/0", "::1", "2001:db8::/32", "192.0.2.1/32"}) {
    EXPECT_TRUE(table::TrustedProxies().Add(text)) << text;
  }
  // The refused prefixes lie just outside the range, 33 for IPv4's 32 bits and 129 for IPv6's 128,
  // or are missing, negative or no number. Host names are refused too.
  for (const char* text : {"", "localhost", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/x",
                           "10.0.0.256", "10.0.0.1/-1"}) {
    EXPECT_FALSE(table::TrustedProxies().Add(text)) << text;
  }
}

TEST(CrossOrigin, OnlyAnOriginAsABrowserSendsItIsTaken) {
  // Fault gives nullopt for an origin it accepts. Letter case does not matter, an IPv6 host stands
  // in brackets, and a lone star is accepted as well.
  for (const char* origin : {"https://game.example.org", "http://127.0.0.1:8000",
                             "http://[::1]:8000", "HTTPS://Game.Example.org", "*"}) {
    EXPECT_EQ(table::CrossOrigin::Fault(origin), std::nullopt) << origin;
  }
  // An origin is a scheme, a host and perhaps a port, so even a closing slash makes it something
  // else. "null" is what browsers send for a page with no origin of its own, and it cannot be
  // allowed by name.
  for (const char* origin :
       {"game.example.org", "https://game.example.org/", "https://game.example.org/play",
        "ftp://game.example.org", "https://", "http://host:", "http://host:80x", "http://[::1",
        "http://[::1]x", "http://a b", "null"}) {
    EXPECT_NE(table::CrossOrigin::Fault(origin), std::nullopt) << origin;
  }
}

TEST(CrossOrigin, AnAnswerUnderApiNamesAnAllowedPageAndLetsItReadRetryAfter) {
  const table::CrossOrigin origins({"https://game.example.org", "http://127.0.0.1:8000"});
  // The headers are compared as a vector, so their order counts too: Vary comes first and the
  // allowed origin second, which is why the checks below look at index 1.
  const Headers allowed = {{"Vary", "Origin"},
                           {"Access-Control-Allow-Origin", "http://127.0.0.1:8000"},
                           {"Access-Control-Expose-Headers", "Retry-After"}};
  EXPECT_EQ(origins.Headers("/api/table", "http://127.0.0.1:8000"), allowed);
  EXPECT_EQ(origins.Headers("/api/records", "https://GAME.example.org")[1].second,
            "https://GAME.example.org")
      << "a host's case is no other origin";
  // The port is part of an origin, so 8001 is not the allowed 8000. Vary is sent even then, and
  // with no Origin at all, so that a cache does not give this answer to an allowed page.
  EXPECT_EQ(origins.Headers("/api/seed", "http://127.0.0.1:8001"), (Headers{{"Vary", "Origin"}}));
  EXPECT_EQ(origins.Headers("/api/seed", ""), (Headers{{"Vary", "Origin"}}));
  EXPECT_EQ(origins.Headers("/metrics", "http://127.0.0.1:8000"), Headers{})
      << "only the interface is open";
  EXPECT_EQ(table::CrossOrigin().Headers("/api/table", "http://127.0.0.1:8000"), Headers{})
      << "none named: the table's own origin only";
  // With the star, the asking page's own origin is sent back rather than the star itself.
  EXPECT_EQ(table::CrossOrigin({"*"}).Headers("/api/table", "https://any.example")[1].second,
            "https://any.example");
}

TEST(CrossOrigin, APreflightIsAnsweredForTheMethodsThePageUses) {
  const table::CrossOrigin origins({"http://127.0.0.1:8000"});
  const std::string page = "http://127.0.0.1:8000";
  struct Case {
    const char* path;
    std::string origin;
    const char* method;
    int status;  // 0: no preflight
  };
  // POST is allowed on /api/records alone among these paths, and GET or HEAD on the ones that are
  // read. A wrong method, a wrong origin or a path outside /api/ gives 403; a request that lacks
  // the origin or the method is no preflight at all.
  const Case cases[] = {
      {"/api/records", page, "POST", 204},
      {"/api/table", page, "GET", 204},
      {"/api/records/ab", page, "GET", 204},
      {"/api/seed", page, "HEAD", 204},
      {"/api/records", page, "PUT", 403},
      {"/api/table", page, "POST", 403},
      {"/api/records", "http://127.0.0.1:9", "POST", 403},
      {"/metrics", page, "GET", 403},
      {"/api/records", "", "POST", 0},
      {"/api/records", page, "", 0},
  };
  for (const Case& test : cases) {
    const auto answer = origins.Preflight(test.path, test.origin, test.method);
    const std::string name = std::string(test.path) + " " + test.origin + " " + test.method;
    if (test.status == 0) {
      EXPECT_EQ(answer, std::nullopt) << name;
      continue;
    }
    // This must be an ASSERT, since the next line reads through the optional.
    ASSERT_NE(answer, std::nullopt) << name;
    EXPECT_EQ(answer->status, test.status) << name;
  }
  // Only the method that the path takes is named, not a list for the whole interface. The page may
  // keep the answer for 7200 seconds, two hours.
  const auto post = origins.Preflight("/api/records", page, "POST");
  EXPECT_EQ(post->headers, (Headers{{"Access-Control-Allow-Methods", "POST"},
                                    {"Access-Control-Allow-Headers", "Content-Type"},
                                    {"Access-Control-Max-Age", "7200"}}));
  EXPECT_TRUE(post->body.empty());
  EXPECT_TRUE(post->content_type.empty());
}

TEST(Options, OriginsAndProxiesAreCheckedAtTheStart) {
  const auto parsed =
      table::ParseOptions({"--allow-origin", "http://127.0.0.1:8000", "--trusted-proxy",
                           "127.0.0.1", "--trusted-proxy", "fd00::/8"});
  ASSERT_TRUE(std::holds_alternative<table::Options>(parsed));
  const auto& front = std::get<table::Options>(parsed).front;
  // Three headers mean that the origin was allowed: Vary, the allowed origin and the exposed
  // Retry-After. A refused one would get Vary alone.
  EXPECT_EQ(front.origins.Headers("/api/table", "http://127.0.0.1:8000").size(), 3u);
  EXPECT_EQ(front.proxies.ClientOf("fd00::1", {"192.0.2.1"}), "192.0.2.1");
  // Each wrong command line starts with its option, a bad value in two cases and a missing one in
  // the third. The refusal comes as a string in place of the Options, and it must name that option
  // so that an operator knows which one to correct.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--allow-origin", "http://127.0.0.1:8000/"},
        {"--trusted-proxy", "proxy.example.org"},
        {"--allow-origin"}}) {
    const auto refused = table::ParseOptions(wrong);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << wrong[0];
    EXPECT_NE(std::get<std::string>(refused).find(wrong[0]), std::string::npos)
        << std::get<std::string>(refused);
  }
}

}  // namespace
}  // namespace table_test
