// The built Windows program file's resources, read from its resource
// directory: exactly the icons, icon group, version block and manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/icons/icon_data.hpp"
#include "tests/win/pe_resources.hpp"

using zolvi::wintest::pe_file;
using zolvi::wintest::pe_resource;

namespace {

// 1033 is the language id that the name gives as US English; every resource must carry it.
constexpr std::uint32_t english_us = 1033;
constexpr std::uint32_t rt_icon = 3, rt_group_icon = 14, rt_version = 16, rt_manifest = 24;

// Parsed on the first call and then shared; if parsing throws, the exception surfaces in whichever
// test calls first.
const pe_file& program() {
  static const pe_file file = zolvi::wintest::read_pe_file(ZOLVI_WINDOWS_PROGRAM);
  return file;
}

// Returns the first resource matching both type and id, or nullptr when none does.
const pe_resource* find(std::uint32_t type, std::uint32_t id) {
  for (const auto& r : program().resources) {
    if (r.type == type && r.id == id) return &r;
  }
  return nullptr;
}

std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  // vector::at throws on a short buffer instead of reading past it.
  return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return u16(b, at) | std::uint32_t(u16(b, at + 2)) << 16;
}

// One node of the version block: its key, its value bytes, its children.
struct version_node {
  std::u16string key;
  std::uint16_t value_length = 0;
  std::uint16_t type = 0;
  std::vector<std::uint8_t> value;
  std::vector<version_node> children;
};

// Reads length, value length and type at offsets 0, 2 and 4, then the zero-terminated UTF-16 key,
// a pad to 4 bytes, the value, and children up to end. For the root, the 15-unit key plus
// terminator runs from 6 to 38, is padded to 40, and the 52-byte value ends at 92, where the
// children begin.
version_node parse_version_node(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t& end) {
  version_node node;
  const std::uint16_t length = u16(b, at);
  node.value_length = u16(b, at + 2);
  node.type = u16(b, at + 4);
  end = at + length;
  // Requiring at least 6 bytes means every child moves the position forward, so the recursion and
  // the child loop both end.
  if (length < 6 || end > b.size()) throw std::runtime_error("bad version node length");
  std::size_t p = at + 6;
  while (u16(b, p) != 0) {
    node.key.push_back(static_cast<char16_t>(u16(b, p)));
    p += 2;
  }
  p += 2;
  // Rounds up to a multiple of 4, for example 38 to 40.
  p = (p + 3) & ~std::size_t(3);
  // Text values count their length in units, binary ones in bytes.
  const std::size_t value_bytes = node.type == 1 ? node.value_length * 2u : node.value_length;
  node.value.assign(b.begin() + p, b.begin() + p + value_bytes);
  p = (p + value_bytes + 3) & ~std::size_t(3);
  while (p < end) {
    std::size_t child_end = 0;
    node.children.push_back(parse_version_node(b, p, child_end));
    // Each sibling starts at the previous child's end rounded up to 4 bytes.
    p = (child_end + 3) & ~std::size_t(3);
  }
  return node;
}

std::u16string value_text(const version_node& node) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < node.value.size(); i += 2) {
    text.push_back(static_cast<char16_t>(node.value[i] | node.value[i + 1] << 8));
  }
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

}  // namespace

TEST(executable_resources, exactly_the_five_under_english_us) {
  // Subsystem 2 is the GUI subsystem.
  ASSERT_EQ(program().subsystem, 2) << "not a GUI-subsystem program";
  struct expected {
    std::uint32_t type, id;
    std::size_t bytes;
  };
  const std::vector<expected> rows = {
      {rt_icon, 1, 67624}, {rt_icon, 2, 4264}, {rt_group_icon, 32512, 34}, {rt_version, 1, 408}, {rt_manifest, 1, 0},
  };
  // The count check together with finding every row means no extra resource can be present.
  ASSERT_EQ(program().resources.size(), rows.size());
  for (const auto& row : rows) {
    const pe_resource* r = find(row.type, row.id);
    ASSERT_NE(r, nullptr) << "type " << row.type << " id " << row.id;
    EXPECT_FALSE(r->named);
    EXPECT_EQ(r->language, english_us);
    if (row.bytes) {
      EXPECT_EQ(r->data.size(), row.bytes) << "type " << row.type << " id " << row.id;
    }
  }
}

TEST(executable_resources, icon_group_lists_the_large_image_first) {
  const pe_resource* group = find(rt_group_icon, 32512);
  ASSERT_NE(group, nullptr);
  const auto& b = group->data;
  // 34 bytes is a 6-byte header plus two 14-byte entries.
  ASSERT_EQ(b.size(), 34u);
  EXPECT_EQ(u16(b, 0), 0);  // reserved
  EXPECT_EQ(u16(b, 2), 1);  // icons
  EXPECT_EQ(u16(b, 4), 2);  // entries
  struct entry {
    std::uint8_t size;
    std::uint32_t bytes;
    std::uint16_t id;
  };
  const entry entries[] = {{128, 67624, 1}, {32, 4264, 2}};
  for (int i = 0; i < 2; ++i) {
    const std::size_t at = 6 + 14 * i;
    EXPECT_EQ(b[at], entries[i].size);      // width
    EXPECT_EQ(b[at + 1], entries[i].size);  // height
    EXPECT_EQ(b[at + 2], 0);                // colour count
    EXPECT_EQ(b[at + 3], 0);                // reserved
    EXPECT_EQ(u16(b, at + 4), 1);           // planes
    EXPECT_EQ(u16(b, at + 6), 32);          // bits per pixel
    // These byte counts must equal the icon resource sizes in the table of the first test.
    EXPECT_EQ(u32(b, at + 8), entries[i].bytes);
    EXPECT_EQ(u16(b, at + 12), entries[i].id);
  }
}

TEST(executable_resources, icon_images_are_the_mark_bottom_up_with_their_masks) {
  struct image {
    std::uint32_t id, size;
    const std::uint8_t* rgba;
  };
  const image images[] = {{1, zolvi::icons::window_icon_size, zolvi::icons::window_icon_rgba},
                          {2, zolvi::icons::small_icon_size, zolvi::icons::small_icon_rgba}};
  for (const auto& img : images) {
    SCOPED_TRACE("icon " + std::to_string(img.id));
    const pe_resource* r = find(rt_icon, img.id);
    ASSERT_NE(r, nullptr);
    const auto& b = r->data;
    const std::uint32_t w = img.size;
    // The colour plane is 4 bytes per pixel and the mask 1 bit per pixel: 128 gives 40 + 65536 +
    // 2048 = 67624 bytes and 32 gives 40 + 4096 + 128 = 4264. The mask rows use w / 8 with no
    // padding, which works because 16 and 4 bytes are already multiples of 4.
    const std::size_t colour = std::size_t(w) * w * 4, mask_row = w / 8, mask = mask_row * w;
    ASSERT_EQ(b.size(), 40 + colour + mask);
    EXPECT_EQ(u32(b, 0), 40u);    // header size
    EXPECT_EQ(u32(b, 4), w);      // width
    // The height counts both the colour bitmap and the mask under it.
    EXPECT_EQ(u32(b, 8), 2 * w);  // height: bitmap and mask
    EXPECT_EQ(u16(b, 12), 1);     // planes
    EXPECT_EQ(u16(b, 14), 32);    // bits per pixel
    // Compression, image size, resolutions and colour counts must all be zero.
    for (std::size_t field = 16; field < 40; field += 4) EXPECT_EQ(u32(b, field), 0u) << field;

    // Rows reversed and blue and red exchanged give the window icon byte for byte.
    std::vector<std::uint8_t> converted(colour);
    for (std::uint32_t y = 0; y < w; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        // Rows are stored bottom-up, so output row y comes from stored row w - 1 - y; bytes 0 and
        // 2 are swapped to turn the stored BGRA into RGBA.
        const std::uint8_t* src = &b[40 + (std::size_t(w - 1 - y) * w + x) * 4];
        std::uint8_t* dst = &converted[(std::size_t(y) * w + x) * 4];
        dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = src[3];
      }
    }
    EXPECT_EQ(std::memcmp(converted.data(), img.rgba, colour), 0);

    std::size_t transparent = 0, mismatched = 0;
    for (std::uint32_t y = 0; y < w; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::size_t row_start = 40 + colour + std::size_t(w - 1 - y) * mask_row;
        // The mask is bottom-up too, and its most significant bit is the leftmost pixel; a set bit
        // must match exactly the pixels whose alpha is 0.
        const bool bit = b[row_start + x / 8] & (0x80 >> (x % 8));
        const bool clear = img.rgba[(std::size_t(y) * w + x) * 4 + 3] == 0;
        transparent += clear;
        mismatched += bit != clear;
      }
    }
    EXPECT_EQ(mismatched, 0u);
    EXPECT_GT(transparent, 0u) << "the mark lies on a transparent ground";
  }
}

TEST(executable_resources, version_block) {
  const pe_resource* r = find(rt_version, 1);
  ASSERT_NE(r, nullptr);
  std::size_t end = 0;
  const version_node root = parse_version_node(r->data, 0, end);
  // end equal to the data size means there are no bytes after the root node.
  EXPECT_EQ(end, r->data.size());
  EXPECT_EQ(root.key, u"VS_VERSION_INFO");
  // 52 bytes is the fixed-size file information, thirteen 32-bit fields.
  ASSERT_EQ(root.value.size(), 52u);
  const auto& f = root.value;
  EXPECT_EQ(u32(f, 0), 0xFEEF04BDu);   // signature
  EXPECT_EQ(u32(f, 4), 0x00010000u);   // structure version 1.0
  // The high word holds the major number and the low word the minor, so 1.0 is 0x00010000.
  EXPECT_EQ(u32(f, 8), 0x00010000u);   // file version 1.0 ...
  EXPECT_EQ(u32(f, 12), 0x00000000u);  // ... .0.0
  EXPECT_EQ(u32(f, 16), 0x00010000u);  // product version 1.0 ...
  EXPECT_EQ(u32(f, 20), 0x00000000u);  // ... .0.0
  EXPECT_EQ(u32(f, 24), 0x3Fu);        // flags mask
  EXPECT_EQ(u32(f, 28), 0u);           // flags
  EXPECT_EQ(u32(f, 32), 0x40004u);     // Windows NT, 32-bit interface
  EXPECT_EQ(u32(f, 36), 1u);           // application
  EXPECT_EQ(u32(f, 40), 0u);           // subtype
  EXPECT_EQ(u32(f, 44), 0u);           // date
  EXPECT_EQ(u32(f, 48), 0u);

  ASSERT_EQ(root.children.size(), 2u);
  const version_node& strings = root.children[0];
  EXPECT_EQ(strings.key, u"StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  const version_node& table = strings.children[0];
  // The table key is the language and code page together, and must agree with the Translation
  // value checked below.
  EXPECT_EQ(table.key, u"000004b0");
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"ProductName", u"ZOLVI"},
      {u"FileDescription", u"ZOLVI"},
      {u"FileVersion", u"1.0.0"},
      {u"ProductVersion", u"1.0.0"},
  };
  // Checked by index, so the order of the strings is part of the expectation.
  ASSERT_EQ(table.children.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.children[i].key, expected[i].first);
    EXPECT_EQ(table.children[i].type, 1);  // text
    EXPECT_EQ(value_text(table.children[i]), expected[i].second);
  }

  const version_node& vars = root.children[1];
  EXPECT_EQ(vars.key, u"VarFileInfo");
  ASSERT_EQ(vars.children.size(), 1u);
  EXPECT_EQ(vars.children[0].key, u"Translation");
  ASSERT_EQ(vars.children[0].value.size(), 4u);
  EXPECT_EQ(u16(vars.children[0].value, 0), 0x0000);  // language neutral
  EXPECT_EQ(u16(vars.children[0].value, 2), 0x04B0);  // UTF-16
}

TEST(executable_resources, manifest_binds_common_controls_6_and_nothing_else) {
  const pe_resource* r = find(rt_manifest, 1);
  ASSERT_NE(r, nullptr);
  const std::string text(r->data.begin(), r->data.end());
  ASSERT_FALSE(text.empty());
  EXPECT_NE(static_cast<unsigned char>(text[0]), 0xEF) << "byte-order mark";
  // Neither a byte-order mark nor an XML declaration may come before the root element.
  EXPECT_EQ(text.find("<?xml"), std::string::npos);

  // With the white space between elements removed, the whole document is this.
  std::string compact;
  bool in_tag = false;
  // Whitespace outside tags is dropped and whitespace inside tags is kept, so "<a>\n  <b/>"
  // becomes "<a><b/>" while spacing between attributes must match exactly.
  for (char c : text) {
    if (c == '<') in_tag = true;
    if (c == '>') in_tag = false;
    if (!in_tag && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) continue;
    compact += c;
  }
  EXPECT_EQ(compact,
            "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"
            "<dependency><dependentAssembly>"
            "<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
            "version=\"6.0.0.0\" processorArchitecture=\"*\" "
            "publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>"
            "</dependentAssembly></dependency></assembly>");
}
