#include "context/assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace zolvi {

namespace {

// Each call decodes afresh: the files stay compressed in the program and
// nothing is cached, so memory holds one decoded copy per request in flight.
constexpr std::size_t minimum_result_size = 4096;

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

  // The decoder reads the stored stream in place and writes straight into the
  // result. Text compresses to a quarter of its size or less, so a result four
  // times the stream holds most files at once, and growing by four gets a
  // large one to its size in one more step.
  asset_bytes result(std::max(stream.size() * 4, minimum_result_size));
  std::size_t written = 0;
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  while (true) {
    std::size_t available_out = result.size() - written;
    std::uint8_t* next_out = result.data() + written;
    BrotliDecoderResult state =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    written = static_cast<std::size_t>(next_out - result.data());
    switch (state) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the data are not one stream.
        if (available_in != 0) return std::nullopt;
        result.resize(written);
        return result;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return std::nullopt;  // the whole stream was given: it is cut short
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        result.resize(result.size() * 4);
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
