// What the conformance data does not pin down: the failure reasons that
// callers show to users, and the record's fields as the context reads them.
#include <gtest/gtest.h>

#include "window_shell/core/url/url.hpp"

namespace {

TEST(parse_url, failure_carries_the_validation_reason) {
  struct row {
    const char* input;
    const char* reason;
  } rows[] = {
      {"", "missing-scheme-non-relative-URL"},
      {"index.html", "missing-scheme-non-relative-URL"},
      {"http://", "host-missing"},
      {"http://user@/", "host-missing"},
      {"http://[::1/", "IPv6-unclosed"},
      {"http://[1:2:3]/", "IPv6-too-few-pieces"},
      {"http://[1::2::3]/", "IPv6-multiple-compression"},
      {"http://[::1.2.3.256]/", "IPv4-in-IPv6-out-of-range-part"},
      {"http://1.2.3.4.5/", "IPv4-too-many-parts"},
      {"http://256.1.1.1/", "IPv4-out-of-range-part"},
      {"http://1.2.3.09/", "IPv4-non-numeric-part"},  // 9 is no octal digit
      {"http://a<b/", "domain-invalid-code-point"},
      {"http://\xE2\x80\xAE/", "domain-to-ASCII"},
      {"http://h:65536/", "port-out-of-range"},
      {"http://h:8o/", "port-invalid"},
      {"sc://a b/", "host-invalid-code-point"},
  };
  for (const auto& r : rows) {
    auto got = zs::parse_url(r.input);
    ASSERT_FALSE(got.ok()) << r.input << " parsed as " << got->href();
    EXPECT_EQ(got.failure().text, r.reason) << r.input;
  }
}

TEST(parse_url, record_fields) {
  auto u = zs::parse_url("HTTP://User:Pw@[0:0::1]:8080/a/./b/../c?q=1#frag");
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u->scheme, "http");
  EXPECT_EQ(u->host_type, zs::host_kind::ipv6);
  EXPECT_EQ(u->host, "[::1]");
  EXPECT_EQ(u->port, 8080);
  EXPECT_EQ(u->path, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(u->href(true), "http://User:Pw@[::1]:8080/a/c?q=1");
  EXPECT_EQ(u->origin(), "http://[::1]:8080");

  // The default port is never kept, so origin and href omit it.
  auto d = zs::parse_url("https://h:443/");
  ASSERT_TRUE(d.ok());
  EXPECT_FALSE(d->port.has_value());

  // A drive path is an absolute URL with a one-letter scheme.
  auto drive = zs::parse_url("C:/Users/x");
  ASSERT_TRUE(drive.ok());
  EXPECT_EQ(drive->scheme, "c");
  EXPECT_EQ(drive->pathname(), "/Users/x");
}

TEST(parse_url, origins) {
  struct row {
    const char* input;
    const char* origin;
  } rows[] = {
      {"blob:https://a.example:8443/id", "https://a.example:8443"},
      {"blob:ftp://a.example/id", "null"},
      {"file:///tmp/x", "null"},
      {"zolvi://localhost/index.html", "null"},
      {"ws://h:80/", "ws://h"},
  };
  for (const auto& r : rows) {
    auto u = zs::parse_url(r.input);
    ASSERT_TRUE(u.ok()) << r.input;
    EXPECT_EQ(u->origin(), r.origin) << r.input;
  }
}

TEST(parse_url, relative_to_a_base) {
  auto base = zs::parse_url("zolvi://localhost/");
  ASSERT_TRUE(base.ok());
  auto u = zs::parse_url("?time=12", &*base);
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u->href(), "zolvi://localhost/?time=12");
  // A base that does not parse is a failure of its own.
  auto bad = zs::parse_url("a", std::string_view("not a url"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.failure().text, "missing-scheme-non-relative-URL");
}

}  // namespace
