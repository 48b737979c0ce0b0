// One admitted local check and one admitted remote check against the
// launcher's list, beside a floor: the bare lookup of the key in the granted
// map, which every check has to make anyway.
#include <benchmark/benchmark.h>

#include "context/access/launcher_capability.hpp"

namespace {

const zs::access_authority& authority() {
  static const zs::access_authority built = [] {
    auto catalogue = zolvi::build_permission_catalogue();
    auto list = zolvi::build_resolved_access_list(catalogue);
    return zs::new_access_authority(std::move(catalogue), std::move(list));
  }();
  return built;
}

constexpr std::string_view key = "plugin:window|set_size";

// The default remote pattern ("https://*.zolvi.example") admits this page; a
// build with other patterns reports the check as refused in its label.
zs::page_origin remote_page() {
  auto u = zs::parse_url("https://manage.zolvi.example/console/home?time=1700000000000");
  return zs::page_origin::remote(std::move(u).value());
}

void floor_map_lookup(benchmark::State& state) {
  const auto& granted = authority().granted_commands;
  for (auto _ : state) {
    auto it = granted.find(key);
    benchmark::DoNotOptimize(it);
  }
}
BENCHMARK(floor_map_lookup);

void local_check(benchmark::State& state) {
  auto origin = zs::page_origin::local();
  for (auto _ : state) {
    auto grants = zs::check_command_access(authority(), key, "main", "main", origin);
    benchmark::DoNotOptimize(grants);
  }
}
BENCHMARK(local_check);

void remote_check(benchmark::State& state) {
  auto origin = remote_page();
  bool admitted = zs::check_command_access(authority(), key, "manageWindow", "manageWindow", origin).has_value();
  state.SetLabel(admitted ? "admitted" : "refused");
  for (auto _ : state) {
    auto grants = zs::check_command_access(authority(), key, "manageWindow", "manageWindow", origin);
    benchmark::DoNotOptimize(grants);
  }
}
BENCHMARK(remote_check);

}  // namespace

BENCHMARK_MAIN();
