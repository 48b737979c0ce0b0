#include "window_shell/gtk/gtk_backend.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/gtk/cookie_policy.hpp"
#include "window_shell/gtk/file_dialog.hpp"
#include "window_shell/gtk/glib_ownership.hpp"
#include "window_shell/gtk/glib_system_facts.hpp"
#include "window_shell/gtk/glib_system_folders.hpp"
#include "window_shell/gtk/gtk_window.hpp"
#include "window_shell/gtk/message_dialog.hpp"
#include "window_shell/gtk/page_services.hpp"
#include "window_shell/gtk/path_opener.hpp"
#include "window_shell/gtk/private_folders.hpp"
#include "window_shell/gtk/random_source.hpp"
#include "window_shell/gtk/test_trust.hpp"
#include "window_shell/gtk/url_opener.hpp"

namespace zs::gtk {
namespace {

const char* reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return nullptr;
  }
}

}  // namespace

class gtk_backend final : public backend {
 public:
  // Work posted to a loop that never ran must not outlive its backend.
  ~gtk_backend() override { drop_queued(); }

  const std::string& origin() const override { return origin_; }

  status init(backend_host& host, const backend_options& options) override {
    if (options.names.scheme.empty()) return error{"the shell configuration names no scheme of its own"};
    names_ = options.names;
    ready_after_ = options.ready_web_view_after;
    origin_ = names_.scheme + "://localhost";
    host_ = &host;
    loop_thread_ = std::this_thread::get_id();
    if (!gtk_init_check(nullptr, nullptr)) return error{"cannot open the display"};
    WebKitWebsiteDataManager* manager = nullptr;
    std::string data_folder;
    if (options.ephemeral_data || options.identifier.empty()) {
      manager = webkit_website_data_manager_new_ephemeral();
    } else {
      glib_string data(g_build_filename(g_get_user_data_dir(), options.identifier.c_str(), nullptr));
      data_folder = data.get();
      glib_string cache(g_build_filename(g_get_user_cache_dir(), options.identifier.c_str(), nullptr));
      cookie_file_ = std::string(data.get()) + "/cookies.sqlite";
      for (const char* folder : {data.get(), cache.get()}) ZS_TRY_STATUS(make_private_folder(folder));
      ZS_TRY_STATUS(make_private_file(cookie_file_));
      manager = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                                         data.get(), "base-cache-directory", cache.get(), nullptr));
    }
    gobject_ptr<WebKitWebsiteDataManager> owned(manager);
    services_ = std::make_unique<page_services>(data_folder);
    context_ = gobject_ptr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager));
    if (!cookie_file_.empty()) {
      // Without an explicit store WebKit keeps cookies in memory only, and a
      // log-in would not survive a restart.
      webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context_.get()),
                                                   cookie_file_.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    prepare_context(context_.get());
    return success();
  }

  void run(std::function<void()> on_started) override {
    loop_thread_ = std::this_thread::get_id();
    loop_ = g_main_loop_new(nullptr, FALSE);
    // Ahead of anything already queued: the start-up steps come first. A
    // loop told to end before it ran does not run.
    if (queue(std::move(on_started), G_PRIORITY_HIGH)) g_main_loop_run(loop_);
    drop_queued();
    g_main_loop_unref(loop_);
    loop_ = nullptr;
  }

  void quit() override {
    {
      std::lock_guard lock(queue_mutex_);
      ended_ = true;
    }
    if (loop_) g_main_loop_quit(loop_);
  }

  // Always an idle source on the loop's context, also from the loop thread
  // itself (g_main_context_invoke would run the work inline there): a close
  // raised inside a page command must wait until the command has returned to
  // the web view that is answering it. Sources of one priority are dispatched
  // in the order they were attached, so posts keep their order; at the
  // default priority they take turns with the window system's events.
  bool post(std::function<void()> work) override { return queue(std::move(work), G_PRIORITY_DEFAULT); }

  bool on_loop_thread() const override { return std::this_thread::get_id() == loop_thread_; }

  result<std::unique_ptr<native_window>> create_window(window_record& record, const window_spec& spec) override {
    WebKitWebContext* context = context_.get();
    if (spec.settings->proxy_url && !spec.settings->incognito) {
      // A proxy belongs to a data manager, so a proxied window gets a web
      // context of its own (with data kept in memory only).
      auto& own = proxy_contexts_[*spec.settings->proxy_url];
      if (!own) {
        gobject_ptr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new_ephemeral());
        WebKitNetworkProxySettings* proxy =
            webkit_network_proxy_settings_new(spec.settings->proxy_url->c_str(), nullptr);
        webkit_website_data_manager_set_network_proxy_settings(manager.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
        webkit_network_proxy_settings_free(proxy);
        own = gobject_ptr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager.get()));
        prepare_context(own.get());
      }
      context = own.get();
    }
    // The ready view is on the default context and is no private window's;
    // a popup's view is WebKit's, related to its opener's.
    gobject_ptr<WebKitWebView> ready;
    if (ready_view_ && context == context_.get() && !spec.related && !spec.settings->incognito)
      ready = std::move(ready_view_);
    auto made = create_gtk_window(*host_, *this, names_, record, spec, context, std::move(ready));
    if (made.ok() && !ready_after_.empty() && !first_window_seen_) {
      first_window_seen_ = true;
      g_signal_connect(web_view_of(**made), "resource-load-started", G_CALLBACK(on_first_window_resource), this);
    }
    return made;
  }

  std::vector<std::string> unapplied_settings(const zs::window_settings& settings) const override {
    return gtk_unapplied_settings(settings);
  }

  std::shared_ptr<const system_folders> folders() const override { return make_glib_system_folders(); }
  std::shared_ptr<const system_facts> facts() const override { return make_glib_system_facts(); }
  random_source& random() const override { return system_random(); }
  std::shared_ptr<message_dialog_facility> make_message_dialogs(app_handle app,
                                                                std::string default_title) const override {
    return make_gtk_message_dialog_facility(std::move(app), std::move(default_title));
  }
  std::shared_ptr<file_dialog_facility> make_file_dialogs(app_handle app) const override {
    return make_gtk_file_dialog_facility(std::move(app));
  }
  std::shared_ptr<url_opener> make_url_opener() const override { return make_gio_url_opener(); }
  std::shared_ptr<path_opener> make_path_opener() const override { return make_gio_path_opener(); }

 private:
  struct posted {
    std::function<void()> work;
    gtk_backend* owner;
    guint source = 0;
  };

  // The source is noted before it can run (both under the lock), so the loop
  // always finds what it has to let go when it ends.
  bool queue(std::function<void()> work, int priority) {
    std::lock_guard lock(queue_mutex_);
    if (ended_) return false;
    auto* item = new posted{std::move(work), this};
    item->source = g_idle_add_full(priority, run_posted, item, free_posted);
    queued_.insert(item->source);
    return true;
  }

  // A request of the first window's page: one for the awaited address is
  // followed to its end. The handlers go with the web view and the resource;
  // the backend outlives both.
  static void on_first_window_resource(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer data) {
    auto* self = static_cast<gtk_backend*>(data);
    if (self->ready_made_) return;
    const char* uri = webkit_web_resource_get_uri(resource);
    if (uri && std::string_view(uri).starts_with(self->ready_after_))
      g_signal_connect(resource, "finished", G_CALLBACK(on_awaited_resource), self);
  }

  // The awaited answer has come: the next window's view is made ready once
  // the loop has nothing more urgent to do.
  static void on_awaited_resource(WebKitWebResource* resource, gpointer data) {
    auto* self = static_cast<gtk_backend*>(data);
    auto* response = webkit_web_resource_get_response(resource);
    const unsigned status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (self->ready_made_ || status < 200 || status > 299) return;
    self->ready_made_ = true;
    self->queue([self] { self->ready_view_ = make_ready_web_view(self->context_.get()); }, G_PRIORITY_LOW);
  }

  static gboolean run_posted(gpointer data) {
    static_cast<posted*>(data)->work();
    return G_SOURCE_REMOVE;
  }

  static void free_posted(gpointer data) {
    auto* item = static_cast<posted*>(data);
    {
      std::lock_guard lock(item->owner->queue_mutex_);
      item->owner->queued_.erase(item->source);
    }
    delete item;
  }

  // The loop has ended: what is still queued will never run. It is let go
  // now, on this thread, instead of waiting on the thread's main context for
  // whatever loop runs there next. Letting it go may post; that is refused.
  void drop_queued() {
    std::set<guint> left;
    {
      std::lock_guard lock(queue_mutex_);
      ended_ = true;
      left.swap(queued_);
    }
    for (guint source : left) g_source_remove(source);
  }

  void prepare_context(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, names_.scheme.c_str(), on_scheme_request, this, nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, names_.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, names_.scheme.c_str());
    apply_cookie_policy(webkit_web_context_get_cookie_manager(context));
    trust_test_authority(context);
    services_->attach(context);
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<gtk_backend*>(data);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto* record = view ? record_of(view) : nullptr;
    if (!record) {
      glib_error failure(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no window for this request"));
      webkit_uri_scheme_request_finish_error(request, failure.get());
      return;
    }
    auto answer = self->host_->serve_scheme(webkit_uri_scheme_request_get_uri(request), record->first_address);
    glib_bytes bytes(g_bytes_new(answer.body.data(), answer.body.size()));
    gobject_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    gobject_ptr<WebKitURISchemeResponse> owned_response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
    WebKitURISchemeResponse* response = owned_response.get();
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), reason_phrase(answer.status));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
      if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
        webkit_uri_scheme_response_set_content_type(response, value.c_str());
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
  }

  shell_names names_;
  std::string origin_;
  backend_host* host_ = nullptr;
  std::thread::id loop_thread_;
  std::mutex queue_mutex_;
  bool ended_ = false;      // no more posts: quit() was called or the loop ended
  std::set<guint> queued_;  // posted sources not yet run or let go
  GMainLoop* loop_ = nullptr;
  std::string cookie_file_;
  std::unique_ptr<page_services> services_;  // declared first: outlives the contexts it is hung on
  gobject_ptr<WebKitWebContext> context_;
  std::map<std::string, gobject_ptr<WebKitWebContext>> proxy_contexts_;
  // The web view made ready for the next window (backend_options::
  // ready_web_view_after): the address awaited, whether the first window has
  // been built and whether the view was made (once).
  std::string ready_after_;
  bool first_window_seen_ = false;
  bool ready_made_ = false;
  gobject_ptr<WebKitWebView> ready_view_;  // last: goes before the contexts
};

std::unique_ptr<backend> make_gtk_backend() { return std::make_unique<gtk_backend>(); }

}  // namespace zs::gtk
