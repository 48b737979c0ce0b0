// The user's answers to permission questions, by origin and kind, kept in a
// file of the user's alone and read again at the next start. A store that
// cannot be read or is not what this program writes counts as empty and is
// written anew.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/app/status.hpp"

namespace zs {

enum class permission_kind { notification, camera, microphone, location };

// "notification", "camera", "microphone", "location": the names in the file.
std::string_view permission_name(permission_kind kind);
std::optional<permission_kind> permission_from_name(std::string_view name);

// Where the store lives. Each platform gives its own: on Linux a file only
// its user may read, in the application's data folder.
class store_file {
 public:
  virtual ~store_file() = default;
  // The whole text; nothing when there is no file yet; a failure when there
  // is one that cannot be read.
  virtual result<std::optional<std::string>> read() = 0;
  // Replaces the whole text in one step.
  virtual status write(const std::string& text) = 0;
  // For the lines on the standard error.
  virtual std::string name() const = 0;
};

class permission_store {
 public:
  // Reads the file at once. What cannot be read or understood is written
  // over with an empty store, with a line on the standard error.
  explicit permission_store(std::unique_ptr<store_file> file);

  // The kept answer, or nothing when the user was never asked.
  std::optional<bool> answer(const std::string& origin, permission_kind kind) const;
  // Keeps the answer and writes the file. A file that cannot be written
  // leaves the answer kept for this run only, with a line on the standard
  // error.
  void remember(const std::string& origin, permission_kind kind, bool granted);
  // The origins with that answer for the kind, in order.
  std::vector<std::string> origins(permission_kind kind, bool granted) const;

  // The text the file holds for these answers.
  static std::string serialize(const std::map<std::string, std::map<permission_kind, bool>>& answers);
  // The answers of a file's text; nothing when it is not a store of ours.
  static std::optional<std::map<std::string, std::map<permission_kind, bool>>> parse(std::string_view text);

 private:
  void save();
  std::unique_ptr<store_file> file_;
  std::map<std::string, std::map<permission_kind, bool>> answers_;
};

}  // namespace zs
