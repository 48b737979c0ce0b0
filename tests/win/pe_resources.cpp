/*
 * Parses a 64-bit PE image read into memory. It checks the MZ and PE signatures, records the
 * subsystem, maps the resource directory's address to a file offset through the section table, and
 * walks the type, name and language levels into a flat list with each resource's data copied out.
 * Every read goes through reader, which throws on an out-of-range offset, so a truncated or
 * malformed file ends in std::runtime_error.
 */
#include "tests/win/pe_resources.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zolvi::wintest {

namespace {

struct section {
  std::uint32_t virtual_address, virtual_size, raw_offset, raw_size;
};

class reader {
 public:
  explicit reader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint16_t u16(std::size_t at) const {
    check(at, 2);
    // Little-endian: the bytes 0x4D, 0x5A at offset 0 give 0x5A4D.
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t u32(std::size_t at) const { return u16(at) | std::uint32_t(u16(at + 2)) << 16; }
  std::vector<std::uint8_t> slice(std::size_t at, std::size_t size) const {
    check(at, size);
    return {bytes_.begin() + at, bytes_.begin() + at + size};
  }
  void check(std::size_t at, std::size_t size) const {
    // Checking at first and then comparing size with the remaining length avoids the overflow that
    // at + size could cause.
    if (at > bytes_.size() || size > bytes_.size() - at) throw std::runtime_error("read past the end");
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

pe_file read_pe_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  const reader file(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));

  if (file.u16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
  // Offset 0x3C of the MZ header holds the file offset of the PE signature.
  const std::uint32_t pe = file.u32(0x3C);
  if (file.u32(pe) != 0x00004550) throw std::runtime_error("no PE signature");
  const std::uint16_t section_count = file.u16(pe + 4 + 2);
  const std::uint16_t optional_size = file.u16(pe + 4 + 16);
  // The optional header follows the 4-byte signature and the 20-byte file header.
  const std::size_t optional = pe + 24;
  if (file.u16(optional) != 0x20B) throw std::runtime_error("not a 64-bit image");

  pe_file result;
  result.subsystem = file.u16(optional + 68);
  // Fewer than three data directories means there is no resource slot, so the result has no
  // resources.
  const std::uint32_t directory_count = file.u32(optional + 108);
  if (directory_count < 3) return result;
  // Data directories start at optional offset 112 and are 8 bytes each; index 2 is the resource
  // table.
  const std::uint32_t resource_rva = file.u32(optional + 112 + 2 * 8);
  if (resource_rva == 0) return result;

  std::vector<section> sections;
  const std::size_t table = optional + optional_size;
  for (std::uint16_t i = 0; i < section_count; ++i) {
    // Section headers are 40 bytes each; virtual size is at offset 8, address at 12, raw size at
    // 16 and raw offset at 20.
    const std::size_t at = table + i * 40u;
    sections.push_back({file.u32(at + 12), file.u32(at + 8), file.u32(at + 20), file.u32(at + 16)});
  }
  auto offset_of = [&](std::uint32_t rva) -> std::size_t {
    for (const auto& s : sections) {
      // Example: address 0x3000 in a section at 0x2000 with raw offset 0x800 maps to file offset
      // 0x1800.
      if (rva >= s.virtual_address && rva - s.virtual_address < std::max(s.virtual_size, s.raw_size)) {
        return s.raw_offset + (rva - s.virtual_address);
      }
    }
    throw std::runtime_error("address outside every section");
  };
  const std::size_t root = offset_of(resource_rva);

  // Three levels: type, name, language; then the data entry.
  struct entry {
    std::uint32_t key;
    bool named;
    std::uint32_t target;
  };
  auto entries = [&](std::size_t directory) {
    std::vector<entry> out;
    // The named-entry count and the id-entry count are added, because both kinds of entry follow
    // the 16-byte directory header.
    const std::uint32_t count = file.u16(directory + 12) + file.u16(directory + 14);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = directory + 16 + i * 8u;
      const std::uint32_t name = file.u32(at);
      // The high bit marks a name given as a string, so the key then holds a string offset, not an
      // id.
      out.push_back({name & 0x7FFFFFFF, (name & 0x80000000u) != 0, file.u32(at + 4)});
    }
    return out;
  };
  for (const auto& type : entries(root)) {
    // In a target, the high bit marks a subdirectory whose offset is relative to the root of the
    // resource section.
    if (!(type.target & 0x80000000u)) throw std::runtime_error("type without a directory");
    for (const auto& name : entries(root + (type.target & 0x7FFFFFFF))) {
      if (!(name.target & 0x80000000u)) throw std::runtime_error("name without a directory");
      for (const auto& language : entries(root + (name.target & 0x7FFFFFFF))) {
        if (language.target & 0x80000000u) throw std::runtime_error("a fourth level");
        // A language-level target without the high bit points to a data entry holding the data's
        // address and size.
        const std::size_t data_entry = root + language.target;
        pe_resource resource;
        resource.type = type.key;
        resource.id = name.key;
        resource.language = language.key;
        resource.named = type.named || name.named || language.named;
        // The data entry holds an address rather than a file offset, so it goes through the
        // section mapping before slicing.
        resource.data = file.slice(offset_of(file.u32(data_entry)), file.u32(data_entry + 4));
        result.resources.push_back(std::move(resource));
      }
    }
  }
  return result;
}

}  // namespace zolvi::wintest
