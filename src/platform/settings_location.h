#pragma once
// Where Kestrova.ini lives. A program run from its build folder or a copied
// folder keeps the file beside itself; an installed one (bin/ beside
// share/kestrova, as the package lays it out) cannot write there, so it keeps
// the file in the user's configuration folder.
#include <functional>
#include <string>

namespace kestrova {

// Reads an environment variable; nullptr when it is not set.
using TGetEnv = std::function<const char*(const char*)>;

// True for an executable folder laid out as installed: named "bin", with
// "../share/kestrova" beside it.
bool IsInstalledLayout(const std::string& exe_dir);

// $XDG_CONFIG_HOME/kestrova, or ~/.config/kestrova when that is unset, empty
// or relative (the home folder from $HOME, else the user database).
std::string UserSettingsFolder(const TGetEnv& get_env);

// The settings file for a program whose executable is in exe_dir.
std::string SettingsFilePath(const std::string& exe_dir, const TGetEnv& get_env);

// Creates the folder of `file_path` and its parents as needed (mode 0700, as
// a configuration folder is private); false when that fails.
bool CreateParentFolders(const std::string& file_path);

}  // namespace kestrova
