// Whom the Windows HTTP clients connect to for an address: the card itself, or the proxy the
// environment names, on the port the proxy's own address gives (1080 when it gives none, whatever
// port the card's address names).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/windows/HttpRequestLines.h"
#include "support/ScopedEnvironment.h"

namespace zab::test {
namespace {

TEST(HttpRoute, TheProxysOwnAddressGivesThePeer) {
  struct Case {
    const char* address;
    std::optional<std::string> proxy;
    const char* host;
    const char* port;
    bool viaProxy;
  };
  const Case cases[] = {
      {"http://card:8080/upload.cgi", std::nullopt, "card", "8080", false},
      {"http://card/upload.cgi", "http://relay:3128", "relay", "3128", true},
      {"http://card/upload.cgi", "relay", "relay", "1080", true},
      {"http://card:8080/upload.cgi", "relay", "relay", "1080", true},
  };
  ScopedEnv noProxy("no_proxy", std::nullopt);
  ScopedEnv noProxyUpper("NO_PROXY", std::nullopt);
  for (const Case& c : cases) {
    ScopedEnv httpProxy("http_proxy", c.proxy);
    Route route;
    std::string error;
    ASSERT_TRUE(RouteFor(c.address, route, error)) << c.address << ": " << error;
    EXPECT_EQ(route.peer.host, c.host) << c.address;
    EXPECT_EQ(route.peer.port, c.port) << c.address << " via " << c.proxy.value_or("-");
    EXPECT_EQ(route.viaProxy, c.viaProxy) << c.address;
    EXPECT_EQ(route.url.host, "card");
  }
}

}  // namespace
}  // namespace zab::test
