// The front-end files compiled into the program, each one brotli stream, with
// the script hashes the served pages must allow.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "window_shell/core/assets/asset_provider.hpp"

namespace zolvi {

using zs::asset_bytes;
using zs::asset_provider;
using zs::csp_hash;
using zs::csp_hash_kind;

struct embedded_asset {
  std::string_view path;
  std::span<const std::uint8_t> data;  // one complete brotli stream
};

struct page_hash_list {
  std::string_view page;
  std::span<const csp_hash> hashes;
};

// Static data only; both lists are sorted by key in byte order, which is what
// the exact-match lookup relies on.
struct asset_table_data {
  std::span<const embedded_asset> entries;
  std::span<const csp_hash> global_csp_hashes;
  std::span<const page_hash_list> page_csp_hashes;
};

class asset_table final : public asset_provider {
 public:
  explicit asset_table(const asset_table_data& data) : data_(data) {}

  void prepare_assets(const zs::app_handle& app) override;
  std::optional<asset_bytes> get_asset(std::string_view key) const override;
  std::vector<zs::stored_asset> list_assets() const override;
  std::vector<csp_hash> csp_hashes_for_page(std::string_view key) const override;

 private:
  asset_table_data data_;
};

// The table generated from the front end's build output.
const asset_table_data& embedded_asset_data();
std::unique_ptr<asset_provider> new_embedded_asset_table();

// Decodes one complete brotli stream; nothing when it is not one.
std::optional<asset_bytes> decode_brotli_stream(std::span<const std::uint8_t> stream);

}  // namespace zolvi
