// Reads a Windows executable's resource directory straight from its file, the
// way the system finds icons, version block and manifest.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zolvi::wintest {

struct pe_resource {
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  std::uint32_t language = 0;
  bool named = false;  // a type or name given as a string rather than a number
  std::vector<std::uint8_t> data;
};

struct pe_file {
  std::uint16_t subsystem = 0;
  std::vector<pe_resource> resources;  // in directory order
};

// Throws std::runtime_error on a file that is not a well-formed 64-bit executable.
pe_file read_pe_file(const std::string& path);

}  // namespace zolvi::wintest
