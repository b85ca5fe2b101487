/*
 * Checks how host text becomes an endpoint and how an endpoint becomes text again. The first test
 * parses each row of a table for one address family and formats what comes out, so a row covers
 * both directions or a refusal. The second goes through the resolver, where a service gives the
 * port.
 */
#include "platform/endpoint.h"

#include <gtest/gtest.h>

namespace {

using platform::AddressFamily;

TEST(Endpoint, ReadsAndWritesNumericHosts)
{
    struct Case {
        std::string_view text;
        AddressFamily family;
        // Empty where the text must be refused for that family. Otherwise it is the normal form
        // that formatHost gives back: 127.1 is shown as 127.0.0.1.
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {"127.0.0.1", AddressFamily::ipv4, "127.0.0.1"},
        {"127.1", AddressFamily::ipv4, "127.0.0.1"},
        {"10.1.2.3", AddressFamily::ipv4, "10.1.2.3"},
        {"::1", AddressFamily::ipv6, "::1"},
        {"FE80:0:0:0:0:0:0:1", AddressFamily::ipv6, "fe80::1"},
        {"::ffff:1.2.3.4", AddressFamily::ipv6, "::ffff:1.2.3.4"},
        {"255.255.255.255", AddressFamily::ipv4, std::nullopt},
        {"1.2.3.256", AddressFamily::ipv4, std::nullopt},
        {"::1", AddressFamily::ipv4, std::nullopt},
        {"127.0.0.1", AddressFamily::ipv6, std::nullopt},
        {"localhost", AddressFamily::ipv4, std::nullopt},
        {"", AddressFamily::ipv6, std::nullopt},
        {std::string_view("1.2.3.4\0"
                          "5",
                          9),
         AddressFamily::ipv4, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto endpoint = platform::parseHost(c.text, c.family);
        ASSERT_EQ(endpoint.has_value(), c.shown.has_value()) << c.text;
        if (!endpoint)
            continue;
        EXPECT_EQ(endpoint->family, c.family);
        EXPECT_EQ(endpoint->port, 0);
        EXPECT_EQ(platform::formatHost(*endpoint), c.shown);
    }
    // An IPv4 host takes the first four of the 16 bytes. Comparing the whole array also checks
    // that the other twelve stay zero.
    EXPECT_EQ(platform::parseHost("10.1.2.3", AddressFamily::ipv4)->host,
              (std::array<uint8_t, 16>{10, 1, 2, 3}));
}

TEST(Endpoint, ResolvesEachAddressOnceWithTheService)
{
    const auto found = platform::resolve("localhost", "80");
    ASSERT_FALSE(found.empty());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].port, 80);
        // With j below i, no entry is compared with itself.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(found[i], found[j]);
    }
    const auto numeric = platform::resolve("::1", "");
    ASSERT_EQ(numeric.size(), 1u);
    EXPECT_EQ(numeric[0].family, AddressFamily::ipv6);
    EXPECT_EQ(numeric[0].host[15], 1);
    // The top-level name .invalid is reserved, so no name server can make this succeed.
    EXPECT_TRUE(platform::resolve("no.such.host.invalid", "80").empty());
}

} // namespace
