// access KEY WINDOW WEBVIEW ORIGIN: what the gate answers a page call.
// ORIGIN is "local" or the calling page's full address, judged against the
// GTK backend's own origin.
// opener-scope URL [PROGRAM]: whether the opener may open the address.
#include <iostream>

#include <nlohmann/json.hpp>

#include "context/access/launcher_capability.hpp"
#include "tests/probe/probe.hpp"
#include "window_shell/core/gate/access_gate.hpp"
#include "window_shell/core/gate/opener_scope.hpp"

namespace {

// Built once on first use and shared by both verbs: the launcher's permission catalogue and its
// resolved access list, combined into one authority.
const zs::access_authority& launcher_authority() {
  static const zs::access_authority built = [] {
    auto catalogue = zolvi::build_permission_catalogue();
    auto list = zolvi::build_resolved_access_list(catalogue);
    return zs::new_access_authority(std::move(catalogue), std::move(list));
  }();
  return built;
}

// Writes one JSON line on stdout and returns the given exit code, 0 unless the caller passes
// another.
int print(const nlohmann::json& line, int code = 0) {
  std::cout << line.dump() << '\n';
  return code;
}

// Expects KEY, WINDOW, WEBVIEW and ORIGIN; a refused call still exits 0 with an "error" line,
// while a bad own origin exits 1 and a page address that does not parse exits 2.
int access_verb(const std::vector<std::string>& args) {
  if (args.size() != 4) {
    std::cerr << "usage: zolvi_probe access KEY WINDOW WEBVIEW ORIGIN\n";
    return 2;
  }
  auto own = zs::make_own_origin("zolvi://localhost");
  if (!own.ok()) return print({{"error", own.failure().text}}, 1);
  zs::access_gate gate(launcher_authority(), std::move(own.value()));
  const std::string& origin_arg = args[3];

  // For "local" the page stays empty and the origin stays local; otherwise the parsed address
  // decides the origin against the gate's own.
  std::optional<zs::url> page;
  zs::page_origin origin = zs::page_origin::local();
  if (origin_arg != "local") {
    auto parsed = zs::parse_url(origin_arg);
    if (!parsed.ok()) {
      return print({{"error", "page address does not parse: " + parsed.failure().text}}, 2);
    }
    page = std::move(parsed.value());
    origin = zs::decide_page_origin(*page, gate.own());
  }
  // The call site needs an address; a local call's is the asset address.
  const zs::url& address = page ? *page : gate.own().asset_address;
  auto passed = gate.admit(zs::page_call_site{args[0], args[1], args[2], address}, origin);
  if (!passed.ok()) return print({{"error", passed.failure().text}});
  // Reports how many grants matched; an admitted call with no list of matched grants counts as 0.
  auto count = passed->matched_grants ? passed->matched_grants->size() : 0;
  return print({{"grants", count}});
}

// An absent global "opener" scope falls back to an empty one, so the check still runs; a refused
// address prints its error and exits 0.
int opener_scope_verb(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) {
    std::cerr << "usage: zolvi_probe opener-scope URL [PROGRAM]\n";
    return 2;
  }
  const zs::resolved_scope none;
  const auto* scope = launcher_authority().global_scope("opener");
  auto compiled = zs::compile_opener_scope(scope ? *scope : none);
  if (!compiled.ok()) return print({{"error", compiled.failure().text}}, 1);
  std::optional<std::string_view> program;
  if (args.size() == 2) program = args[1];
  auto r = compiled->check_open_url(args[0], program);
  if (!r.ok()) return print({{"error", r.failure().text}});
  return print({{"ok", true}});
}

// Static objects that add both verbs to the table before main runs.
zolvi::probe::register_verb access_registration("access", access_verb);
zolvi::probe::register_verb opener_scope_registration("opener-scope", opener_scope_verb);

}  // namespace
