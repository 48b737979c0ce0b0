// The table's operations over small hand-made tables, where a stream can be
// cut or damaged on purpose.
#include <gtest/gtest.h>

#include "context/assets/asset_table.hpp"
#include "tests/support/text_of.hpp"
#include "tools/assets/brotli_stream.hpp"

namespace {

using namespace std::string_literals;

std::vector<std::uint8_t> compressed(std::string_view text) {
  return zolvi::assets_gen::compress(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 5)
      .value();
}

using test_support::text_of;

// A large file so the decoder goes round its staging buffers many times.
std::string large_text() {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i * 7919 % 100003) + "\n";
  return text;
}

struct fixture_table {
  std::vector<std::uint8_t> good = compressed("<html>fixture</html>");
  std::vector<std::uint8_t> big = compressed(large_text());
  std::vector<std::uint8_t> truncated = [this] {
    auto b = big;
    b.resize(b.size() / 2);
    return b;
  }();
  std::vector<std::uint8_t> damaged = [this] {
    auto b = big;
    for (std::size_t i = 10; i < b.size(); i += 97) b[i] ^= 0x5A;
    return b;
  }();
  std::vector<std::uint8_t> trailing = [this] {
    auto b = good;
    b.push_back(0x00);
    b.push_back(0x42);
    return b;
  }();
  std::vector<std::uint8_t> empty_file = compressed("");
  std::vector<std::uint8_t> no_bytes;

  std::vector<zolvi::embedded_asset> entries = {
      {"/big.txt", big},           {"/damaged.txt", damaged},    {"/empty.txt", empty_file},    {"/index.html", good},
      {"/no-bytes.txt", no_bytes}, {"/trailing.html", trailing}, {"/truncated.txt", truncated},
  };
  std::vector<zs::csp_hash> global = {{zs::csp_hash_kind::script, "'sha256-A'"},
                                      {zs::csp_hash_kind::script, "'sha256-B'"}};
  std::vector<zs::csp_hash> index_hashes = {{zs::csp_hash_kind::script, "'sha256-C'"}};
  std::vector<zolvi::page_hash_list> pages = {{"/index.html", index_hashes}, {"/other.html", {}}};
  zolvi::asset_table table{zolvi::asset_table_data{entries, global, pages}};
};

TEST(asset_table, decodes_whole_files_on_every_call) {
  fixture_table f;
  EXPECT_EQ(text_of(f.table.get_asset("/index.html").value()), "<html>fixture</html>");
  auto first = f.table.get_asset("/big.txt");
  auto second = f.table.get_asset("/big.txt");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(text_of(*first), large_text());
  EXPECT_NE(first->data(), second->data());  // each caller owns a fresh buffer
  EXPECT_EQ(f.table.get_asset("/empty.txt"), zs::asset_bytes{});
}

TEST(asset_table, a_stream_that_does_not_decode_answers_nothing) {
  fixture_table f;
  for (const char* key : {"/truncated.txt", "/damaged.txt", "/trailing.html", "/no-bytes.txt"})
    EXPECT_EQ(f.table.get_asset(key), std::nullopt) << key;
  EXPECT_EQ(zolvi::decode_brotli_stream({}), std::nullopt);
}

TEST(asset_table, lookup_is_exact) {
  fixture_table f;
  for (const char* key : {"/index.htm", "/index.html\0"s.c_str(), "/Index.html", "index.html", "/big.txt/", "/", ""})
    EXPECT_EQ(f.table.get_asset(key), std::nullopt) << key;
  EXPECT_EQ(f.table.get_asset(std::string_view("/index.html\0", 12)), std::nullopt);
}

TEST(asset_table, page_hashes_follow_the_global_ones) {
  fixture_table f;
  auto values = [](const std::vector<zs::csp_hash>& hashes) {
    std::vector<std::string_view> v;
    for (const auto& h : hashes) v.push_back(h.value);
    return v;
  };
  using list = std::vector<std::string_view>;
  EXPECT_EQ(values(f.table.csp_hashes_for_page("/index.html")), (list{"'sha256-A'", "'sha256-B'", "'sha256-C'"}));
  EXPECT_EQ(values(f.table.csp_hashes_for_page("/other.html")), (list{"'sha256-A'", "'sha256-B'"}));
  EXPECT_EQ(values(f.table.csp_hashes_for_page("/none.html")), (list{"'sha256-A'", "'sha256-B'"}));
}

TEST(asset_table, lists_every_entry_with_its_stored_bytes) {
  fixture_table f;
  auto listed = f.table.list_assets();
  ASSERT_EQ(listed.size(), f.entries.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].path, f.entries[i].path);
    EXPECT_EQ(listed[i].data.data(), f.entries[i].data.data());
    EXPECT_EQ(listed[i].data.size(), f.entries[i].data.size());
  }
}

}  // namespace
