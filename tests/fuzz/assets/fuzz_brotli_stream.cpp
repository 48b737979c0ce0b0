// Any stored bytes: decoding answers the file or nothing, and what a real
// stream of the input gives back is the input.
#include <cstdint>
#include <cstdlib>

#include "context/assets/asset_table.hpp"
#include "tools/assets/brotli_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  (void)zolvi::decode_brotli_stream(bytes);
  auto stream = zolvi::assets_gen::compress(bytes, 1);
  if (!stream.ok()) std::abort();
  auto back = zolvi::decode_brotli_stream(stream.value());
  if (!back || !std::equal(back->begin(), back->end(), bytes.begin(), bytes.end())) std::abort();
  return 0;
}
