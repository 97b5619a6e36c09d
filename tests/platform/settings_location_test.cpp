/*
 * Checks where the settings file goes and how its folders are made, using a scratch tree under the
 * system temp folder. The fixture lays out an installed tree, a build tree and a bare copied bin
 * folder, and each path test passes one of them as the program's folder. Environment variables
 * arrive through a lookup function, so the variables of the running process don't affect the
 * expected paths.
 */
#include "platform/settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class SettingsLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and remove_all clears
    // what an aborted run with the same id left behind.
    root_ = fs::temp_directory_path() / ("kestrova-location-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "usr/share/kestrova");
    fs::create_directories(root_ / "build/src/app");
    fs::create_directories(root_ / "copied/bin");  // a bin folder with no share/kestrova beside it
  }
  void TearDown() override { fs::remove_all(root_); }

  // The returned pointers point into env_, so they last only until the next call replaces the map.
  // A missing name gives nullptr, but a variable set to "" gives an empty string.
  TGetEnv Env(std::map<std::string, std::string> vars) {
    env_ = std::move(vars);
    return [this](const char* name) -> const char* {
      const auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    };
  }

  fs::path root_;
  std::map<std::string, std::string> env_;
};

TEST_F(SettingsLocationTest, InstalledProgramsUseTheConfigFolderOthersTheirOwn) {
  const std::string r = root_.string();
  // XDG_CONFIG_HOME counts only as an absolute path: "/cfg" wins, while "" and "rel/cfg" fall back
  // to .config under HOME.
  struct Case {
    std::string exe_dir;
    std::map<std::string, std::string> env;
    std::string expected;
  } cases[] = {
      {r + "/build/src/app", {{"HOME", "/home/u"}}, r + "/build/src/app/Kestrova.ini"},
      {r + "/copied/bin", {{"HOME", "/home/u"}}, r + "/copied/bin/Kestrova.ini"},
      {r + "/usr/bin", {{"HOME", "/home/u"}}, "/home/u/.config/kestrova/Kestrova.ini"},
      {r + "/usr/bin/", {{"HOME", "/home/u/"}}, "/home/u/.config/kestrova/Kestrova.ini"},
      {r + "/usr/bin", {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/kestrova/Kestrova.ini"},
      {r + "/usr/bin", {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}}, "/home/u/.config/kestrova/Kestrova.ini"},
      {r + "/usr/bin", {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "rel/cfg"}}, "/home/u/.config/kestrova/Kestrova.ini"},
      {r + "/usr/bin", {{"HOME", "/root"}}, "/root/.config/kestrova/Kestrova.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsFilePath(c.exe_dir, Env(c.env)), c.expected) << c.exe_dir;
  }
}

TEST_F(SettingsLocationTest, WithoutHomeTheUserDatabaseGivesTheFolder) {
  // The account running the test decides the home folder, so only the ending and the leading slash
  // can be checked.
  const std::string path = SettingsFilePath((root_ / "usr/bin").string(), Env({}));
  EXPECT_TRUE(path.ends_with("/.config/kestrova/Kestrova.ini")) << path;
  EXPECT_EQ(path[0], '/');
}

TEST_F(SettingsLocationTest, ParentFoldersAreCreatedPrivate) {
  const fs::path file = root_ / "home/.config/kestrova/Kestrova.ini";
  ASSERT_TRUE(CreateParentFolders(file.string()));
  EXPECT_TRUE(fs::is_directory(file.parent_path()));
  struct stat st {};
  ASSERT_EQ(stat(file.parent_path().c_str(), &st), 0);
  // The mask drops the file type bits. With a umask of 022, folders made with mode 0777 would end
  // up 0755 and fail here.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(CreateParentFolders(file.string()));  // already there

  // A file standing where a folder should be cannot be made into one.
  fs::create_directories(root_ / "blocked");
  { FILE* f = fopen((root_ / "blocked/kestrova").c_str(), "w"); fclose(f); }
  EXPECT_FALSE(CreateParentFolders((root_ / "blocked/kestrova/Kestrova.ini").string()));
}

}  // namespace
}  // namespace kestrova
