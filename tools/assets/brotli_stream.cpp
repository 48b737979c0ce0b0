/*
 * Wraps brotli's one-shot encoder: the output buffer starts at the encoder's worst-case size plus
 * 1024 bytes and is shrunk to the length written; a failed encode becomes an error result.
 */
#include "tools/assets/brotli_stream.hpp"

#include <brotli/encode.h>

namespace zolvi::assets_gen {

zs::result<std::vector<std::uint8_t>> compress(std::span<const std::uint8_t> bytes, int quality) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 1024);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE, bytes.size(), bytes.data(), &size,
                             out.data())) {
    return zs::error{"brotli compression failed"};
  }
  out.resize(size);
  return out;
}

}  // namespace zolvi::assets_gen
