// What the asset protocol needs of a store of embedded front-end files. The
// launcher's compiled-in table implements it; tests hand in tables of their own.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zs {

class app_handle;

enum class csp_hash_kind { script, style };

// A source expression ready for a policy, quotes included ("'sha256-...'").
struct csp_hash {
  csp_hash_kind kind;
  std::string_view value;
};

// One file as stored: its key and its compressed bytes, both static data.
struct stored_asset {
  std::string_view path;
  std::span<const std::uint8_t> data;
};

using asset_bytes = std::vector<std::uint8_t>;

class asset_provider {
 public:
  virtual ~asset_provider() = default;

  // Called once while the application is set up, after the start-up windows
  // exist and before the application's own set-up hook.
  virtual void prepare_assets(const app_handle& app) = 0;

  // The decoded file stored under exactly this key, or nothing when there is
  // no such key or its data do not decode. The buffer belongs to the caller.
  virtual std::optional<asset_bytes> get_asset(std::string_view key) const = 0;

  // Every stored file once, still compressed.
  virtual std::vector<stored_asset> list_assets() const = 0;

  // The hashes every page must allow, then those of this page.
  virtual std::vector<csp_hash> csp_hashes_for_page(std::string_view key) const = 0;
};

}  // namespace zs
