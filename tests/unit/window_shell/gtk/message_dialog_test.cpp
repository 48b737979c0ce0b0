// The GTK message dialog as the user sees it: a real dialog on a real loop,
// its icon looked up in the icon theme, answered by pressing its button.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "context/app_context/app_context.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/gtk/message_dialog.hpp"

namespace {

// One icon-name image found in a dialog; mapped tells whether it was actually on screen, so hidden
// images in the dialog do not count as shown.
struct shown_icon {
  std::string name;
  bool mapped = false;
};

// Walks the widget tree depth first and appends every image set from an icon name; images stored
// another way, or with no name, are skipped.
void collect_images(GtkWidget* widget, std::vector<shown_icon>& found) {
  if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_ICON_NAME) {
    const gchar* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
    if (name) found.push_back({name, bool(gtk_widget_get_mapped(widget))});
  }
  // forall, not foreach: a dialog's own parts are internal children.
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { collect_images(child, *static_cast<std::vector<shown_icon>*>(data)); },
        &found);
  }
}

// Depth-first search for the first button whose label equals label exactly; returns null when no
// button matches.
GtkWidget* find_button(GtkWidget* widget, const std::string& label) {
  if (GTK_IS_BUTTON(widget)) {
    const gchar* text = gtk_button_get_label(GTK_BUTTON(widget));
    if (text && label == text) return widget;
  }
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  // search carries the label and the hit through the single data pointer the C callback receives.
  struct search {
    const std::string& label;
    GtkWidget* hit;
  } s{label, nullptr};
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto* s = static_cast<search*>(data);
        // Once a hit is set, later siblings are not searched, so the first match in tree order
        // wins.
        if (!s->hit) s->hit = find_button(child, s->label);
      },
      &s);
  return s.hit;
}

// Scans every toplevel for a visible message dialog with exactly this title; if several match, the
// last one in the list is returned.
GtkWidget* message_dialog_titled(const std::string& title) {
  GtkWidget* hit = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* at = all; at; at = at->next) {
    auto* window = GTK_WIDGET(at->data);
    const gchar* text = gtk_window_get_title(GTK_WINDOW(window));
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window) && text && title == text) hit = window;
  }
  // Only the list is freed; the windows themselves are not released here.
  g_list_free(all);
  return hit;
}

// Pairs a dialog kind with the theme icon name the dialog is expected to show for it.
struct kind_case {
  zs::dialog_kind kind;
  const char* icon;
};

class gtk_message_dialog_icon : public ::testing::TestWithParam<kind_case> {};

// The close question asks for the information kind; message boxes of pages
// may ask for the other two.
TEST_P(gtk_message_dialog_icon, the_dialog_shows_the_theme_icon_of_its_kind_and_answers_from_its_button) {
  // An application is built on the GTK backend from a default context, and the dialog facility is
  // made from its handle with the name "Zolvi".
  auto platform = zs::gtk::make_gtk_backend();
  auto builder = zs::new_app_builder();
  ASSERT_TRUE(builder.ok());
  zolvi::app_context context{};
  auto built = zs::application::build(std::move(builder.value()), zolvi::shell_config_of(std::move(context)), *platform,
                                      {"", true});
  ASSERT_TRUE(built.ok()) << built.failure().text;
  auto app = built.value();
  auto facility = zs::gtk::make_gtk_message_dialog_facility(app->handle(), "Zolvi");

  zs::dialog_request request = facility->new_message_dialog("确认关闭窗口");
  request.title = "提示信息";
  // The test later presses the button labelled "确认", so the answer it expects is true.
  request.buttons = {zs::dialog_buttons::kind::ok_cancel_custom, "确认", "取消"};
  request.kind = GetParam().kind;

  bool found = false;
  std::vector<shown_icon> icons;
  bool in_theme = false;
  bool pressed = false;
  // Atomic because the answer callback is expected to run off the loop thread, as the last check
  // asserts.
  std::atomic<int> answers{0};
  std::atomic<bool> answer{false};
  std::atomic<bool> answered_off_loop{false};
  // Handed to the C timeout callback so it can quit the loop and record that the bound was hit.
  struct bound_state {
    zs::backend* platform;
    bool gave_up;
  } limit{platform.get(), false};
  guint bound = 0;
  platform->run([&] {
    app->start();
    // The callback counts its answers and posts the quit to the loop rather than quitting from the
    // thread it runs on.
    facility->show_message_dialog(request, [&](bool given) {
      answer = given;
      answered_off_loop = !platform->on_loop_thread();
      ++answers;
      (void)platform->post([&] { platform->quit(); });
    });
    // Queued behind the facility's own hand-over, so the dialog is up by then.
    ASSERT_TRUE(platform->post([&] {
      GtkWidget* dialog = message_dialog_titled("提示信息");
      // With no dialog found nothing will ever answer, so the loop is quit here and the check on
      // found fails.
      if (!dialog) return platform->quit();
      found = true;
      // Whatever is found, the dialog is answered, so the loop ends by the answer.
      collect_images(dialog, icons);
      // Checked against the default theme so an icon missing from the theme is told apart from a
      // wrong icon name.
      in_theme = gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), GetParam().icon);
      if (GtkWidget* ok = find_button(dialog, "确认")) {
        pressed = true;
        gtk_button_clicked(GTK_BUTTON(ok));
      } else {
        gtk_widget_destroy(dialog);
      }
    }));
    // A bound on the wait, so a missing answer fails instead of hanging.
    bound = g_timeout_add_seconds(
        30,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<bound_state*>(data);
          self->gave_up = true;
          self->platform->quit();
          return G_SOURCE_REMOVE;
        },
        &limit);
  });

  // A fired timeout has already removed itself, so the source is removed only when it did not
  // fire; removing an ID already gone would make GLib warn.
  if (!limit.gave_up) g_source_remove(bound);

  ASSERT_TRUE(found) << "no message dialog titled 提示信息";
  std::vector<std::string> shown;
  // Only mapped images count, so the dialog must show exactly one visible icon, the kind's own.
  for (const auto& icon : icons)
    if (icon.mapped) shown.push_back(icon.name);
  EXPECT_EQ(shown, std::vector<std::string>{GetParam().icon}) << icons.size() << " icon images in the dialog";
  EXPECT_TRUE(in_theme) << GetParam().icon << " is not in the icon theme";
  ASSERT_TRUE(pressed) << "no button 确认";
  EXPECT_FALSE(limit.gave_up) << "no answer within the bound";
  // Exactly one answer, true from pressing the confirm button, delivered off the loop thread.
  EXPECT_EQ(answers.load(), 1);
  EXPECT_TRUE(answer.load());
  EXPECT_TRUE(answered_off_loop.load());
}

// Test names come from the icon name with '-' turned into '_', since parameter names may hold only
// letters, digits and underscores: "dialog-warning" becomes dialog_warning.
INSTANTIATE_TEST_SUITE_P(kinds, gtk_message_dialog_icon,
                         ::testing::Values(kind_case{zs::dialog_kind::info, "dialog-information"},
                                           kind_case{zs::dialog_kind::warning, "dialog-warning"},
                                           kind_case{zs::dialog_kind::error, "dialog-error"}),
                         [](const ::testing::TestParamInfo<kind_case>& info) {
                           std::string name = info.param.icon;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Counts this process's threads as its entries under /proc/self/task, one per thread on Linux.
std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Like message_dialog_titled, but collects every visible match instead of the last one.
std::vector<GtkWidget*> message_dialogs_titled(const std::string& title) {
  std::vector<GtkWidget*> found;
  GList* all = gtk_window_list_toplevels();
  for (GList* at = all; at; at = at->next) {
    auto* window = GTK_WIDGET(at->data);
    const gchar* text = gtk_window_get_title(GTK_WINDOW(window));
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window) && text && title == text)
      found.push_back(window);
  }
  g_list_free(all);
  return found;
}

// Dialogs that wait for the user hold no thread each: their answers go to
// one answer thread when they come, one callback at a time.
TEST(gtk_message_dialog_flood, three_hundred_waiting_dialogs_hold_no_thread_each) {
  constexpr int dialogs = 300;
  auto platform = zs::gtk::make_gtk_backend();
  auto builder = zs::new_app_builder();
  ASSERT_TRUE(builder.ok());
  zolvi::app_context context{};
  auto built = zs::application::build(std::move(builder.value()), zolvi::shell_config_of(std::move(context)), *platform,
                                      {"", true});
  ASSERT_TRUE(built.ok()) << built.failure().text;
  auto app = built.value();
  auto facility = zs::gtk::make_gtk_message_dialog_facility(app->handle(), "Zolvi");

  // before and waiting are thread counts taken before the dialogs and while all of them wait;
  // shown and pressed count the dialogs found and the buttons pressed.
  std::size_t before = 0, waiting = 0, shown = 0, pressed = 0;
  std::atomic<int> answers{0}, confirmed{0}, at_once{0}, most_at_once{0}, on_loop{0};
  struct bound_state {
    zs::backend* platform;
    bool gave_up;
  } limit{platform.get(), false};
  guint bound = 0;
  platform->run([&] {
    app->start();
    before = thread_count();
    for (int i = 0; i < dialogs; ++i) {
      facility->show_message_dialog(facility->new_message_dialog("flood " + std::to_string(i)), [&](bool given) {
        // at_once counts callbacks running at the same time; the compare-exchange loop raises
        // most_at_once to now only when now is larger, retrying with the refreshed value if
        // another callback changed it in between.
        const int now = ++at_once;
        for (int seen = most_at_once; now > seen && !most_at_once.compare_exchange_weak(seen, now);) {
        }
        if (platform->on_loop_thread()) ++on_loop;
        if (given) ++confirmed;
        --at_once;
        // The 300th answer posts the quit, so the loop ends only after every dialog has answered.
        if (++answers == dialogs) (void)platform->post([&] { platform->quit(); });
      });
    }
    // Queued behind the facility's own hand-overs, so every dialog is up by then.
    ASSERT_TRUE(platform->post([&] {
      waiting = thread_count();
      // The requests set no title, and the test expects all 300 dialogs under the facility's name
      // "Zolvi".
      auto up = message_dialogs_titled("Zolvi");
      shown = up.size();
      // Every other one is confirmed with its button, the rest closed unanswered.
      for (std::size_t i = 0; i < up.size(); ++i) {
        // Even positions get their "OK" button pressed; odd positions, and any even one without
        // that button, are destroyed, so confirmed must equal pressed.
        GtkWidget* ok = i % 2 == 0 ? find_button(up[i], "OK") : nullptr;
        if (ok) {
          ++pressed;
          gtk_button_clicked(GTK_BUTTON(ok));
        } else {
          gtk_widget_destroy(up[i]);
        }
      }
      // With no dialog up nothing will answer, so the loop is quit here instead of waiting for the
      // bound.
      if (up.empty()) platform->quit();
    }));
    bound = g_timeout_add_seconds(
        60,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<bound_state*>(data);
          self->gave_up = true;
          self->platform->quit();
          return G_SOURCE_REMOVE;
        },
        &limit);
  });
  if (!limit.gave_up) g_source_remove(bound);

  EXPECT_EQ(shown, std::size_t(dialogs));
  // GTK and GLib may start a worker or two of their own; a thread a dialog
  // would be hundreds.
  EXPECT_LT(waiting, before + 8) << before << " threads before the dialogs, " << waiting << " while they wait";
  EXPECT_FALSE(limit.gave_up) << answers.load() << " answers within the bound";
  EXPECT_EQ(answers.load(), dialogs);
  EXPECT_EQ(confirmed.load(), int(pressed));
  // A most_at_once of 1 means no two callbacks overlapped; an on_loop of 0 means none ran on the
  // loop thread.
  EXPECT_EQ(most_at_once.load(), 1);
  EXPECT_EQ(on_loop.load(), 0);
}

}  // namespace
