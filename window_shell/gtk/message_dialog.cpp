#include "window_shell/gtk/message_dialog.hpp"

#include <gtk/gtk.h>

#include "window_shell/core/dialog/answer_thread.hpp"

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

// A dialog on screen holds its callback, not a thread: its answer is handed
// to the facility's answer thread when it comes.
struct shown_dialog {
  dialog_buttons buttons;
  dialog_callback callback;
  answer_thread answers;
  bool answered = false;

  void answer(const button_answer& pressed) {
    if (answered) return;
    answered = true;
    const bool value = dialog_answer_from(pressed, ok_label_of(buttons));
    (void)answers.deliver([callback = std::move(callback), value] { callback(value); });
  }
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
  shown->answer(answer_for(shown->buttons, response));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* shown = static_cast<shown_dialog*>(data);
  shown->answer(button_answer{});
  delete shown;
}

// Loop thread: shows the dialog. Its answer goes to the answer thread.
void show_on_loop(const dialog_request& request, dialog_callback callback, const answer_thread& answers) {
  GtkWindow* owner = nullptr;  // owner windows are not looked up: no window blocks on a dialog
  GtkWidget* widget = gtk_message_dialog_new(owner, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(request.kind),
                                             GTK_BUTTONS_NONE, "%s", request.message.c_str());
  show_icon(GTK_MESSAGE_DIALOG(widget), request.kind);
  gtk_window_set_title(GTK_WINDOW(widget), request.title.c_str());
  gtk_window_set_modal(GTK_WINDOW(widget), FALSE);
  add_buttons(GTK_DIALOG(widget), request.buttons);
  auto* shown = new shown_dialog{request.buttons, std::move(callback), answers};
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
    // The dialog is GTK's, so it lives on the loop; its answer never comes
    // from the loop itself, but from the answer thread.
    (void)app_.post([request = std::move(request), callback = std::move(callback), answers = answers_]() mutable {
      show_on_loop(request, std::move(callback), answers);
    });
  }

 private:
  app_handle app_;
  answer_thread answers_;
};

}  // namespace

std::shared_ptr<message_dialog_facility> make_gtk_message_dialog_facility(app_handle app, std::string default_title) {
  return std::make_shared<gtk_message_dialog_facility>(std::move(app), std::move(default_title));
}

}  // namespace zs::gtk
