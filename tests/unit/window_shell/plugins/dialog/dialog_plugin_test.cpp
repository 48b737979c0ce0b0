/*
 * Tests the dialog plug-in at two levels: the readers read_message_box and
 * read_file_dialog_options called directly, and the full commands posted through the plugin
 * fixture. The fixture's fake facilities record each dialog they are asked to show in boxes->shown
 * or choosers->shown, together with a callback that the test calls to answer it. A posted dialog
 * command sends no reply until that callback runs or the recorded entry is released. So tests take
 * reply_count() before posting and read the new replies with answers_from. Argument and length
 * errors are answered at once and show nothing. Each window may keep pending_dialogs_per_window
 * dialogs waiting; past that, a call is refused with too_many_dialogs.
 */
#include "tests/support/plugin_fixture.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/plugins/dialog/file_dialog_options.hpp"
#include "window_shell/plugins/dialog/message_box_arguments.hpp"

using nlohmann::json;
using plugins_test::fixture;
using plugins_test::text_of;
using kind = zs::dialog_buttons::kind;
using pressed = zs::button_answer::kind;

namespace {

// Builds what the facility reports for a pressed button. The label matters only for custom
// buttons, where the answer rule compares it with the box's ok label.
zs::button_answer press(pressed which, std::string label = {}) { return {which, std::move(label)}; }

}  // namespace

// What the page sends, the buttons the box gets, and what each way of
// leaving it answers.
TEST(message_boxes, labels_map_to_buttons_and_the_answer_rule_decides) {
  // Each row holds the command and its arguments, and the button set and the two labels
  // read_message_box must produce. It also holds pairs of a simulated press and the boolean the
  // command should answer for it.
  struct row {
    std::string command;
    json arguments;
    kind buttons;
    std::string first, second;
    std::vector<std::pair<zs::button_answer, bool>> answers;
  };
  // The rules these rows pin down: message with no label gives a plain ok, while an okButtonLabel
  // makes it ok_custom with that label. An ask with no labels is yes_no; any label moves ask or
  // confirm to ok_cancel_custom, and a label the page left out takes a default. For example, only
  // noButtonLabel "Never" gives "Yes" and "Never", and a null cancelButtonLabel counts as absent
  // and becomes "Cancel". Non-ASCII labels are kept byte for byte.
  const row rows[] = {
      {"message", {{"message", "m"}}, kind::ok, "", "", {{press(pressed::ok), true}, {press(pressed::cancel), false}}},
      {"message",
       {{"message", "m"}, {"okButtonLabel", "Fine"}},
       kind::ok_custom,
       "Fine",
       "",
       {{press(pressed::custom, "Fine"), true}, {press(pressed::cancel), false}}},
      {"ask",
       {{"message", "m"}},
       kind::yes_no,
       "",
       "",
       {{press(pressed::yes), true}, {press(pressed::no), false}, {press(pressed::cancel), false}}},
      {"ask",
       {{"message", "m"}, {"yesButtonLabel", "Go"}, {"noButtonLabel", "Stay"}},
       kind::ok_cancel_custom,
       "Go",
       "Stay",
       {{press(pressed::custom, "Go"), true},
        {press(pressed::custom, "Stay"), false},
        {press(pressed::cancel), false}}},
      {"ask",
       {{"message", "m"}, {"noButtonLabel", "Never"}},
       kind::ok_cancel_custom,
       "Yes",
       "Never",
       {{press(pressed::custom, "Yes"), true}, {press(pressed::custom, "Never"), false}}},
      {"confirm",
       {{"message", "m"}},
       kind::ok_cancel,
       "",
       "",
       {{press(pressed::ok), true}, {press(pressed::cancel), false}}},
      {"confirm",
       {{"message", "m"}, {"okButtonLabel", "确认"}, {"cancelButtonLabel", "取消"}},
       kind::ok_cancel_custom,
       "确认",
       "取消",
       {{press(pressed::custom, "确认"), true}, {press(pressed::custom, "取消"), false}}},
      {"confirm",
       {{"message", "m"}, {"okButtonLabel", "Delete"}, {"cancelButtonLabel", nullptr}},
       kind::ok_cancel_custom,
       "Delete",
       "Cancel",
       {{press(pressed::custom, "Delete"), true}, {press(pressed::custom, "Cancel"), false}}},
  };
  for (const auto& r : rows) {
    // The empty base request supplies no title, so only the arguments decide the box.
    auto box = zs::read_message_box(r.command, r.arguments, {});
    ASSERT_TRUE(box.ok()) << r.arguments.dump() << ": " << box.failure().text;
    EXPECT_EQ(box->buttons.which, r.buttons) << r.arguments.dump();
    EXPECT_EQ(box->buttons.ok_label, r.first) << r.arguments.dump();
    EXPECT_EQ(box->buttons.cancel_label, r.second) << r.arguments.dump();
    // dialog_answer_from is true only for the press that matches the ok side. With the custom set
    // "Go"/"Stay", pressing custom "Go" answers true, while custom "Stay" or cancel answers false.
    for (const auto& [answer, expected] : r.answers)
      EXPECT_EQ(zs::dialog_answer_from(answer, zs::ok_label_of(box->buttons)), expected)
          << r.arguments.dump() << " pressing " << answer.label;
  }
}

TEST(message_boxes, title_kind_and_message_are_read) {
  // The base request carries the title used when the page sends none.
  zs::dialog_request base;
  base.title = "ZOLVI";
  // A null title counts as no title, so plain keeps the base title.
  auto plain = zs::read_message_box("message", {{"message", "hello"}, {"title", nullptr}}, base);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->message, "hello");
  EXPECT_EQ(plain->title, "ZOLVI");
  // With no kind given, the box is info.
  EXPECT_EQ(plain->kind, zs::dialog_kind::info);
  // The reader sets no owner window on the box.
  EXPECT_FALSE(plain->owner);
  // An empty message is accepted; only a missing or non-string message is an error.
  auto titled = zs::read_message_box("ask", {{"message", ""}, {"title", "Sure?"}, {"kind", "warning"}}, base);
  ASSERT_TRUE(titled.ok());
  EXPECT_EQ(titled->title, "Sure?");
  EXPECT_EQ(titled->kind, zs::dialog_kind::warning);
  // "error" is the third kind accepted; any other text, such as "question" below, is refused.
  EXPECT_EQ(zs::read_message_box("confirm", {{"message", "x"}, {"kind", "error"}}, base)->kind, zs::dialog_kind::error);
}

TEST(dialog_commands, argument_errors_name_the_argument_and_the_command) {
  struct row {
    std::string cmd;
    json arguments;
    std::string text;
  };
  // Every text has the form invalid args `<argument>` for command `<command>`: <reason>. For open
  // and save in these rows the argument is options, and the reason names the field inside it. For
  // example, a filter without extensions gives field `filters`: missing field `extensions`, and a
  // wrong type inside the extension list is reported under field `filters` as well.
  const row rows[] = {
      {"message", json::object(),
       "invalid args `message` for command `message`: command message missing required key message"},
      {"ask",
       {{"message", 1}},
       "invalid args `message` for command `ask`: invalid type: integer `1`, expected a string"},
      {"confirm",
       {{"message", "m"}, {"title", false}},
       "invalid args `title` for command `confirm`: invalid type: boolean `false`, expected a string"},
      {"ask",
       {{"message", "m"}, {"kind", "question"}},
       "invalid args `kind` for command `ask`: unknown variant `question`, expected one of `info`, `warning`, `error`"},
      {"ask",
       {{"message", "m"}, {"yesButtonLabel", 2.5}},
       "invalid args `yesButtonLabel` for command `ask`: invalid type: floating point `2.5`, expected a string"},
      {"confirm",
       {{"message", "m"}, {"cancelButtonLabel", json::object()}},
       "invalid args `cancelButtonLabel` for command `confirm`: invalid type: map, expected a string"},
      {"open", json::object(), "invalid args `options` for command `open`: command open missing required key options"},
      {"save",
       {{"options", "x"}},
       "invalid args `options` for command `save`: invalid type: string \"x\", expected a map"},
      {"open",
       {{"options", {{"multiple", "yes"}}}},
       "invalid args `options` for command `open`: field `multiple`: invalid type: string \"yes\", expected a boolean"},
      {"open",
       {{"options", {{"filters", {{{"name", "Images"}}}}}}},
       "invalid args `options` for command `open`: field `filters`: missing field `extensions`"},
      {"save",
       {{"options", {{"filters", {{{"name", "Text"}, {"extensions", {"txt", 3}}}}}}}},
       "invalid args `options` for command `save`: field `filters`: invalid type: integer `3`, expected a string"},
      {"save",
       {{"options", {{"defaultPath", 9}}}},
       "invalid args `options` for command `save`: field `defaultPath`: invalid type: integer `9`, expected a string"},
  };
  fixture f;
  for (const auto& r : rows) {
    // f.one posts the message and returns its single reply, which here is the refusal sent at
    // once.
    auto answer = f.one(f.message("plugin:dialog|" + r.cmd, r.arguments));
    EXPECT_FALSE(answer.ok) << r.cmd << " " << r.arguments.dump();
    EXPECT_EQ(text_of(answer), r.text);
  }
  // None of the refused calls reached either facility.
  EXPECT_TRUE(f.boxes->shown.empty());
  EXPECT_TRUE(f.choosers->shown.empty());
}

TEST(dialog_commands, a_box_answers_only_when_the_facility_does) {
  fixture f;
  // With no title sent, a dialog gets the app's package name as its title.
  EXPECT_EQ(f.default_title, zolvi::build_app_context().package.name);
  // The message-box facility registered in the app's managed state is the fixture's recording
  // fake, so every box the plug-in shows lands in f.boxes.
  EXPECT_EQ(f.app->handle().get_managed_state<zs::message_dialog_facility>(), f.boxes);

  // Replies made before this point are left out of the count, so only this test's answers are
  // read.
  const auto before = f.reply_count();
  f.post(f.message("plugin:dialog|confirm", {{"message", "Delete it?"}, {"okButtonLabel", "Delete"}}));
  f.post(f.message("plugin:dialog|message", {{"message", "Done"}}));
  ASSERT_EQ(f.boxes->shown.size(), 2u);
  EXPECT_EQ(f.reply_count(), before);  // both still open: no answer, and the loop was not held up
  EXPECT_EQ(f.boxes->shown[0].request.message, "Delete it?");
  // The confirm sent no title, so its request carries the default title.
  EXPECT_EQ(f.boxes->shown[0].request.title, f.default_title);

  // Answered in the other order, each on its own.
  f.boxes->shown[1].callback(true);
  // Each callback sends its own reply when it runs. The message box, answered first, is answers[0]
  // with true; the confirm, answered second with false, is answers[1].
  f.boxes->shown[0].callback(false);
  // answers_from(before, 2) reads the two replies made after before.
  auto answers = f.answers_from(before, 2);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].body, true);
  EXPECT_EQ(answers[1].body, false);
}

TEST(dialog_commands, a_box_the_facility_drops_is_answered_with_a_failure) {
  fixture f;
  const auto before = f.reply_count();
  f.post(f.message("plugin:dialog|ask", {{"message", "m"}}));
  ASSERT_EQ(f.boxes->shown.size(), 1u);
  f.boxes->shown.clear();  // released uncalled, as when the loop no longer takes the dialog
  // Releasing the recorded callback without calling it is enough to produce a reply.
  auto answers = f.answers_from(before);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].ok);
  // The text is a failure the plug-in makes itself, not one from the facility.
  EXPECT_EQ(text_of(answers[0]), "the dialog could not be shown");
}

TEST(file_dialogs, options_reach_the_chooser_and_the_choice_comes_back) {
  fixture f;
  // Keys the reader does not know, such as somethingElse, are ignored, not refused.
  const json open_options = {{"title", "Pick"},
                             {"defaultPath", "/tmp"},
                             {"multiple", true},
                             {"filters", {{{"name", "Images"}, {"extensions", {"png", "jpg"}}}}},
                             {"somethingElse", 1}};
  struct row {
    std::string command;
    json options;
    // nullopt stands for a chooser the user cancelled.
    std::optional<std::vector<std::string>> chosen;
    json answer;
  };
  // The answer's shape follows the request. An open with multiple answers a list of the chosen
  // paths, and an open without multiple answers one string. A save answers one string even when
  // multiple is true, and a cancelled chooser answers null.
  const row rows[] = {
      {"open", open_options, std::vector<std::string>{"/tmp/a.png", "/tmp/b.jpg"}, {"/tmp/a.png", "/tmp/b.jpg"}},
      {"open", open_options, std::nullopt, nullptr},
      {"open", json::object(), std::vector<std::string>{"/tmp/a.png"}, "/tmp/a.png"},
      {"open", {{"directory", true}}, std::vector<std::string>{"/tmp"}, "/tmp"},
      {"save",
       {{"defaultPath", "/tmp/report.txt"}, {"multiple", true}},
       std::vector<std::string>{"/tmp/r.txt"},
       "/tmp/r.txt"},
      {"save", json::object(), std::nullopt, nullptr},
  };
  for (const auto& r : rows) {
    const auto before = f.reply_count();
    f.post(f.message("plugin:dialog|" + r.command, {{"options", r.options}}));
    ASSERT_EQ(f.choosers->shown.size(), 1u) << r.options.dump();
    EXPECT_EQ(f.reply_count(), before);
    // The entry is moved out and the list cleared, so every row finds exactly one new chooser, and
    // its callback still answers after the entry has left the list.
    auto shown = std::move(f.choosers->shown.front());
    f.choosers->shown.clear();
    shown.callback(r.chosen);
    auto answers = f.answers_from(before);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].body, r.answer) << r.command << " " << r.options.dump();
  }
}

TEST(file_dialogs, the_options_are_read_field_by_field) {
  // A null multiple reads as false, and the extension "*" is kept as given.
  auto open =
      zs::read_file_dialog_options("open", {{"options",
                                             {{"title", "Pick"},
                                              {"defaultPath", "/tmp"},
                                              {"directory", true},
                                              {"multiple", nullptr},
                                              {"filters", {{{"name", "Images"}, {"extensions", {"png", "*"}}}}}}}});
  ASSERT_TRUE(open.ok()) << open.failure().text;
  EXPECT_EQ(open->action, zs::file_dialog_request::kind::open);
  EXPECT_EQ(open->title, std::optional<std::string>("Pick"));
  EXPECT_EQ(open->default_path, std::optional<std::string>("/tmp"));
  EXPECT_TRUE(open->directory);
  EXPECT_FALSE(open->multiple);
  ASSERT_EQ(open->filters.size(), 1u);
  EXPECT_EQ(open->filters[0].name, "Images");
  EXPECT_EQ(open->filters[0].extensions, (std::vector<std::string>{"png", "*"}));

  // A save dialog names one file, whatever the page asks.
  auto save = zs::read_file_dialog_options("save", {{"options", {{"directory", true}, {"multiple", true}}}});
  ASSERT_TRUE(save.ok());
  EXPECT_EQ(save->action, zs::file_dialog_request::kind::save);
  // directory and multiple are both forced off for save, although the page asked for both.
  EXPECT_FALSE(save->directory);
  EXPECT_FALSE(save->multiple);
}

TEST(file_dialogs, a_failure_of_the_chooser_is_answered_with_its_text) {
  fixture f;
  const auto before = f.reply_count();
  f.post(f.message("plugin:dialog|open", {{"options", json::object()}}));
  ASSERT_EQ(f.choosers->shown.size(), 1u);
  // The chooser reports an error instead of paths; its text is the failure text the page gets,
  // unchanged.
  f.choosers->shown[0].callback(zs::error{"the chosen path is not valid UTF-8"});
  auto answers = f.answers_from(before);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].ok);
  EXPECT_EQ(text_of(answers[0]), "the chosen path is not valid UTF-8");
}

// A page may keep a bounded number of its dialogs waiting; beyond that a call
// is answered at once with the bound's text and shows nothing, until an
// answer, or a dialog the facility drops, gives a place back. Each window has
// its own places.
TEST(dialog_commands, a_window_keeps_at_most_its_bound_of_dialogs_waiting) {
  fixture f;
  // A second window, chatwindow, is built so that its places can be told apart from main's;
  // run_pending lets the backend finish creating it.
  ASSERT_TRUE(zs::build_window(zs::new_window_builder(f.app->handle(), "chatwindow", "index.html")).ok());
  f.backend->run_pending();
  const std::size_t bound = zs::pending_dialogs_per_window;
  const std::string refused(zs::too_many_dialogs);
  const auto before = f.reply_count();
  // i + 2 < bound posts bound - 2 message boxes. With the open and save below, exactly bound
  // dialogs wait in main, and the count is shared by boxes and choosers.
  for (std::size_t i = 0; i + 2 < bound; ++i) f.post(f.message("plugin:dialog|message", {{"message", "m"}}));
  f.post(f.message("plugin:dialog|open", {{"options", json::object()}}));
  f.post(f.message("plugin:dialog|save", {{"options", json::object()}}));
  // All bound dialogs are shown and none is answered yet.
  ASSERT_EQ(f.boxes->shown.size() + f.choosers->shown.size(), bound);
  EXPECT_EQ(f.reply_count(), before);

  // Full: every kind of dialog is refused, at once, and none is shown.
  for (const auto& [command, arguments] :
       std::vector<std::pair<std::string, json>>{{"message", {{"message", "m"}}},
                                                 {"ask", {{"message", "m"}}},
                                                 {"confirm", {{"message", "m"}}},
                                                 {"open", {{"options", json::object()}}},
                                                 {"save", {{"options", json::object()}}}}) {
    // A refusal is immediate, so f.one gets its reply without any dialog being answered.
    auto answer = f.one(f.message("plugin:dialog|" + command, arguments));
    EXPECT_FALSE(answer.ok) << command;
    EXPECT_EQ(text_of(answer), refused) << command;
  }
  // The refused calls added nothing to either facility.
  EXPECT_EQ(f.boxes->shown.size() + f.choosers->shown.size(), bound);
  // An argument error is still the argument error.
  EXPECT_EQ(text_of(f.one(f.message("plugin:dialog|message", json::object()))),
            "invalid args `message` for command `message`: command message missing required key message");

  // Another window has places of its own.
  const auto from_main = f.reply_count();
  // Posted as chatwindow, this box takes one of that window's places, although main is full.
  f.post(f.message("plugin:dialog|message", {{"message", "other"}}), "chatwindow");
  EXPECT_EQ(f.reply_count(), from_main);  // waiting, not refused
  ASSERT_EQ(f.boxes->shown.back().request.message, "other");

  // An answer gives a place back; so does a dialog the facility lets go.
  const auto answered = f.reply_count();
  // Answering the oldest box frees one of main's places.
  f.boxes->shown[0].callback(true);
  ASSERT_EQ(f.answers_from(answered).size(), 1u);
  // That freed place is taken at once by this box, so main is full again.
  f.post(f.message("plugin:dialog|message", {{"message", "after an answer"}}));
  EXPECT_EQ(f.boxes->shown.back().request.message, "after an answer");
  f.choosers->shown.clear();  // both released uncalled: answered with a failure, their places free
  // The two choosers released above freed two places, which this open and save fill again.
  f.post(f.message("plugin:dialog|open", {{"options", {{"title", "after a drop"}}}}));
  f.post(f.message("plugin:dialog|save", {{"options", {{"title", "after a drop"}}}}));
  // The list was cleared, so exactly these two choosers are in it.
  ASSERT_EQ(f.choosers->shown.size(), 2u);
  EXPECT_EQ(f.choosers->shown[1].request.title, std::optional<std::string>("after a drop"));
  // Full again.
  EXPECT_EQ(text_of(f.one(f.message("plugin:dialog|message", {{"message", "m"}}))), refused);
}

// Every text a dialog shows is held to its limit (window_limits.hpp): the
// ends are taken, one byte more is refused by its length, and no dialog is
// asked for.
TEST(dialog_commands, texts_past_their_limits_are_refused_by_length) {
  // Each text sits exactly at its limit: message 65536 bytes, title and labels 4096, and a path of
  // 4096 bytes counting its leading slash. An extension may be 1024 bytes, and 256 filters and 256
  // extensions are the list limits.
  const std::string m(65536, 'm'), t(4096, 't'), p = "/" + std::string(4095, 'p'), e(1024, 'e');
  json filters = json::array(), extensions = json::array();
  for (int i = 0; i < 256; ++i) filters.push_back({{"name", "f"}, {"extensions", {"txt"}}});
  for (int i = 0; i < 256; ++i) extensions.push_back("x");
  // Returns a copy of list with item appended, so one base list can be pushed one past its limit.
  auto more = [](json list, json item) {
    list.push_back(std::move(item));
    return list;
  };
  struct row {
    std::string cmd;
    json arguments;
    std::string error;  // empty: the dialog is asked for
  };
  // Accepted rows sit at the limits; each refused row is one past one limit. The save row that is
  // accepted swaps the first extension for the 1024-byte one, which keeps the list at 256. The
  // confirm with 20000000 bytes shows that the error reports the real length, not the limit plus
  // one.
  const row rows[] = {
      {"message", {{"message", m}, {"title", t}, {"okButtonLabel", t}}, ""},
      {"ask", {{"message", "m"}, {"yesButtonLabel", t}, {"noButtonLabel", t}}, ""},
      {"message",
       {{"message", m + "m"}},
       "invalid args `message` for command `message`: invalid length 65537, expected a text of at most 65536 bytes"},
      {"confirm",
       {{"message", std::string(20'000'000, 'm')}},
       "invalid args `message` for command `confirm`: invalid length 20000000, expected a text of at most 65536 "
       "bytes"},
      {"message",
       {{"message", "m"}, {"title", t + "t"}},
       "invalid args `title` for command `message`: invalid length 4097, expected a text of at most 4096 bytes"},
      {"confirm",
       {{"message", "m"}, {"cancelButtonLabel", t + "t"}},
       "invalid args `cancelButtonLabel` for command `confirm`: invalid length 4097, expected a text of at most 4096 "
       "bytes"},
      {"open", {{"options", {{"title", t}, {"defaultPath", p}, {"filters", filters}}}}, ""},
      {"save",
       {{"options",
         {{"filters", {{{"name", t}, {"extensions", more(json(extensions.begin() + 1, extensions.end()), e)}}}}}}},
       ""},
      {"open",
       {{"options", {{"title", t + "t"}}}},
       "invalid args `options` for command `open`: field `title`: invalid length 4097, expected a text of at most "
       "4096 bytes"},
      {"save",
       {{"options", {{"defaultPath", p + "p"}}}},
       "invalid args `options` for command `save`: field `defaultPath`: invalid length 4097, expected a path of at "
       "most 4096 bytes"},
      {"open",
       {{"options", {{"filters", more(filters, {{"name", "f"}, {"extensions", {"txt"}}})}}}},
       "invalid args `options` for command `open`: field `filters`: invalid length 257, expected at most 256 "
       "filters"},
      {"open",
       {{"options", {{"filters", {{{"name", t + "t"}, {"extensions", {"txt"}}}}}}}},
       "invalid args `options` for command `open`: field `filters`: invalid length 4097, expected a text of at most "
       "4096 bytes"},
      {"open",
       {{"options", {{"filters", {{{"name", "f"}, {"extensions", more(more(extensions, "y"), "z")}}}}}}},
       "invalid args `options` for command `open`: field `filters`: invalid length 258, expected at most 256 "
       "extensions"},
      {"save",
       {{"options", {{"filters", {{{"name", "f"}, {"extensions", {e + "e"}}}}}}}},
       "invalid args `options` for command `save`: field `filters`: invalid length 1025, expected an extension of at "
       "most 1024 bytes"},
  };
  fixture f;
  for (const auto& r : rows) {
    // The trace is cut to 80 characters because some arguments are megabytes long.
    SCOPED_TRACE(r.cmd + " " + r.arguments.dump().substr(0, 80));
    // Accepted dialogs are never answered here, so they stay waiting across rows; only the change
    // in counts is checked.
    const auto boxes = f.boxes->shown.size(), choosers = f.choosers->shown.size();
    const auto before = f.reply_count();
    f.post(f.message("plugin:dialog|" + r.cmd, r.arguments));
    // An accepted dialog adds exactly one shown entry and no reply. A refused one replies once
    // with the error and shows nothing.
    if (r.error.empty()) {
      EXPECT_EQ(f.boxes->shown.size() + f.choosers->shown.size(), boxes + choosers + 1);
      EXPECT_EQ(f.reply_count(), before);
    } else {
      auto answers = f.answers_from(before);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_FALSE(answers[0].ok);
      EXPECT_EQ(text_of(answers[0]), r.error);
      EXPECT_EQ(f.boxes->shown.size(), boxes);
      EXPECT_EQ(f.choosers->shown.size(), choosers);
    }
  }
}
