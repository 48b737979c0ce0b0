// Serving the script module against the floor of a bare brotli decode of the
// same stream into a buffer of the right size, in the same run: separately
// (ratio of the fastest repetitions, printed at the end) and interleaved (the
// "ratio" counter), which holds up better on a busy machine.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>

#include "context/assets/asset_table.hpp"
#include "window_shell/core/assets/asset_protocol.hpp"

namespace {

const zolvi::asset_table& table() {
  static zolvi::asset_table t(zolvi::embedded_asset_data());
  return t;
}

// The bundle's file name carries a hash of its content, so it is looked up.
const std::string script_key = [] {
  for (const zs::stored_asset& asset : table().list_assets())
    if (asset.path.starts_with("/assets/") && asset.path.ends_with(".js")) return std::string(asset.path);
  std::abort();
}();

std::span<const std::uint8_t> script_stream() {
  for (const zs::stored_asset& asset : table().list_assets())
    if (asset.path == script_key) return asset.data;
  std::abort();
}

void bare_decode(benchmark::State& state) {
  const auto stream = script_stream();
  const std::size_t decoded_size = table().get_asset(script_key)->size();
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[decoded_size]);
    std::size_t size = decoded_size;
    if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.get()) != BROTLI_DECODER_RESULT_SUCCESS)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.get());
  }
}

// The table's own decode without the serving rule around it: what is left
// between this and the bare decode is the decoder's staging and the growth of
// its result buffer, the rest is the serving rule's.
void table_decode(benchmark::State& state) {
  for (auto _ : state) {
    auto bytes = table().get_asset(script_key);
    if (!bytes) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(bytes->data());
  }
}

void serve_script(benchmark::State& state, const char* origin) {
  zs::asset_serving_settings settings;
  settings.content_security_policy = std::string("http://** https://**");
  const std::string url = std::string(origin) + script_key;
  for (auto _ : state) {
    zs::asset_response r = zs::serve_asset(table(), settings, origin, url, origin);
    if (r.served_key != script_key) state.SkipWithError("wrong file served");
    benchmark::DoNotOptimize(r.body.data());
  }
}

// The fastest of many short repetitions: other work on a shared machine only
// ever adds time, so the minimum is the steadiest figure to compare.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(20)->ReportAggregatesOnly(true);
  b->ComputeStatistics("min", fastest);
}

// Both ways in turn in every iteration, so load on the machine falls on both
// alike; the fastest time of each gives the ratio.
void interleaved(benchmark::State& state, const char* origin) {
  const auto stream = script_stream();
  const std::size_t decoded_size = table().get_asset(script_key)->size();
  zs::asset_serving_settings settings;
  settings.content_security_policy = std::string("http://** https://**");
  const std::string url = std::string(origin) + script_key;
  using clock = std::chrono::steady_clock;
  double best_bare = 1e300, best_serve = 1e300, best_table = 1e300;
  for (auto _ : state) {
    auto t0 = clock::now();
    {
      std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[decoded_size]);
      std::size_t size = decoded_size;
      BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.get());
      benchmark::DoNotOptimize(out.get());
    }
    auto t1 = clock::now();
    {
      zs::asset_response r = zs::serve_asset(table(), settings, origin, url, origin);
      benchmark::DoNotOptimize(r.body.data());
    }
    auto t2 = clock::now();
    {
      auto bytes = table().get_asset(script_key);
      benchmark::DoNotOptimize(bytes->data());
    }
    auto t3 = clock::now();
    best_bare = std::min(best_bare, std::chrono::duration<double>(t1 - t0).count());
    best_serve = std::min(best_serve, std::chrono::duration<double>(t2 - t1).count());
    best_table = std::min(best_table, std::chrono::duration<double>(t3 - t2).count());
  }
  state.counters["bare_ms"] = best_bare * 1e3;
  state.counters["serve_ms"] = best_serve * 1e3;
  state.counters["table_decode_ms"] = best_table * 1e3;
  state.counters["ratio"] = best_serve / best_bare;
}

BENCHMARK(bare_decode)->Apply(configure);
BENCHMARK(table_decode)->Apply(configure);
BENCHMARK_CAPTURE(serve_script, zolvi_scheme, "zolvi://localhost")->Apply(configure);
BENCHMARK_CAPTURE(serve_script, http_origin, "http://zolvi.localhost")->Apply(configure);
BENCHMARK_CAPTURE(interleaved, zolvi_scheme, "zolvi://localhost")->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(interleaved, http_origin, "http://zolvi.localhost")->Unit(benchmark::kMillisecond)->Iterations(300);

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "min") continue;
      std::string name = run.benchmark_name();
      times_[name.substr(0, std::min(name.find("/repeats"), name.find("/min_time")))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double floor = reporter.times_["bare_decode"];
  for (const auto& [name, time] : reporter.times_) {
    if (!name.starts_with("serve_script") || floor <= 0) continue;
    std::cout << name << " / bare_decode = " << time / floor << " (limit 1.15)\n";
  }
  return 0;
}
