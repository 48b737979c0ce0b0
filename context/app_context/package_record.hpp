// The application's package record: what the platform reports as the
// application's name and version.
#pragma once
#include <string>
#include <string_view>

#include "context/app_context/semantic_version.hpp"

namespace zolvi {

struct package_record {
  std::string name;
  semantic_version version;
  std::string_view authors;  // static texts, borrowed for the whole run
  std::string_view description;
  std::string_view build_package_name;

  bool operator==(const package_record&) const = default;
};

}  // namespace zolvi
