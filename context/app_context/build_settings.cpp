#include "context/app_context/build_settings.hpp"

namespace zolvi {

bool build_settings::operator==(const build_settings& other) const {
  const bool same_dev_url =
      dev_url.has_value() == other.dev_url.has_value() && (!dev_url || dev_url->href() == other.dev_url->href());
  return same_dev_url && frontend_dir == other.frontend_dir && runner == other.runner &&
         before_dev_command == other.before_dev_command && before_build_command == other.before_build_command &&
         before_bundle_command == other.before_bundle_command && features == other.features;
}

}  // namespace zolvi
