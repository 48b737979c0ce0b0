/*
 * Runs the application: run_application builds it from the builder and the config, then hands the
 * platform's loop a start call that creates the start-up windows and runs the setup hook once. The
 * application owns the plug-ins (built-ins first), the window-event handlers and a registry of
 * window records by label, guarded by registry_mutex_ because windows are looked up and built from
 * any thread. The backend calls back through the native_* methods, which turn close requests and
 * destruction into events delivered to each handler and end the loop when the registry empties.
 */
#include "window_shell/core/app/application.hpp"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "window_shell/core/app/config_view.hpp"
#include "window_shell/core/app/label.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/page_windows/new_window_policy.hpp"
#include "window_shell/core/url/url.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {

// platform.run returns once the loop ends; the exit code is read afterwards, 101 when start-up or
// a window-event handler failed.
result<int> run_application(app_builder builder, shell_config config, backend& platform) {
  backend_options options;
  options.identifier = app_identifier(config);
  ZS_TRY(built, application::build(std::move(builder), std::move(config), platform, std::move(options)));
  auto app = std::move(built.value());
  platform.run([&app] { app->start(); });
  return app->exit_code();
}

application::application(app_builder builder, std::unique_ptr<shell_config> config, backend& platform,
                         std::string page_call_key)
    : platform_(platform),
      config_(std::move(config)),
      page_call_key_(std::move(page_call_key)),
      window_event_handlers_(std::move(builder.window_event_handlers)),
      setup_(std::move(builder.setup)),
      page_commands_(std::move(builder.page_commands)),
      page_messages_(std::move(builder.page_messages)),
      page_scripts_(std::move(builder.page_scripts)) {
  // Built-ins go first, so they are initialised, and their start-up scripts composed, before the
  // application's own plug-ins.
  for (auto& p : builder.builtin_plugins) plugins_.push_back(std::move(p));
  for (auto& p : builder.plugins) plugins_.push_back(std::move(p));
  // A builder whose page_scripts was set to null still gets the shell's own scripts.
  if (!page_scripts_) page_scripts_ = shell_page_scripts();
}

application::~application() = default;

result<std::shared_ptr<application>> application::build(app_builder builder, shell_config config, backend& platform,
                                                        backend_options options) {
  // The key is drawn before anything is made; a failing random source ends the build with no
  // application.
  ZS_TRY(key, draw_page_call_key(platform.random()));
  options.names = config.names;
  options.ready_web_view_after = config.ready_web_view_after;
  auto owned = std::make_unique<shell_config>(std::move(config));
  std::shared_ptr<application> app(
      new application(std::move(builder), std::move(owned), platform, std::move(key).value()));
  // The backend is initialised before any plug-in; plug-ins follow in plugins_ order and the first
  // failure is returned, leaving the later ones uninitialised.
  ZS_TRY_STATUS(platform.init(*app, options));
  auto handle = app->handle();
  for (auto& p : app->plugins_) {
    ZS_TRY_STATUS(p->initialize(handle, plugin_config(*app->config_, p->name())));
  }
  return app;
}

void application::start() {
  // A second call does nothing, so the start-up windows are never built twice.
  if (started_) return;
  started_ = true;
  // Prints the failure, sets exit code 101 and asks the loop to quit; callers return right after,
  // so a failed window also skips the setup hook.
  auto fail = [this](const error& failure) {
    std::fprintf(stderr, "%s: %s\n", std::string(text::setup_failed).c_str(), failure.text.c_str());
    std::fflush(stderr);
    exit_code_ = 101;
    platform_.quit();
  };
  // Only settings marked create are built; the first failure stops the rest, and windows already
  // built remain.
  for (const auto* settings : startup_windows(*config_)) {
    if (!settings->create) continue;
    auto built = build_window(*settings);
    if (!built.ok()) return fail(built.failure());
  }
  auto handle = this->handle();
  prepare_assets(*config_, handle);
  // Taken out before it runs, so it can never run twice.
  auto hook = std::exchange(setup_, nullptr);
  if (hook) {
    auto done = hook(handle);
    if (!done.ok()) return fail(done.failure());
  }
}

status application::post(std::function<void()> work) {
  if (!platform_.post(std::move(work))) return error{std::string(text::event_loop_closed)};
  return success();
}

bool application::on_loop_thread() const { return platform_.on_loop_thread(); }

const std::string& application::origin() const { return platform_.origin(); }

std::optional<app_window> application::find_window(std::string_view label) const {
  std::lock_guard lock(registry_mutex_);
  auto it = registry_.find(label);
  if (it == registry_.end()) return std::nullopt;
  return app_window(it->second);
}

std::vector<std::string> application::window_labels() const {
  std::lock_guard lock(registry_mutex_);
  std::vector<std::string> labels;
  labels.reserve(registry_.size());
  for (const auto& [label, record] : registry_) labels.push_back(label);
  return labels;
}

namespace {

bool has_data_scheme(std::string_view address) {
  // Case-insensitive test for a "data:" prefix: "DATA:text/html,x" gives true, "data" alone is too
  // short and gives false.
  if (address.size() < 5) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (ascii::to_lower(address[i]) != "data"[i]) return false;
  return address[4] == ':';
}

}  // namespace

result<app_window> application::build_window(const zs::window_settings& settings) {
  // Each check returns before a record exists, so a refused window leaves nothing in the registry.
  if (!is_valid_label(settings.label)) return error{text::label_invalid(settings.label)};
  // The title becomes a property of the X window; past the X server's
  // request size it would end the program.
  if (settings.title.size() > window_limits::max_title_bytes) return error{text::title_too_long(settings.title.size())};
  // The data: test below runs on the resolved address, the one the window would actually load.
  ZS_TRY(address, zs::resolve_page_address(settings.url, origin()));
  if (has_data_scheme(address.value())) return error{"a window may not be opened on a data: address"};
  // Here the parent need only be registered; create_native also requires its native window to
  // exist.
  if (settings.parent && !find_window(*settings.parent)) return error{std::string(text::window_not_found)};

  auto record = std::make_shared<window_record>();
  record->label = settings.label;
  record->app = weak_from_this();
  record->first_address = address.value();
  // Drawn from the same counter native_page_changed advances, so a window's first load never
  // shares a number with any other window's load.
  record->page_load = ++last_page_load_;
  {
    // Checking and registering in one step keeps two overlapping builds of
    // one label from both succeeding.
    std::lock_guard lock(registry_mutex_);
    // emplace refuses a label already present, so of two overlapping builds of one label only the
    // first gets a record.
    if (!registry_.emplace(settings.label, record).second) return error{text::label_taken(settings.label)};
  }
  // Unregisters only while the registry still maps the label to this record, so a newer window of
  // that label is left alone; alive = false makes exists() false and native_destroyed skip the
  // record.
  auto forget = [this, record] {
    record->alive = false;
    std::lock_guard lock(registry_mutex_);
    auto it = registry_.find(record->label);
    if (it != registry_.end() && it->second == record) registry_.erase(it);
  };

  // On the loop thread the native window is made at once and its failure returned; from another
  // thread creation is posted and the handle returned now, so a later failure is only printed and
  // the handle then reports exists() false.
  if (on_loop_thread()) {
    auto created = create_native(record, settings);
    if (!created.ok()) {
      forget();
      return created.failure();
    }
    return app_window(record);
  }
  // self keeps the application alive until the posted creation runs.
  auto posted = post([self = shared_from_this(), record, settings, forget] {
    auto created = self->create_native(record, settings);
    if (!created.ok()) {
      forget();
      std::fprintf(stderr, "failed to create the window `%s`: %s\n", record->label.c_str(),
                   created.failure().text.c_str());
    }
  });
  if (!posted.ok()) {
    forget();
    return posted.failure();
  }
  return app_window(record);
}

status application::create_native(const std::shared_ptr<window_record>& record, const zs::window_settings& settings,
                                  native_window* related) {
  window_spec spec;
  spec.settings = &settings;
  spec.label = record->label;
  spec.first_address = record->first_address;
  spec.icon = standard_window_icon(*config_);
  if (settings.parent) {
    auto parent = find_window(*settings.parent);
    // A parent whose creation is still queued has no native window yet and counts as not found.
    if (!parent || !parent->record()->native) return error{std::string(text::window_not_found)};
    spec.parent = parent->record()->native.get();
  }
  std::vector<std::string> plugin_scripts;
  // Every plug-in may give one script; they are gathered in plugins_ order, built-ins first.
  for (const auto& p : plugins_)
    if (auto script = p->startup_script()) plugin_scripts.push_back(std::move(*script));
  page_script_inputs inputs{page_call_key_,
                            record->label,
                            record->label,
                            freeze_object_prototype(*config_),
                            global_page_api(*config_),
                            origin(),
                            config_->names.message_handler};
  spec.startup_scripts =
      compose_startup_scripts(*page_scripts_, inputs, plugin_scripts, configured_plugin_scripts(*config_));
  spec.shell_world_scripts = compose_shell_world_scripts(*page_scripts_, inputs);
  spec.page_call_key = page_call_key_;
  spec.related = related;
  ZS_TRY(native, platform_.create_window(*record, spec));
  // native is set only after success; until then posted window work finds no native window and
  // does nothing.
  record->native = std::move(native.value());
  return success();
}

void application::deliver(window_record& window, window_event& event) {
  // shared_from_this works because each record is made with make_shared in build_window.
  const app_window handle(window.shared_from_this());
  try {
    for (const auto& handler : window_event_handlers_) handler(handle, event);
  } catch (const std::exception& failure) {
    // A handler that fails ends the event loop with its text; the failure
    // must not unwind through the platform's C frames.
    std::fprintf(stderr, "%s\n", failure.what());
    std::fflush(stderr);
    // Vetoing the close request keeps raise_close_request from destroying the window after a
    // handler threw.
    veto_close_request(event);
    exit_code_ = 101;
    platform_.quit();
  }
}

void application::raise_close_request(window_record& window) {
  if (!window.native) return;
  // A page's popup was never one of the application's windows: it closes
  // when it is asked to, and no handler hears of it.
  if (window.page_popup) return window.native->destroy();
  window_event event = close_requested{};
  deliver(window, event);
  // Any handler may veto; the window then stays open.
  if (std::get<close_requested>(event).vetoed) return;
  // Checked again because the handlers ran arbitrary code since the check above.
  if (window.native) window.native->destroy();
}

void application::native_close_requested(window_record& window) { raise_close_request(window); }

void application::native_destroyed(window_record& window) {
  // exchange lets only the first report through: a second report, or a record forget already
  // marked dead, returns here.
  if (!window.alive.exchange(false)) return;
  // Keeps the record alive to the end of this call, since erasing it from the registry may drop
  // another owner.
  auto keep = window.shared_from_this();
  bool last = false;
  {
    std::lock_guard lock(registry_mutex_);
    auto it = registry_.find(window.label);
    if (it != registry_.end() && it->second.get() == &window) registry_.erase(it);
    // Read under the same lock as the erase, so a window registered meanwhile is counted.
    last = registry_.empty();
  }
  window_event event = window_destroyed{};
  deliver(window, event);
  // The backend is inside the native window's own teardown: free it later.
  if (auto native = std::move(window.native)) {
    std::shared_ptr<native_window> doomed(std::move(native));
    // The empty task holds the last owner, freeing the native window on a later loop turn; when
    // the loop takes no more work it is freed here instead.
    if (!platform_.post([doomed] {})) doomed.reset();
  }
  if (last) platform_.quit();
}

void application::native_event(window_record& window, window_event event) {
  // Close requests from the backend take the same road as request_window_close, with its popup and
  // veto handling.
  if (std::holds_alternative<close_requested>(event)) return raise_close_request(window);
  deliver(window, event);
}

void application::native_page_changed(window_record& window) { window.page_load = ++last_page_load_; }

scheme_response application::serve_scheme(const std::string& address, const std::string& requester) {
  std::string requester_origin;
  if (requester.rfind(origin(), 0) == 0) {
    requester_origin = origin();
  } else if (auto parsed = parse_url(requester); parsed.ok()) {
    requester_origin = parsed->origin();
  } else {
    requester_origin = "null";
  }
  return serve_from_config(*config_, origin(), address, requester_origin);
}

void application::page_message(window_record& webview, nlohmann::json request,
                               std::function<void(page_command_answer)> reply) {
  // The router is given a window handle for the calling web view, so its reply can reach the same
  // page.
  page_messages_(app_window(webview.shared_from_this()), std::move(request), std::move(reply));
}

plugin* application::find_plugin(std::string_view name) const {
  // The first match wins; since append_plugin removes duplicates only among the application's
  // plug-ins, a built-in of the same name is found before them.
  for (const auto& p : plugins_)
    if (p->name() == name) return p.get();
  return nullptr;
}

}  // namespace zs
