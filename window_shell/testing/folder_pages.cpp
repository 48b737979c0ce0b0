#include "window_shell/testing/folder_pages.hpp"

#include <fstream>
#include <iterator>

namespace zs::testing {

namespace {

constexpr std::string_view prefix = "/e2e/";

}  // namespace

folder_pages::folder_pages(std::string folder, std::unique_ptr<asset_provider> behind)
    : folder_(std::move(folder)), behind_(std::move(behind)) {}

std::optional<asset_bytes> folder_pages::get_asset(std::string_view key) const {
  if (key.rfind(prefix, 0) != 0) return behind_ ? behind_->get_asset(key) : std::nullopt;
  // A key that climbs out of the folder is not a page of it, nor of the pages behind.
  if (key.find("..") != std::string_view::npos) return std::nullopt;
  std::ifstream file(folder_ + std::string(key.substr(prefix.size() - 1)), std::ios::binary);
  if (!file) return std::nullopt;
  return asset_bytes(std::istreambuf_iterator<char>(file), {});
}

std::vector<csp_hash> folder_pages::csp_hashes_for_page(std::string_view key) const {
  return behind_ ? behind_->csp_hashes_for_page(key) : std::vector<csp_hash>{};
}

}  // namespace zs::testing
