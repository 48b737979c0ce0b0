// A permission store that lives as long as the run: for web views that keep
// no data, and for tests.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "window_shell/core/permissions/permission_store.hpp"

namespace zs {

class memory_store_file final : public store_file {
 public:
  memory_store_file() = default;
  explicit memory_store_file(std::string text) : text_(std::move(text)) {}
  result<std::optional<std::string>> read() override { return text_; }
  status write(const std::string& text) override {
    text_ = text;
    ++writes_;
    return success();
  }
  std::string name() const override { return "(kept in memory)"; }
  const std::optional<std::string>& text() const { return text_; }
  int writes() const { return writes_; }

 private:
  std::optional<std::string> text_;
  int writes_ = 0;
};

}  // namespace zs
