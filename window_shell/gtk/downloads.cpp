/*
 * Runs WebKit downloads from start to finish. Each started download is first admitted by the
 * application's download service or cancelled. The user's chosen path then decides where the file
 * goes. WebKit writes into a hidden, uniquely named partial file beside that path, and only a
 * complete download is given the chosen name. A shared download_job attached to the WebKitDownload
 * carries the state among the destination, failed and finished handlers; its ended flag makes sure
 * each download is reported at most once.
 */
#include "window_shell/gtk/downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "window_shell/gtk/glib_ownership.hpp"
#include "window_shell/gtk/page_services.hpp"

namespace zs::gtk {
namespace {

// Key under which the job is attached to its WebKitDownload.
constexpr const char* job_key = "zs-download-job";

struct download_job {
  page_services* services = nullptr;
  app_handle app;
  std::optional<download_destination> destination;
  std::string partial;  // the file WebKit writes into
  // Also set when the download finishes or fails, so that later signals and a late destination
  // choice do nothing.
  bool ended = false;   // failed, or cancelled by us
};

// Returns the job attached to the download, or null when the download was refused or never set up
// here.
std::shared_ptr<download_job> job_of(WebKitDownload* download) {
  auto* held = static_cast<std::shared_ptr<download_job>*>(g_object_get_data(G_OBJECT(download), job_key));
  return held ? *held : nullptr;
}

// A new, empty file of ours beside the destination, hidden by its leading
// dot; its path, or nothing when none can be made.
std::optional<std::string> make_partial(const std::string& destination) {
  // Example: "/tmp/a.zip" gives a pattern of "/tmp/.a.zip.part-XXXXXX", and g_mkstemp_full
  // replaces the X's with a unique suffix.
  glib_string folder(g_path_get_dirname(destination.c_str()));
  glib_string name(g_path_get_basename(destination.c_str()));
  std::string stem = name.get();
  // Room for the dot and the suffix within the 255 bytes a name may have.
  if (stem.size() > 200) stem.resize(200);
  std::string pattern = std::string(folder.get()) + G_DIR_SEPARATOR_S + "." + stem + ".part-XXXXXX";
  // Created exclusively, so an existing file is never taken. The descriptor is closed at once
  // because WebKit writes to the path itself.
  const int fd = g_mkstemp_full(pattern.data(), O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  close(fd);
  return pattern;
}

// Gives the complete download its chosen name; what went wrong, if anything.
// A file that took the name meanwhile is only replaced when the user chose
// to replace what was there.
std::optional<download_failure> commit(const download_job& job, std::string* detail) {
  // Callers only commit a job whose destination was set.
  const std::string& target = job.destination->path;
  // Replacing was chosen, so a rename over any existing file is enough.
  if (job.destination->replaces) {
    if (g_rename(job.partial.c_str(), target.c_str()) == 0) return std::nullopt;
    *detail = std::strerror(errno);
    return download_failure::destination;
  }
  // A hard link fails if the name exists, so a file that appeared meanwhile is never overwritten.
  // After the link succeeds, only the partial name is removed.
  if (link(job.partial.c_str(), target.c_str()) == 0) {
    g_unlink(job.partial.c_str());
    return std::nullopt;
  }
  const int failure = errno;
  // Reported as the name being taken, so the caller can say so rather than report a disk failure.
  if (failure == EEXIST) return download_failure::name_taken;
  // A file system without hard links: the name is checked, then taken.
  if (!g_file_test(target.c_str(), G_FILE_TEST_EXISTS) && !g_file_test(target.c_str(), G_FILE_TEST_IS_SYMLINK) &&
      g_rename(job.partial.c_str(), target.c_str()) == 0)
    return std::nullopt;
  *detail = std::strerror(failure);
  return download_failure::destination;
}

// Marks the end as ours before cancelling, so on_failed sends no report for it.
void cancel(WebKitDownload* download, download_job& job) {
  job.ended = true;
  webkit_download_cancel(download);
}

// Returning TRUE tells WebKit the destination is being decided here. It is set later from the
// choice callback, or the download is cancelled.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto job = job_of(download);
  if (!job) return FALSE;
  // Keeps the download alive while the user is still choosing.
  gobject_ptr<WebKitDownload> held = gobject_ptr<WebKitDownload>::borrow(download);
  job->services->downloads().choose(
      job->app, suggested ? suggested : "", [job, held](std::optional<download_destination> chosen) {
        // The download already failed or was cancelled while the choice was open.
        if (job->ended) return;
        if (!chosen) return cancel(held.get(), *job);
        // No partial file could be made next to the chosen path. The failure is reported with
        // errno's text and the download is cancelled.
        auto partial = make_partial(chosen->path);
        if (!partial) {
          job->services->downloads().failed(job->app, chosen->path, download_failure::destination,
                                            std::strerror(errno));
          return cancel(held.get(), *job);
        }
        job->destination = std::move(chosen);
        job->partial = std::move(*partial);
        // The file is ours and empty: WebKit may write over it.
        webkit_download_set_allow_overwrite(held.get(), TRUE);
        webkit_download_set_destination(held.get(), job->partial.c_str());
      });
  return TRUE;
}

void on_failed(WebKitDownload*, GError* failure, gpointer data) {
  auto job = *static_cast<std::shared_ptr<download_job>*>(data);
  // Remembers whether the end was ours before the flag is set for any later signal.
  const bool ours = job->ended;
  job->ended = true;
  // Any partial file is removed, whatever the cause.
  if (!job->partial.empty()) g_unlink(job->partial.c_str());
  // Cancellations by this code or by the user are not reported as failures.
  if (ours || g_error_matches(failure, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  // WebKit's network and destination errors map to their own kinds; every other error is reported
  // as other.
  const download_failure why = g_error_matches(failure, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK)
                                   ? download_failure::network
                               : g_error_matches(failure, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)
                                   ? download_failure::destination
                                   : download_failure::other;
  // A failure before a destination was chosen is reported with an empty path.
  const std::string path = job->destination ? job->destination->path : std::string();
  job->services->downloads().failed(job->app, path, why, failure ? failure->message : "");
}

void on_finished(WebKitDownload*, gpointer data) {
  auto job = *static_cast<std::shared_ptr<download_job>*>(data);
  // Nothing to commit when the download already ended or never got a destination.
  if (job->ended || !job->destination) return;
  job->ended = true;
  std::string detail;
  const auto failure = commit(*job, &detail);
  if (!failure) {
    job->services->downloads().finished(job->app, job->destination->path);
    return;
  }
  // Commit failed, so the partial file is removed and the failure reported with its reason.
  g_unlink(job->partial.c_str());
  job->services->downloads().failed(job->app, job->destination->path, *failure, detail);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto& services = *static_cast<page_services*>(data);
  WebKitWebView* view = webkit_download_get_web_view(download);
  auto app = services.app_of(view);
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* source = request ? webkit_uri_request_get_uri(request) : nullptr;
  // Refused before the response is read: nothing is ever written.
  if (!app) std::fprintf(stderr, "download refused: it belongs to no window of this application\n");
  // A download from a view that belongs to no application window, or one the service refuses, is
  // cancelled before anything is written.
  if (!app || !services.downloads().admit(*app, page ? page : "", source ? source : "")) {
    webkit_download_cancel(download);
    return;
  }
  // The attached data owns this heap shared pointer and deletes it when the download object goes.
  // The failed and finished handlers get the same pointer, which stays valid while the download
  // lives.
  auto* job = new std::shared_ptr<download_job>(std::make_shared<download_job>());
  (*job)->services = &services;
  (*job)->app = *app;
  g_object_set_data_full(G_OBJECT(download), job_key, job,
                         [](gpointer held) { delete static_cast<std::shared_ptr<download_job>*>(held); });
  // This handler finds its job through job_key, so it needs no data pointer.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), job);
}

}  // namespace

// Handles every download that starts in this context. The services are held by pointer and must
// outlive the context's downloads.
void attach_downloads(WebKitWebContext* context, page_services& services) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &services);
}

}  // namespace zs::gtk
