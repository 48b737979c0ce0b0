// Downloads: the name the save dialog offers, which pages may download at
// all, the dialog's answer, and what the user is told at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/page_rights_fixture.hpp"
#include "window_shell/core/downloads/download_broker.hpp"
#include "window_shell/core/downloads/download_name.hpp"

namespace {

using page_rights_test::chat_page;
using page_rights_test::fixture;
using page_rights_test::outsider_page;
using page_rights_test::own_page;

// Each row pairs a suggestion with the name the save dialog offers: folder parts are dropped,
// leading dots go, and so do outer spaces and trailing dots. Each control character,
// direction-changing character or byte that is not UTF-8 becomes one underscore. A name with
// nothing left becomes download_fallback_name.
TEST(download_name, hostile_suggestions_become_plain_names) {
  struct row {
    std::string suggested;
    std::string offered;
  };
  const row rows[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", "bashrc"},
      {"..\\..\\AppData\\evil.exe", "evil.exe"},
      {"/etc/passwd", "passwd"},
      {"evil.desktop", "evil.desktop"},
      {".hidden", "hidden"},
      {"...", std::string(zs::download_fallback_name)},
      {"..", std::string(zs::download_fallback_name)},
      {"", std::string(zs::download_fallback_name)},
      {"folder/", std::string(zs::download_fallback_name)},
      {"  spaced name .txt  ", "spaced name .txt"},
      {"trailing.", "trailing"},
      {std::string("a\0b.txt", 7), "a_b.txt"},
      {"line\nbreak\r.txt", "line_break_.txt"},
      {"tab\there\x7f.txt", "tab_here_.txt"},
      {"c1\xc2\x85.txt", "c1_.txt"},
      {"evil\xe2\x80\xaetxt.exe", "evil_txt.exe"},  // U+202E turns the text around
      {"\xe2\x81\xa6iso\xe2\x81\xa9.txt", "_iso_.txt"},
      {"bad\xff\xfe.txt", "bad__.txt"},
      {"聊天记录.txt", "聊天记录.txt"},
  };
  // The suggestion is streamed after a failure so the failing row can be found; for the row with
  // an embedded NUL the printed text stops there.
  for (const auto& r : rows) EXPECT_EQ(zs::clean_download_name(r.suggested), r.offered) << r.suggested;
}

TEST(download_name, a_long_name_is_cut_at_a_character_and_keeps_its_extension) {
  const std::string long_ascii = std::string(10000, 'a') + ".pdf";
  const std::string cut = zs::clean_download_name(long_ascii);
  EXPECT_EQ(cut.size(), zs::download_name_limit);
  // With a limit of L, ten thousand 'a's plus ".pdf" comes back as L - 4 'a's followed by ".pdf",
  // exactly L bytes.
  EXPECT_EQ(cut, std::string(zs::download_name_limit - 4, 'a') + ".pdf");

  std::string wide;
  for (int i = 0; i < 3000; ++i) wide += "文";  // three bytes each
  const std::string wide_cut = zs::clean_download_name(wide + ".txt");
  EXPECT_LE(wide_cut.size(), zs::download_name_limit);
  EXPECT_EQ(wide_cut.substr(wide_cut.size() - 4), ".txt");
  // The length before ".txt" divides by three, so the cut fell between characters; the result may
  // therefore be shorter than the limit.
  EXPECT_EQ((wide_cut.size() - 4) % 3, 0u) << "cut inside a character";

  // Ten thousand characters with no extension at all.
  EXPECT_EQ(zs::clean_download_name(std::string(10000, 'x')), std::string(zs::download_name_limit, 'x'));
  // An "extension" that is most of the name is no extension.
  const std::string dotted = "a." + std::string(10000, 'b');
  // Only the length is checked: the name is still cut to exactly the limit.
  EXPECT_EQ(zs::clean_download_name(dotted).size(), zs::download_name_limit);
}

// Records every notice it is told and, when built unreachable, calls undelivered at once inside
// tell, so the broker's dialog fallback runs synchronously.
class counting_notifier final : public zs::desktop_notifier {
 public:
  explicit counting_notifier(bool reachable) : reachable_(reachable) {}
  void tell(zs::desktop_notice notice, std::function<void()> undelivered) override {
    told.push_back(notice);
    if (!reachable_) undelivered();
  }
  std::vector<zs::desktop_notice> told;

 private:
  bool reachable_;
};

TEST(download_broker, only_admitted_pages_may_download) {
  fixture f;
  // The broker is built without a notifier, because admit sends no notices.
  auto broker = std::make_shared<zs::download_broker>(nullptr);
  struct row {
    std::string page;
    std::string source;
    bool admitted;
  };
  // A blob: source is judged by the origin written inside it and not by the page, so a blob from
  // another origin is refused even on an admitted page. An http page or an empty page address
  // admits nothing.
  const row rows[] = {
      {chat_page, "https://files.example.net/a.pdf", true},
      {own_page, "https://chat.zolvi.example/a.pdf", true},
      {chat_page, "blob:https://chat.zolvi.example/6c1b", true},
      {own_page, "blob:zolvi://localhost/6c1b", true},
      {chat_page, "data:text/plain,hi", true},
      {outsider_page, "https://chat.zolvi.example/a.pdf", false},
      {"http://chat.zolvi.example/", "https://chat.zolvi.example/a.pdf", false},
      {"", "https://chat.zolvi.example/a.pdf", false},
      // A frame of another origin inside an admitted page makes a blob of its own.
      {chat_page, "blob:https://outsider.example/6c1b", false},
      {chat_page, "blob:null/6c1b", false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(broker->admit(f.handle(), r.page, r.source), r.admitted) << r.page << " " << r.source;
  // Deciding admission never opens a file dialog.
  EXPECT_EQ(f.files->shown(), 0u);
}

// The download folder is found only while downloads is non-empty; otherwise the lookup fails and
// the home folder, which is always found, is used.
struct fake_folders final : zs::system_folders {
  std::string downloads;
  zs::result<std::string> find(zs::system_folder which) const override {
    if (which == zs::system_folder::download && !downloads.empty()) return downloads;
    if (which == zs::system_folder::home) return std::string("/home/someone");
    return zs::error{"none"};
  }
  zs::result<std::string> working_directory() const override { return std::string("/"); }
};

TEST(download_broker, the_save_dialog_offers_the_cleaned_name_in_the_download_folder) {
  // The folder is named by process id so that separate test runs do not share it, and taken.txt is
  // written into it before any dialog is answered.
  const auto folder = std::filesystem::temp_directory_path() / ("zolvi-download-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "taken.txt") << "old"; }
  fixture f;
  auto folders = std::make_shared<fake_folders>();
  folders->downloads = folder.string();
  f.backend->given_folders = folders;
  auto broker = std::make_shared<zs::download_broker>(nullptr);

  std::vector<std::optional<zs::download_destination>> chosen;
  auto keep = [&](std::optional<zs::download_destination> d) { chosen.push_back(std::move(d)); };
  broker->choose(f.handle(), "../../.bashrc", keep);
  ASSERT_EQ(f.files->shown(), 1u);
  const auto asked = f.files->request(0);
  EXPECT_EQ(asked.action, zs::file_dialog_request::kind::save);
  EXPECT_EQ(asked.title, std::optional<std::string>("Save File"));
  // The default path joins the download folder with the cleaned name, so "../../.bashrc" is
  // offered as <folder>/bashrc.
  EXPECT_EQ(asked.default_path, std::optional<std::string>((folder / "bashrc").string()));

  // Cancelled: nothing; a new name: that path; a taken one, which the dialog
  // only gives after the user confirmed the replacement: replaces.
  f.files->answer(0, std::optional<std::vector<std::string>>());
  broker->choose(f.handle(), "new.txt", keep);
  f.files->answer(1, std::optional<std::vector<std::string>>({(folder / "new.txt").string()}));
  broker->choose(f.handle(), "taken.txt", keep);
  f.files->answer(2, std::optional<std::vector<std::string>>({(folder / "taken.txt").string()}));
  broker->choose(f.handle(), "x", keep);
  f.files->answer(3, zs::error{"the chosen path is not valid UTF-8"});
  ASSERT_EQ(chosen.size(), 4u);
  EXPECT_FALSE(chosen[0]);
  ASSERT_TRUE(chosen[1]);
  EXPECT_EQ(chosen[1]->path, (folder / "new.txt").string());
  // replaces follows whether the chosen file already exists on disk: new.txt does not, while
  // taken.txt was written at the start.
  EXPECT_FALSE(chosen[1]->replaces);
  ASSERT_TRUE(chosen[2]);
  EXPECT_TRUE(chosen[2]->replaces);
  EXPECT_FALSE(chosen[3]);

  // No download folder named: the home folder.
  folders->downloads.clear();
  broker->choose(f.handle(), "a.txt", keep);
  // Here the lookup fails for the download folder, so the home path "/home/someone" is joined with
  // the name.
  EXPECT_EQ(f.files->request(4).default_path, std::optional<std::string>("/home/someone/a.txt"));
  std::filesystem::remove_all(folder);
}

// With a notifier that delivers, finished and failed become desktop notices and no question dialog
// appears. A failure body gives only the file's base name, then the cause, then the engine's text
// in parentheses. When the notifier calls undelivered, the same summary becomes the title of an
// error dialog. With empty detail text, no parentheses appear.
TEST(download_broker, the_end_is_told_on_the_desktop_or_else_in_a_dialog) {
  fixture f;
  auto reachable = std::make_shared<counting_notifier>(true);
  auto broker = std::make_shared<zs::download_broker>(reachable);
  broker->finished(f.handle(), "/home/someone/Downloads/report.pdf");
  broker->failed(f.handle(), "/home/someone/Downloads/report.pdf", zs::download_failure::network, "Connection reset");
  ASSERT_EQ(reachable->told.size(), 2u);
  EXPECT_EQ(reachable->told[0].summary, "Download finished");
  EXPECT_EQ(reachable->told[0].body, "/home/someone/Downloads/report.pdf");
  EXPECT_FALSE(reachable->told[0].failure);
  EXPECT_EQ(reachable->told[1].summary, "Download failed");
  EXPECT_EQ(reachable->told[1].body, "report.pdf: the connection failed (Connection reset)");
  EXPECT_TRUE(reachable->told[1].failure);
  EXPECT_EQ(f.shown_questions(), 0u);

  auto unreachable = std::make_shared<counting_notifier>(false);
  auto second = std::make_shared<zs::download_broker>(unreachable);
  second->failed(f.handle(), "/tmp/a.bin", zs::download_failure::name_taken, "");
  ASSERT_EQ(f.shown_questions(), 1u);
  EXPECT_EQ(f.dialogs->request(0).title, "Download failed");
  EXPECT_EQ(f.dialogs->request(0).message, "a.bin: a file of that name appeared meanwhile");
  EXPECT_EQ(f.dialogs->request(0).kind, zs::dialog_kind::error);
}

}  // namespace
