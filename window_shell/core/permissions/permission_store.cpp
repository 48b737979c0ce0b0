/*
 * Maps each permission kind to the name used in the file, and keeps the answers as a map from
 * origin to kind to granted that is mirrored in a JSON file. The constructor loads the file once.
 * Each remember rewrites the whole file through save, and lookups read only the in-memory map. A
 * file that cannot be read or parsed is replaced at once with an empty store; a missing file stays
 * absent until the first answer is kept.
 */
#include "window_shell/core/permissions/permission_store.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace zs {
namespace {

// parse accepts only this exact version, so a file carrying any other version counts as foreign
// and is written over empty.
constexpr int store_version = 1;

void warn(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

std::string_view permission_name(permission_kind kind) {
  switch (kind) {
    case permission_kind::notification:
      return "notification";
    case permission_kind::camera:
      return "camera";
    case permission_kind::microphone:
      return "microphone";
    case permission_kind::location:
      return "location";
  }
  // Reached only for a value outside the four enumerators, since every one of them returns inside
  // the switch.
  return "notification";
}

std::optional<permission_kind> permission_from_name(std::string_view name) {
  // A linear search over the four kinds by their file names; an unknown name gives nothing, which
  // parse treats as a foreign file.
  for (auto kind : {permission_kind::notification, permission_kind::camera, permission_kind::microphone,
                    permission_kind::location}) {
    if (permission_name(kind) == name) return kind;
  }
  return std::nullopt;
}

std::string permission_store::serialize(const std::map<std::string, std::map<permission_kind, bool>>& answers) {
  nlohmann::json origins = nlohmann::json::object();
  for (const auto& [origin, kinds] : answers) {
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& [kind, granted] : kinds) entry[std::string(permission_name(kind))] = granted;
    origins[origin] = std::move(entry);
  }
  const nlohmann::json whole = {{"version", store_version}, {"origins", std::move(origins)}};
  // Object keys come out sorted, so "origins" precedes "version"; the text is indented by two and
  // ends with a newline.
  return whole.dump(2) + "\n";
}

std::optional<std::map<std::string, std::map<permission_kind, bool>>> permission_store::parse(std::string_view text) {
  // The non-throwing parse turns malformed text into a discarded value, which is not an object and
  // so fails the next check.
  const auto whole = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!whole.is_object()) return std::nullopt;
  const auto version = whole.find("version");
  const auto origins = whole.find("origins");
  if (version == whole.end() || *version != store_version) return std::nullopt;
  if (origins == whole.end() || !origins->is_object()) return std::nullopt;
  std::map<std::string, std::map<permission_kind, bool>> answers;
  for (const auto& [origin, kinds] : origins->items()) {
    // A single bad origin, kind name or non-boolean answer rejects the whole file, so every kept
    // answer is lost when the constructor writes it over empty.
    if (origin.empty() || !kinds.is_object()) return std::nullopt;
    for (const auto& [name, granted] : kinds.items()) {
      const auto kind = permission_from_name(name);
      if (!kind || !granted.is_boolean()) return std::nullopt;
      answers[origin][*kind] = granted.get<bool>();
    }
  }
  return answers;
}

permission_store::permission_store(std::unique_ptr<store_file> file) : file_(std::move(file)) {
  auto text = file_->read();
  if (!text.ok()) {
    warn("the permission store " + file_->name() + " cannot be read (" + text.failure().text +
         "); it is written anew, empty");
    save();
    return;
  }
  // No file yet: the store starts empty and nothing is written until the first remember.
  if (!text.value()) return;
  auto answers = parse(*text.value());
  if (!answers) {
    warn("the permission store " + file_->name() + " is not one this program wrote; it is written anew, empty");
    save();
    return;
  }
  answers_ = std::move(*answers);
}

std::optional<bool> permission_store::answer(const std::string& origin, permission_kind kind) const {
  auto entry = answers_.find(origin);
  if (entry == answers_.end()) return std::nullopt;
  auto found = entry->second.find(kind);
  if (found == entry->second.end()) return std::nullopt;
  return found->second;
}

void permission_store::remember(const std::string& origin, permission_kind kind, bool granted) {
  answers_[origin][kind] = granted;
  // Every call rewrites the whole file; if the write fails, answers_ still holds the new answer
  // for the rest of the run.
  save();
}

// answers_ is ordered by origin string, so the origins come back in ascending order.
std::vector<std::string> permission_store::origins(permission_kind kind, bool granted) const {
  std::vector<std::string> found;
  for (const auto& [origin, kinds] : answers_) {
    auto it = kinds.find(kind);
    if (it != kinds.end() && it->second == granted) found.push_back(origin);
  }
  return found;
}

void permission_store::save() {
  if (auto written = file_->write(serialize(answers_)); !written.ok())
    warn("the permission store " + file_->name() + " cannot be written: " + written.failure().text);
}

}  // namespace zs
