// The words the shell says to the user on a page's behalf: permission
// questions, the save dialog of a download and the notice at its end. The
// application gives them in its own language; these defaults are plain
// English for an application that gives none.
#pragma once
#include <string>

namespace zs {

struct browser_texts {
  // A permission question: "{origin}" and "{what}" are filled in, "{what}"
  // with the names of the asked-for kinds joined by the separator.
  std::string question_title = "Permission";
  std::string question = "{origin} asks to {what}. Allow it?";
  std::string allow = "Allow";
  std::string deny = "Deny";
  std::string separator = ", ";
  std::string notification = "show notifications";
  std::string camera = "use the camera";
  std::string microphone = "use the microphone";
  std::string location = "know your location";

  // The label of a notification's default action (a click on it).
  std::string open_action = "Open";

  // Downloads: the save dialog's title, and the notice at the end, whose
  // body names the file ("{name}") and, on failure, the reason ("{reason}").
  std::string save_title = "Save File";
  std::string download_finished = "Download finished";
  std::string download_failed = "Download failed";
  std::string failed_body = "{name}: {reason}";
  std::string network_failure = "the connection failed";
  std::string destination_failure = "the file could not be written";
  std::string name_taken = "a file of that name appeared meanwhile";
};

}  // namespace zs
