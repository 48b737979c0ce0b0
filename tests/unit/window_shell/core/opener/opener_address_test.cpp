// What a page's address becomes before a system handler sees it.
#include <gtest/gtest.h>

#include <string>

#include "window_shell/core/opener/opener_address.hpp"

namespace {

using kind = zs::opener_address_refusal::kind;

// Each row pairs raw text with the exact string read_opener_address must return: web addresses
// come back with case lowered, default port and dot segments dropped, spaces and non-ASCII bytes
// percent-encoded and international hosts in ASCII form, while mailto and tel text comes back byte
// for byte.
TEST(opener_address, is_read_by_the_url_standard_and_handed_on_serialised) {
  struct row {
    std::string text;
    std::string serialised;
  };
  const row rows[] = {
      {"https://www.zolvi.example", "https://www.zolvi.example/"},
      {"HTTPS://WWW.Zolvi.Example/a b/帮助?q=1 2#top",
       "https://www.zolvi.example/a%20b/%E5%B8%AE%E5%8A%A9?q=1%202#top"},
      {"http://www.zolvi.example:80/./x/../y", "http://www.zolvi.example/y"},
      {"https://例え.テスト/", "https://xn--r8jz45g.xn--zckzah/"},
      {"mailto:someone@zolvi.example?subject=hi&body=a%20b", "mailto:someone@zolvi.example?subject=hi&body=a%20b"},
      {"mailto:a@b?cc=c@d&attached=no", "mailto:a@b?cc=c@d&attached=no"},
      {"tel:+86 10 1234", "tel:+86 10 1234"},
      // The white space the standard strips at the ends is no control character.
      {" https://www.zolvi.example/ ", "https://www.zolvi.example/"},
  };
  for (const auto& r : rows) {
    auto read = zs::read_opener_address(r.text);
    // ASSERT ends the test at the first failing row, so value() is read only from a result that
    // reported ok; the message prints the refusal text.
    ASSERT_TRUE(read.ok()) << r.text << ": " << read.failure().text;
    EXPECT_EQ(read.value(), r.serialised) << r.text;
  }
}

// Three groups of refusal: any control character, including an embedded NUL (the string is built
// with an explicit length so it is not cut there), DEL and a two-byte C1 character; text that is
// no absolute address; and mailto queries naming an attachment field in any case, percent-encoded,
// padded with encoded spaces, or with no value.
TEST(opener_address, control_characters_non_addresses_and_mail_attachments_are_refused) {
  struct row {
    std::string text;
    kind why;
  };
  const row rows[] = {
      {"https://www.zolvi.example/a\nb", kind::control_character},
      {"https://www.zolvi.example/a\rb", kind::control_character},
      {"https://www.zolvi.example/\ta", kind::control_character},
      {std::string("https://www.zolvi.example/a\0--b", 32), kind::control_character},
      {"https://www.zolvi.example/a\x1b[2J", kind::control_character},
      {"https://www.zolvi.example/a\x7f", kind::control_character},
      {"https://www.zolvi.example/a\xc2\x85", kind::control_character},  // U+0085, a C1 line break
      {"tel:1\x0b", kind::control_character},
      {"", kind::not_an_address},
      {"www.zolvi.example", kind::not_an_address},
      {"/usr/bin/env", kind::not_an_address},
      {"https://[::1", kind::not_an_address},
      {"mailto:a@b?attach=/etc/passwd", kind::attachment},
      {"mailto:a@b?subject=x&attachment=%2Fhome%2Fu%2F.ssh%2Fid_rsa", kind::attachment},
      {"mailto:a@b?ATTACH=/etc/passwd", kind::attachment},
      {"MAILTO:a@b?Attachment=file:///etc/passwd", kind::attachment},
      {"mailto:a@b?%61ttach=/etc/passwd", kind::attachment},
      {"mailto:a@b?body=x&%20attach%20=/etc/passwd", kind::attachment},
      {"mailto:?to=a@b&attach", kind::attachment},
  };
  for (const auto& r : rows) {
    auto read = zs::read_opener_address(r.text);
    // On an unexpected success the message prints the value produced, and ASSERT keeps failure()
    // from being read on it.
    ASSERT_FALSE(read.ok()) << r.text << " gave " << read.value();
    EXPECT_EQ(read.failure().why, r.why) << r.text << ": " << read.failure().text;
  }
}

}  // namespace
