// The test programs' pages: the files of a folder served as the program's own
// pages under "/e2e/", nothing outside it; any other key goes to the provider
// behind, when there is one (the embedded front end, say).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/assets/asset_provider.hpp"

namespace zs::testing {

class folder_pages : public asset_provider {
 public:
  explicit folder_pages(std::string folder, std::unique_ptr<asset_provider> behind = nullptr);

  void prepare_assets(const app_handle&) override {}
  std::optional<asset_bytes> get_asset(std::string_view key) const override;
  // The harnesses never list their pages.
  std::vector<stored_asset> list_assets() const override { return {}; }
  // The folder's pages carry no inline scripts to admit; the pages behind keep theirs.
  std::vector<csp_hash> csp_hashes_for_page(std::string_view key) const override;

 private:
  std::string folder_;
  std::unique_ptr<asset_provider> behind_;
};

}  // namespace zs::testing
