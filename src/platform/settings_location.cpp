/*
 * Chooses the path of the settings file from the folder of the executable and the environment, and
 * can create the folders leading to it. SettingsFilePath only builds the path; call
 * CreateParentFolders before the first write, since a user's configuration folder may not exist
 * yet.
 */
#include "platform/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrova {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder(const TGetEnv& get_env) {
  const char* home = get_env("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

}  // namespace

bool IsInstalledLayout(const std::string& exe_dir) {
  // Without this, "/usr/bin/" would yield an empty last component and not count as "bin".
  const std::string dir = WithoutTrailingSlashes(exe_dir);
  const size_t slash = dir.find_last_of('/');
  const std::string name = slash == std::string::npos ? dir : dir.substr(slash + 1);
  return name == "bin" && IsFolder(dir + "/../share/kestrova");
}

std::string UserSettingsFolder(const TGetEnv& get_env) {
  const char* xdg = get_env("XDG_CONFIG_HOME");
  // Relative values are to be ignored: they would depend on the current folder.
  const std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : WithoutTrailingSlashes(HomeFolder(get_env)) + "/.config";
  return WithoutTrailingSlashes(base) + "/kestrova";
}

std::string SettingsFilePath(const std::string& exe_dir, const TGetEnv& get_env) {
  if (IsInstalledLayout(exe_dir)) return UserSettingsFolder(get_env) + "/Kestrova.ini";
  return WithoutTrailingSlashes(exe_dir) + "/Kestrova.ini";
}

bool CreateParentFolders(const std::string& file_path) {
  const size_t last = file_path.find_last_of('/');
  if (last == std::string::npos || last == 0) return true;
  const std::string folder = file_path.substr(0, last);
  // Starts at 1 to skip the root slash. For "/a/b/f.ini" it makes "/a", then "/a/b", where pos is
  // npos and the loop ends.
  for (size_t pos = folder.find('/', 1);; pos = folder.find('/', pos + 1)) {
    const std::string part = folder.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the result is checked once
  // more.
  return IsFolder(folder);
}

}  // namespace kestrova
