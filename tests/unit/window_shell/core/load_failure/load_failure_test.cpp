/*
 * Checks how a failed page load is described and shown. load_failure_cause names the cause of each
 * kind together with the host and port. load_failure_headline gives the title. load_failure_page
 * wraps both in a zh-CN HTML page and adds a detail line only when the engine gave text. The page
 * runs nothing: it has no scripts, event handlers or forms, its policy allows only inline style,
 * and its single link asks for the escaped, parsed address again. Text from outside is escaped,
 * shortened and made valid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "window_shell/core/load_failure/load_failure.hpp"

namespace {

using zs::load_failure;
using zs::load_failure_kind;

// The search resumes one byte after each hit, so overlapping occurrences are counted too.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(load_failure, each_kind_names_the_host_and_its_cause_in_the_product_language) {
  struct row {
    load_failure_kind kind;
    const char* says;
  };
  const row rows[] = {
      {load_failure_kind::name_not_resolved, "域名解析失败"},
      {load_failure_kind::connection_refused, "拒绝了连接"},
      {load_failure_kind::no_route, "没有通往该主机的路由"},
      {load_failure_kind::timed_out, "超时"},
      {load_failure_kind::proxy, "代理服务器"},
      {load_failure_kind::gateway, "代理服务器或网关无法连接到"},
      {load_failure_kind::connection_lost, "意外中断"},
      {load_failure_kind::tls_certificate, "安全证书不受信任"},
      {load_failure_kind::tls, "安全连接失败"},
      {load_failure_kind::http_status, "返回了错误"},
      {load_failure_kind::network, "网络错误"},
  };
  for (const row& r : rows) {
    // The host and its non-default port must both appear in the cause, and the page must contain
    // the cause and headline unchanged.
    load_failure failure{"https://chat.zolvi.example:8443/chat/?time=1", r.kind, {}, {}, "engine text"};
    const std::string cause = zs::load_failure_cause(failure);
    EXPECT_NE(cause.find(r.says), std::string::npos) << cause;
    EXPECT_NE(cause.find("chat.zolvi.example:8443"), std::string::npos) << cause;
    const std::string page = zs::load_failure_page(failure);
    EXPECT_NE(page.find(cause), std::string::npos);
    EXPECT_NE(page.find(zs::load_failure_headline(failure)), std::string::npos);
    EXPECT_NE(page.find("lang=\"zh-CN\""), std::string::npos);
    EXPECT_NE(page.find("详细信息：engine text"), std::string::npos);
  }
}

TEST(load_failure, the_page_runs_nothing_and_its_only_way_out_is_the_retry_link_to_the_same_address) {
  load_failure failure{
      "https://chat.zolvi.example/chat/?time=1&a=b", load_failure_kind::connection_refused, {}, {}, ""};
  const std::string page = zs::load_failure_page(failure);
  EXPECT_EQ(count(page, "<script"), 0u);
  // No space followed by "on" may appear anywhere in the page, text included, so no attribute such
  // as onclick can slip in.
  EXPECT_EQ(count(page, " on"), 0u) << "no event handler attributes";
  EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""), std::string::npos);
  EXPECT_EQ(count(page, "href="), 1u);
  // The & of the query is written as &amp; inside the href.
  EXPECT_NE(page.find("<a class=\"retry\" href=\"https://chat.zolvi.example/chat/?time=1&amp;a=b\">重试</a>"),
            std::string::npos)
      << page;
  EXPECT_EQ(count(page, "<form"), 0u);
  EXPECT_EQ(page.find("详细信息"), std::string::npos) << "no detail line without the engine's text";
}

TEST(load_failure, texts_from_outside_are_escaped_and_bounded) {
  load_failure failure{"https://chat.zolvi.example/\"><script>alert(1)</script>",
                       load_failure_kind::network,
                       {},
                       {},
                       "<img src=x onerror=alert(1)>" + std::string(100'000, 'x')};
  const std::string page = zs::load_failure_page(failure);
  EXPECT_EQ(count(page, "<script"), 0u) << page.substr(0, 2000);
  EXPECT_EQ(count(page, "<img"), 0u);
  // The parser's form of the address is what the link holds.
  EXPECT_NE(page.find("href=\"https://chat.zolvi.example/%22%3E%3Cscript%3Ealert(1)%3C/script%3E\""), std::string::npos)
      << page.substr(0, 3000);
  EXPECT_LT(page.size(), 10'000u);
  // Bytes that are not UTF-8 reach the page as U+FFFD.
  load_failure bytes{"https://chat.zolvi.example/",
                     load_failure_kind::network,
                     {},
                     {},
                     "a\xff\xfe"
                     "b"};
  // Each of the two bad bytes becomes its own U+FFFD, three bytes each, between "a" and "b".
  EXPECT_NE(zs::load_failure_page(bytes).find("a\xef\xbf\xbd\xef\xbf\xbd"
                                              "b"),
            std::string::npos);
}

TEST(load_failure, a_certificate_that_is_not_trusted_says_why_and_offers_no_way_past_it) {
  load_failure failure{"https://untrusted.zolvi.example/", load_failure_kind::tls_certificate, {}, {}, ""};
  // Both flags appear in the cause, in the order tested here, together with the statement that the
  // error cannot be passed.
  failure.certificate.unknown_authority = true;
  failure.certificate.expired = true;
  const std::string cause = zs::load_failure_cause(failure);
  EXPECT_NE(cause.find("颁发此证书的机构不受信任；证书已过期"), std::string::npos) << cause;
  EXPECT_NE(cause.find("无法忽略此错误继续访问"), std::string::npos);
  EXPECT_EQ(zs::load_failure_headline(failure), "无法安全地连接到 untrusted.zolvi.example");
  const std::string page = zs::load_failure_page(failure);
  // The one link asks for the same address again, through the same check.
  EXPECT_EQ(count(page, "href="), 1u);
  EXPECT_NE(page.find("href=\"https://untrusted.zolvi.example/\""), std::string::npos);
}

TEST(load_failure, a_status_is_named_and_an_address_without_a_host_stands_for_itself) {
  // The third field holds an HTTP status, which the gateway cause shows in brackets.
  load_failure gateway{"https://chat.zolvi.example/", load_failure_kind::gateway, 502, {}, ""};
  EXPECT_NE(zs::load_failure_cause(gateway).find("（HTTP 502）"), std::string::npos);
  // An IPv6 host keeps its brackets and port, and text that does not parse is returned as it was
  // given.
  EXPECT_EQ(zs::load_failure_host("http://[::1]:8080/x"), "[::1]:8080");
  EXPECT_EQ(zs::load_failure_host("not an address"), "not an address");
  // An address that does not parse gets no link.
  load_failure odd{"not an address", load_failure_kind::network, {}, {}, ""};
  EXPECT_EQ(count(zs::load_failure_page(odd), "href="), 0u);
}

}  // namespace
