// Parsing typical addresses, and testing addresses against a compiled
// remote page pattern. Each has a floor measured in the same run: copying
// the same texts into owned strings (what any parser that returns owned
// components must at least do), and a plain prefix comparison for matching.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "window_shell/core/url/url.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace {

const std::vector<std::string>& addresses() {
  static const std::vector<std::string> list = {
      "https://app.zolvi.example/console/index.html?time=1734300000000",
      "https://chat.zolvi.example/im/#/conversation/42",
      "http://localhost:1420/",
      "zolvi://localhost/index.html",
      "https://user:secret@www.zolvi.example:8443/a/b/../c/./d?x=1&y=2#frag",
      "https://xn--bcher-kva.example/b%C3%BCcher",
      "https://b\xC3\xBC"
      "cher.example/pfad",
      "http://192.168.0.1:8080/status",
      "http://[::1]:9000/",
      "mailto:support@zolvi.example",
      "file:///C:/Users/x/AppData/Roaming/com.zolvipc2.app/log.txt",
      "https://www.zolvi.example/invite/123456",
  };
  return list;
}

std::size_t total_bytes() {
  std::size_t n = 0;
  for (const auto& a : addresses()) n += a.size();
  return n;
}

void BM_floor_copy_addresses(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& a : addresses()) {
      std::string copy(a.data(), a.size());
      benchmark::DoNotOptimize(copy);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes()));
}
BENCHMARK(BM_floor_copy_addresses);

void BM_parse_addresses(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& a : addresses()) {
      auto u = zs::parse_url(a);
      benchmark::DoNotOptimize(u);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes()));
}
BENCHMARK(BM_parse_addresses);

void BM_parse_and_serialize(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& a : addresses()) {
      auto u = zs::parse_url(a);
      if (u.ok()) benchmark::DoNotOptimize(u->href());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes()));
}
BENCHMARK(BM_parse_and_serialize);

const std::vector<zs::url>& parsed_pages() {
  static const std::vector<zs::url> pages = [] {
    std::vector<zs::url> out;
    for (const char* a : {"https://app.zolvi.example/console/index.html?time=1734300000000",
                          "https://chat.zolvi.example/im/#/conversation/42", "https://evil.example/zolvi.example",
                          "https://app.zolvi.example:8443/"})
      out.push_back(*zs::parse_url(a));
    return out;
  }();
  return pages;
}

void BM_floor_prefix_compare(benchmark::State& state) {
  const std::string prefix = "https://";
  for (auto _ : state) {
    for (const auto& u : parsed_pages()) {
      std::string href = u.href();
      benchmark::DoNotOptimize(href.compare(0, prefix.size(), prefix) == 0);
    }
  }
}
BENCHMARK(BM_floor_prefix_compare);

void BM_match_remote_pattern(benchmark::State& state) {
  static const zs::url_pattern pattern = *zs::parse_remote_page_pattern("https://*.zolvi.example");
  for (auto _ : state) {
    for (const auto& u : parsed_pages()) benchmark::DoNotOptimize(pattern.test(u));
  }
}
BENCHMARK(BM_match_remote_pattern);

void BM_compile_remote_pattern(benchmark::State& state) {
  for (auto _ : state) {
    auto p = zs::parse_remote_page_pattern("https://*.zolvi.example");
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_compile_remote_pattern);

}  // namespace

BENCHMARK_MAIN();
