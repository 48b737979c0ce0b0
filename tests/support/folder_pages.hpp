// The web-view test harnesses' pages: files of a folder served as the
// program's own assets under "/e2e/", nothing outside it.
#pragma once
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/assets/asset_provider.hpp"

namespace zolvi::testing {

class folder_pages final : public zs::asset_provider {
 public:
  explicit folder_pages(std::string folder) : folder_(std::move(folder)) {}
  void prepare_assets(const zs::app_handle&) override {}
  std::optional<zs::asset_bytes> get_asset(std::string_view key) const override {
    if (key.rfind("/e2e/", 0) != 0 || key.find("..") != std::string_view::npos) return std::nullopt;
    std::ifstream file(folder_ + std::string(key.substr(4)), std::ios::binary);
    if (!file) return std::nullopt;
    return zs::asset_bytes(std::istreambuf_iterator<char>(file), {});
  }
  std::vector<zs::stored_asset> list_assets() const override { return {}; }
  std::vector<zs::csp_hash> csp_hashes_for_page(std::string_view) const override { return {}; }

 private:
  std::string folder_;
};

}  // namespace zolvi::testing
