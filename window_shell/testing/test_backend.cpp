/*
 * A hand-driven backend for tests. No event loop runs: posted work waits in a queue until the test
 * calls run_pending. Each window is a test_window_state that the test can read. create_window
 * builds that state and a native window that owns a page_channel. The test then drives pages
 * through page_post, page_send, navigate and page_open, and each reply is parsed and kept under
 * the mutex for wait_for_replies. windows_ keeps the state of every window ever made, while
 * destroy removes a window from records_. The window maps are used without the lock; only the
 * queue, the ended flag and the replies are guarded.
 */
#include "window_shell/testing/test_backend.hpp"

#include <cmath>
#include <cstdio>
#include <random>

#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/bridge/page_channel.hpp"

namespace zs::testing {

// A window as the hand-driven backend makes it, carrying out none of the
// window and web-view commands.
class test_native_window : public native_window {
 public:
  // The channel is built from owner.host_, so init must run before any window is made.
  test_native_window(test_backend& owner, std::shared_ptr<test_window_state> state, window_record& record,
                     const std::string& page_call_key)
      : owner_(owner),
        state_(std::move(state)),
        record_(record),
        key_(page_call_key),
        channel_(*owner.host_, record, page_call_key) {
    open_channel();
  }

  // The shell's script of a new page opens its channel, first of all.
  void open_channel() {
    // Each page gets a new token, and the channel receives the key followed by that token as its
    // opening message, with no reply callback. With key "K" and the first token, the message is
    // "K" then 31 zeros and a 1.
    state_->load_token = owner_.next_load_token();
    channel_.receive(key_ + state_->load_token, nullptr);
  }
  // A new page in the web view.
  void page_changed() {
    // The order matters: the old page's channel is reset first, then the host is told, and only
    // then does the new token open the channel.
    channel_.page_changed();
    if (owner_.host_) owner_.host_->native_page_changed(record_);
    open_channel();
  }
  page_channel& channel() { return channel_; }

  void restore() override {
    state_->minimized = false;
    ++state_->restore_count;
  }
  void focus() override {
    ++state_->focus_count;
    // Every call is counted, but focus is taken only by a window that is visible and not
    // minimized.
    if (state_->settings.visible && !state_->minimized) owner_.take_focus(state_->label);
  }
  void destroy() override {
    // A second destroy does nothing, so the host hears of the destruction once only.
    if (state_->destroyed) return;
    state_->destroyed = true;
    state_->focused = false;
    // The record goes but the state stays in windows_, so tests can still read a destroyed window.
    owner_.records_.erase(state_->label);
    channel_.end();
    if (owner_.host_) owner_.host_->native_destroyed(record_);
  }
  void evaluate_script(const std::string& script) override { state_->evaluated_scripts.push_back(script); }
  void write_console(const std::string& line) override { state_->console_lines.push_back(line); }
  std::string current_address() const override { return state_->address; }

 protected:
  test_window_state& state() const { return *state_; }

 private:
  test_backend& owner_;
  std::shared_ptr<test_window_state> state_;
  window_record& record_;
  std::string key_;
  page_channel channel_;
};

// The window commands a test can see the effect of; the rest are the GTK backend's.
class test_window_with_commands final : public test_native_window {
 public:
  using test_native_window::test_native_window;

  result<std::string> title() override { return state().settings.title; }
  result<bool> is_visible() override { return state().settings.visible; }
  result<bool> is_minimized() override { return state().minimized; }
  result<bool> is_focused() override { return state().focused; }
  // The scale is fixed at 1.0, so logical and physical sizes are equal.
  result<double> scale_factor() override { return 1.0; }
  result<physical_size> inner_size() override { return content_size(); }
  result<physical_size> outer_size() override { return content_size(); }
  status hide() override {
    state().settings.visible = false;
    return success();
  }
  status show() override {
    state().settings.visible = true;
    return success();
  }
  status set_size(logical_size size) override { return resize(size); }
  // The web view fills its window: its size is the window's inner size.
  result<physical_size> webview_size() override { return content_size(); }
  result<physical_position> webview_position() override { return physical_position{0, 0}; }
  status set_webview_size(logical_size size) override { return resize(size); }
  status set_webview_zoom(double factor) override {
    state().zoom = factor;
    return success();
  }

 private:
  // At a scale factor of 1 the logical size is the physical one, in whole pixels.
  physical_size content_size() const {
    // lround rounds halves away from zero, so a width of 800.5 gives 801 pixels.
    return {int(std::lround(state().settings.width)), int(std::lround(state().settings.height))};
  }
  status resize(logical_size size) {
    state().settings.width = size.width;
    state().settings.height = size.height;
    return success();
  }
};

test_backend::test_backend(std::string origin) : origin_(std::move(origin)) {}

// A static mutex serialises the shared random_device. Each draw is narrowed to one byte, and the
// fill always reports success.
bool test_backend::device_random::fill(std::span<unsigned char> bytes) {
  static std::mutex guard;
  static std::random_device device;
  std::lock_guard lock(guard);
  for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
  return true;
}
test_backend::~test_backend() = default;

status test_backend::init(backend_host& host, const backend_options&) {
  host_ = &host;
  loop_thread_ = std::this_thread::get_id();
  return success();
}

// There is no loop here. on_started runs and returns, and posted work waits for run_pending.
void test_backend::run(std::function<void()> on_started) {
  loop_thread_ = std::this_thread::get_id();
  on_started();
}

void test_backend::quit() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  // Queued work is dropped, and from now on post refuses anything new.
  queue_.clear();
}

bool test_backend::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  // False tells the caller the work will never run. The scripted dialog, for one, then drops its
  // callback.
  if (ended_) return false;
  queue_.push_back(std::move(work));
  return true;
}

bool test_backend::on_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

result<std::unique_ptr<native_window>> test_backend::create_window(window_record& record, const window_spec& spec) {
  auto state = std::make_shared<test_window_state>();
  state->label = spec.label;
  state->settings = *spec.settings;
  state->address = spec.first_address;
  state->startup_scripts = spec.startup_scripts;
  state->shell_world_scripts = spec.shell_world_scripts;
  if (spec.parent) {
    // The parent's label is found by matching native windows. The count check keeps operator[]
    // from inserting null records for destroyed labels.
    for (const auto& [label, w] : windows_)
      if (records_.count(label) && records_[label]->native.get() == spec.parent) state->parent_label = label;
  }
  if (spec.related) {
    for (const auto& [label, w] : windows_)
      if (records_.count(label) && records_[label]->native.get() == spec.related) state->related_label = label;
  }
  state->page_popup = record.page_popup;
  state->icon = spec.icon;
  state->minimized = false;
  windows_[spec.label] = state;
  records_[spec.label] = &record;
  // Focus is taken before the native window exists, and only when the settings are both visible
  // and focused.
  if (state->settings.visible && state->settings.focus) take_focus(spec.label);
  // carries_out_commands chooses between a window that carries out no commands and one that
  // answers the few commands a test can see.
  if (!carries_out_commands)
    return std::unique_ptr<native_window>(
        std::make_unique<test_native_window>(*this, state, record, spec.page_call_key));
  return std::unique_ptr<native_window>(
      std::make_unique<test_window_with_commands>(*this, state, record, spec.page_call_key));
}

std::vector<std::string> test_backend::unapplied_settings(const zs::window_settings&) const { return {}; }

// Each item is taken under the lock but run outside it, so work can post more work, and that work
// runs in the same call. A quit stops the draining. Returns how many items ran.
std::size_t test_backend::run_pending() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (ended_ || queue_.empty()) return ran;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
    ++ran;
  }
}

bool test_backend::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

void test_backend::take_focus(const std::string& label) {
  // Every window's focus is recomputed: only the named window gets it, and never a destroyed one.
  // An unknown label leaves no window focused.
  for (auto& [l, w] : windows_) w->focused = (l == label) && !w->destroyed;
}

bool test_backend::user_close(const std::string& label) {
  auto it = records_.find(label);
  if (it == records_.end()) return false;
  // This goes through the host like a press of the close button, so the host decides what happens.
  // Returns false for unknown or destroyed labels.
  host_->native_close_requested(*it->second);
  return true;
}

void test_backend::minimize(const std::string& label) {
  if (auto it = windows_.find(label); it != windows_.end()) {
    it->second->minimized = true;
    // Minimising drops focus, and no other window gains it.
    it->second->focused = false;
  }
}

scheme_response test_backend::fetch(const std::string& label, const std::string& address) {
  auto it = records_.find(label);
  if (it == records_.end()) return {500, {}, "no such window"};
  // The address is served against the window's first address. An unknown label gets a 500 status
  // instead.
  return host_->serve_scheme(address, it->second->first_address);
}

void test_backend::navigate(const std::string& label, const std::string& address) {
  auto it = windows_.find(label);
  // The address is updated even after the window is destroyed, but only a live native window sees
  // the page change.
  if (it != windows_.end()) it->second->address = address;
  if (auto record = records_.find(label); record != records_.end() && record->second->native)
    static_cast<test_native_window&>(*record->second->native).page_changed();
}

std::string test_backend::next_load_token() {
  char text[33];
  // The counter is printed as 32 zero-padded hex digits, with the 33rd byte for the terminator.
  // The tokens 1, 2 and so on are unique within one backend.
  std::snprintf(text, sizeof text, "%032llx", static_cast<unsigned long long>(++load_tokens_drawn_));
  return text;
}

std::string test_backend::page_open(const std::string& label, const std::string& address) {
  auto it = records_.find(label);
  if (it == records_.end()) return {};
  // The host may refuse and return null. An empty label means no window was made, and a made
  // window is named by finding its native window in records_.
  native_window* made = host_->page_window_requested(*it->second, page_window_request{address});
  if (!made) return {};
  for (const auto& [other, record] : records_)
    if (record->native.get() == made) return other;
  return {};
}

void test_backend::page_post(const std::string& label, nlohmann::json request) {
  // A request to an unknown or destroyed label is dropped. page_post passes parsed JSON, while
  // page_send passes raw text as a page would.
  if (auto* channel = channel_of(label)) channel->take(std::move(request), keep_reply(label));
}

void test_backend::page_send(const std::string& label, std::string_view text) {
  if (auto* channel = channel_of(label)) channel->receive(text, keep_reply(label));
}

page_channel* test_backend::channel_of(const std::string& label) {
  auto it = records_.find(label);
  if (it == records_.end() || !it->second->native) return nullptr;
  // The cast relies on every native window having come from create_window here.
  return &static_cast<test_native_window&>(*it->second->native).channel();
}

std::function<void(std::string)> test_backend::keep_reply(const std::string& label) {
  return [this, label](std::string reply) {
    // The page's half reads the same two members.
    auto read = nlohmann::json::parse(reply);
    // The body is moved out of the parsed object before the raw text is moved into reply_texts_.
    page_command_answer answer{read.at("ok").get<bool>(), std::move(read.at("body"))};
    {
      std::lock_guard lock(mutex_);
      replies_.emplace_back(label, std::move(answer));
      reply_texts_.emplace_back(label, std::move(reply));
    }
    // Waiters are notified only after the lock is released.
    replied_.notify_all();
  };
}

bool test_backend::wait_for_replies(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The count is over every reply since the start, not since this call. After 2 replies,
  // wait_for_replies(3) waits for just one more.
  return replied_.wait_for(lock, limit, [&] { return replies_.size() >= count; });
}

std::vector<std::pair<std::string, page_command_answer>> test_backend::replies() const {
  std::lock_guard lock(mutex_);
  return replies_;
}

std::vector<std::pair<std::string, std::string>> test_backend::reply_texts() const {
  std::lock_guard lock(mutex_);
  return reply_texts_;
}

const test_window_state* test_backend::window(const std::string& label) const {
  auto it = windows_.find(label);
  // Returns null only for a label that was never made. Destroyed windows are still found here.
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<std::string> test_backend::live_labels() const {
  std::vector<std::string> labels;
  // Lists records_, so windows already destroyed are left out.
  for (const auto& [label, record] : records_) labels.push_back(label);
  return labels;
}

}  // namespace zs::testing
