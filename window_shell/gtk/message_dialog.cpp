#include "window_shell/gtk/message_dialog.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <exception>
#include <future>
#include <thread>

namespace zs::gtk {
namespace {

// Response ids of the buttons we add ourselves.
constexpr int response_first = 1;
constexpr int response_second = 2;

GtkMessageType message_type(dialog_kind kind) {
  switch (kind) {
    case dialog_kind::warning:
      return GTK_MESSAGE_WARNING;
    case dialog_kind::error:
      return GTK_MESSAGE_ERROR;
    case dialog_kind::info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

// The theme's icon of the kind. GTK 3 message dialogs no longer draw one for
// their message type, and the dialog must show it.
const char* icon_name(dialog_kind kind) {
  switch (kind) {
    case dialog_kind::warning:
      return "dialog-warning";
    case dialog_kind::error:
      return "dialog-error";
    case dialog_kind::info:
      break;
  }
  return "dialog-information";
}

void show_icon(GtkMessageDialog* dialog, dialog_kind kind) {
  GtkWidget* image = gtk_image_new_from_icon_name(icon_name(kind), GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_halign(image, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  // Still the one call that puts an image beside the message in GTK 3.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(dialog, image);
  G_GNUC_END_IGNORE_DEPRECATIONS
  // Setting the image turns the type into "other"; the kind is given back so
  // that assistive technologies still hear it.
  g_object_set(dialog, "message-type", message_type(kind), nullptr);
}

struct shown_dialog {
  dialog_buttons buttons;
  std::promise<button_answer> answer;
  bool answered = false;
};

button_answer answer_for(const dialog_buttons& buttons, int response) {
  using k = dialog_buttons::kind;
  button_answer answer;
  switch (response) {
    case GTK_RESPONSE_OK:
      answer.pressed = button_answer::kind::ok;
      break;
    case GTK_RESPONSE_YES:
      answer.pressed = button_answer::kind::yes;
      break;
    case GTK_RESPONSE_NO:
      answer.pressed = button_answer::kind::no;
      break;
    case response_first:
      answer.pressed = button_answer::kind::custom;
      answer.label = buttons.ok_label;
      break;
    case response_second:
      answer.pressed = buttons.which == k::ok_cancel_custom ? button_answer::kind::custom : button_answer::kind::cancel;
      answer.label = buttons.cancel_label;
      break;
    default:  // Esc, the close box, a dialog destroyed unanswered
      answer.pressed = button_answer::kind::cancel;
      break;
  }
  return answer;
}

void add_buttons(GtkDialog* dialog, const dialog_buttons& buttons) {
  using k = dialog_buttons::kind;
  switch (buttons.which) {
    case k::ok:
      gtk_dialog_add_button(dialog, "OK", GTK_RESPONSE_OK);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
      break;
    case k::ok_cancel:
      gtk_dialog_add_button(dialog, "OK", GTK_RESPONSE_OK);
      gtk_dialog_add_button(dialog, "Cancel", GTK_RESPONSE_CANCEL);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
      break;
    case k::yes_no:
      gtk_dialog_add_button(dialog, "Yes", GTK_RESPONSE_YES);
      gtk_dialog_add_button(dialog, "No", GTK_RESPONSE_NO);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_YES);
      break;
    case k::yes_no_cancel:
      gtk_dialog_add_button(dialog, "Yes", GTK_RESPONSE_YES);
      gtk_dialog_add_button(dialog, "No", GTK_RESPONSE_NO);
      gtk_dialog_add_button(dialog, "Cancel", GTK_RESPONSE_CANCEL);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_YES);
      break;
    case k::ok_custom:
      gtk_dialog_add_button(dialog, buttons.ok_label.c_str(), response_first);
      gtk_dialog_set_default_response(dialog, response_first);
      break;
    case k::ok_cancel_custom:
      gtk_dialog_add_button(dialog, buttons.ok_label.c_str(), response_first);
      gtk_dialog_add_button(dialog, buttons.cancel_label.c_str(), response_second);
      gtk_dialog_set_default_response(dialog, response_first);
      break;
  }
}

void on_response(GtkDialog* dialog, int response, gpointer data) {
  auto* shown = static_cast<shown_dialog*>(data);
  if (!shown->answered) {
    shown->answered = true;
    shown->answer.set_value(answer_for(shown->buttons, response));
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* shown = static_cast<shown_dialog*>(data);
  if (!shown->answered) {
    shown->answered = true;
    shown->answer.set_value(button_answer{});
  }
  delete shown;
}

// Loop thread: shows the dialog. Its answer goes to the future that the
// answer thread waits on.
void show_on_loop(const dialog_request& request, std::promise<button_answer> answer) {
  GtkWindow* owner = nullptr;  // owner windows are not looked up: no window blocks on a dialog
  GtkWidget* widget = gtk_message_dialog_new(owner, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(request.kind),
                                             GTK_BUTTONS_NONE, "%s", request.message.c_str());
  show_icon(GTK_MESSAGE_DIALOG(widget), request.kind);
  gtk_window_set_title(GTK_WINDOW(widget), request.title.c_str());
  gtk_window_set_modal(GTK_WINDOW(widget), FALSE);
  add_buttons(GTK_DIALOG(widget), request.buttons);
  auto* shown = new shown_dialog{request.buttons, std::move(answer)};
  g_signal_connect(widget, "response", G_CALLBACK(on_response), shown);
  g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), shown);
  gtk_widget_show_all(widget);
  gtk_window_present(GTK_WINDOW(widget));
}

class gtk_message_dialog_facility final : public message_dialog_facility {
 public:
  gtk_message_dialog_facility(app_handle app, std::string default_title)
      : message_dialog_facility(std::move(default_title)), app_(std::move(app)) {}

  void show_message_dialog(dialog_request request, dialog_callback callback) override {
    auto shared_request = std::make_shared<dialog_request>(std::move(request));
    auto shared_callback = std::make_shared<dialog_callback>(std::move(callback));
    // The dialog is GTK's, so it lives on the loop; the two threads of the
    // dialog start there, as the answer must never come from the loop itself.
    (void)app_.post([shared_request, shared_callback]() mutable {
      std::promise<button_answer> promise;
      std::future<button_answer> future = promise.get_future();
      std::string ok_label = ok_label_of(shared_request->buttons);
      try {
        std::thread([future = std::move(future), ok_label, shared_callback]() mutable {
          bool answer = dialog_answer_from(future.get(), ok_label);
          // A failure in the callback ends this thread only.
          try {
            (*shared_callback)(answer);
          } catch (const std::exception& failure) {
            std::fprintf(stderr, "dialog answer thread failed: %s\n", failure.what());
          }
        }).detach();
      } catch (const std::system_error&) {
        return;  // no answer thread: the callback is released uncalled
      }
      show_on_loop(*shared_request, std::move(promise));
    });
  }

 private:
  app_handle app_;
};

}  // namespace

std::shared_ptr<message_dialog_facility> make_gtk_message_dialog_facility(app_handle app, std::string default_title) {
  return std::make_shared<gtk_message_dialog_facility>(std::move(app), std::move(default_title));
}

}  // namespace zs::gtk
