/*
 * Builds one services object and hangs it on each web context it prepares, where page_services_of
 * finds it again from any web view of that context. Permission answers go to a private file in the
 * data folder, or stay in memory when the folder is empty. The download broker shares the
 * notification service. Each app_of call maps a web view to its window's live application, records
 * it for last_app, and renames the notifications after it.
 */
#include "window_shell/gtk/page_services.hpp"

#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/config_view.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/permissions/memory_store_file.hpp"
#include "window_shell/gtk/downloads.hpp"
#include "window_shell/gtk/gtk_window.hpp"
#include "window_shell/gtk/permission_requests.hpp"
#include "window_shell/gtk/private_file.hpp"

namespace zs::gtk {
namespace {

// The pointer is set with no destroy notify, so the context never frees the services, and they
// must outlive every context they are hung on.
constexpr const char* services_key = "zs-page-services";
constexpr const char* store_name = "permissions.json";

std::unique_ptr<store_file> store_for(const std::string& data_folder) {
  // An empty folder gives a store in memory, whose answers are lost when the process ends.
  if (data_folder.empty()) return std::make_unique<memory_store_file>();
  return make_private_file(data_folder, store_name);
}

}  // namespace

page_services::page_services(const std::string& data_folder)
    : permissions_(std::make_shared<permission_broker>(store_for(data_folder))),
      notifications_(make_desktop_notifications()),
      downloads_(std::make_shared<download_broker>(notifications_)) {}

void page_services::attach(WebKitWebContext* context) {
  g_object_set_data(G_OBJECT(context), services_key, this);
  attach_downloads(context, *this);
  attach_notification_permissions(context, *this);
}

std::optional<app_handle> page_services::app_of(WebKitWebView* view) {
  window_record* record = view ? record_of(view) : nullptr;
  if (!record) return std::nullopt;
  // The window record can outlast its application; then nothing is returned and last_ keeps its
  // previous value.
  auto app = record->app.lock();
  if (!app) return std::nullopt;
  last_ = app;
  app_handle handle(std::move(app));
  const shell_config& config = handle.config();
  notification_identity identity;
  // With no product name, the notifications show the identifier, the same string used as the
  // desktop entry.
  identity.app_name = config.identity.product_name.value_or(config.identity.identifier);
  identity.desktop_entry = config.identity.identifier;
  identity.open_label = config.page_texts.open_action;
  const icon_view icon = standard_window_icon(config);
  identity.icon = icon.rgba;
  identity.icon_width = int(icon.width);
  identity.icon_height = int(icon.height);
  // Runs on every lookup, so the identity always follows the most recent web view asked about.
  notifications_->identify(identity);
  return handle;
}

std::optional<app_handle> page_services::last_app() {
  // last_ is weak, so an application that has since gone yields nothing.
  auto app = last_.lock();
  if (!app) return std::nullopt;
  return app_handle(std::move(app));
}

page_services* page_services_of(WebKitWebContext* context) {
  return context ? static_cast<page_services*>(g_object_get_data(G_OBJECT(context), services_key)) : nullptr;
}

void attach_page_services(WebKitWebView* view) {
  auto* services = page_services_of(webkit_web_view_get_context(view));
  // A context that attach never saw gets no permission handlers at all.
  if (!services) return;
  // Before the first page loads: the web process asks for the notification
  // permissions it starts with, and they come from this application's store.
  (void)services->app_of(view);
  attach_permission_requests(view, *services);
}

}  // namespace zs::gtk
