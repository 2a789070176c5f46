// Where user preset files live, and making and showing that folder.
#ifndef MOLVY_PRESET_FOLDER_H
#define MOLVY_PRESET_FOLDER_H

#include <string>

// $HOME (or "/tmp" when HOME is unset) + "/Library/Application Support/OrvaneMolvy/Presets".
std::string defaultPresetFolder();

// Creates the folder and its missing parents; every failure passes silently.
void ensureDir(const std::string& path);

// Shows the folder in the desktop's file manager: xdg-open with the folder as its one argument,
// started directly (never through a shell) and waited for. Nothing is reported.
void showFolder(const std::string& path);

#endif
