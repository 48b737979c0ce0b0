// assets: the embedded table's keys with their stored and decoded sizes, and
// the script hashes each page must allow.
#include <iostream>
#include <nlohmann/json.hpp>

#include "context/assets/asset_table.hpp"
#include "tests/probe/probe.hpp"

namespace {

// Builds a fresh embedded table and prints one JSON line with an entry per stored asset and, for
// pages, their hashes; always exits 0.
zolvi::probe::register_verb assets_verb("assets", [](const std::vector<std::string>&) {
  auto table = zolvi::new_embedded_asset_table();
  nlohmann::json files = nlohmann::json::array();
  nlohmann::json pages = nlohmann::json::object();
  for (const zs::stored_asset& asset : table->list_assets()) {
    // A key that get_asset cannot give back is still listed, with a null decoded size.
    auto decoded = table->get_asset(asset.path);
    files.push_back({{"key", asset.path},
                     {"stored", asset.data.size()},
                     {"decoded", decoded ? nlohmann::json(decoded->size()) : nlohmann::json(nullptr)}});
    // Only keys ending in .html get a pages entry, holding the hash values in the order the table
    // returns them.
    if (asset.path.ends_with(".html")) {
      nlohmann::json hashes = nlohmann::json::array();
      for (const zs::csp_hash& hash : table->csp_hashes_for_page(asset.path)) hashes.push_back(hash.value);
      pages[std::string(asset.path)] = hashes;
    }
  }
  std::cout << nlohmann::json{{"assets", files}, {"pages", pages}}.dump() << '\n';
  return 0;
});

}  // namespace
