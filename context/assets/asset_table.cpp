#include "context/assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace zolvi {

namespace {

// Each call decodes afresh: the files stay compressed in the program and
// nothing is cached, so memory holds one decoded copy per request in flight.
constexpr std::size_t staging_size = 4096;

template <typename Row>
const Row* find_exact(std::span<const Row> rows, std::string_view key, std::string_view Row::*field) {
  auto it = std::lower_bound(rows.begin(), rows.end(), key,
                             [field](const Row& row, std::string_view k) { return row.*field < k; });
  if (it == rows.end() || (*it).*field != key) return nullptr;
  return &*it;
}

}  // namespace

std::optional<asset_bytes> decode_brotli_stream(std::span<const std::uint8_t> stream) {
  struct decoder_deleter {
    void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
  };
  std::unique_ptr<BrotliDecoderState, decoder_deleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  asset_bytes result;
  result.reserve(stream.size());
  std::array<std::uint8_t, staging_size> input;
  std::array<std::uint8_t, staging_size> output;
  std::size_t taken = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();

  while (true) {
    if (available_in == 0 && taken < stream.size()) {
      std::size_t n = std::min(staging_size, stream.size() - taken);
      std::memcpy(input.data(), stream.data() + taken, n);
      taken += n;
      available_in = n;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    BrotliDecoderResult state =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    const std::size_t produced = static_cast<std::size_t>(next_out - output.data());
    if (result.size() + produced > result.capacity()) {
      // Text compresses to a quarter of its size or less, so growing by four
      // gets a large file to its size in one or two steps; doubling costs
      // a third step, whose copying and fresh pages weigh more than the decode
      // itself saves.
      result.reserve(std::max(result.capacity() * 4, result.size() + produced));
    }
    result.insert(result.end(), output.data(), next_out);
    switch (state) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the data are not one stream.
        if (available_in != 0 || taken != stream.size()) return std::nullopt;
        return result;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (taken == stream.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

void asset_table::prepare_assets(const zs::app_handle&) {}

std::optional<asset_bytes> asset_table::get_asset(std::string_view key) const {
  const embedded_asset* entry = find_exact(data_.entries, key, &embedded_asset::path);
  if (!entry) return std::nullopt;
  return decode_brotli_stream(entry->data);
}

std::vector<zs::stored_asset> asset_table::list_assets() const {
  std::vector<zs::stored_asset> all;
  all.reserve(data_.entries.size());
  for (const embedded_asset& entry : data_.entries) all.push_back({entry.path, entry.data});
  return all;
}

std::vector<csp_hash> asset_table::csp_hashes_for_page(std::string_view key) const {
  std::vector<csp_hash> hashes(data_.global_csp_hashes.begin(), data_.global_csp_hashes.end());
  if (const page_hash_list* page = find_exact(data_.page_csp_hashes, key, &page_hash_list::page)) {
    hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
  }
  return hashes;
}

std::unique_ptr<asset_provider> new_embedded_asset_table() {
  return std::make_unique<asset_table>(embedded_asset_data());
}

}  // namespace zolvi
