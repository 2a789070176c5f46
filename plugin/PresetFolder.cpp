/*
 * Builds the preset folder path, makes it parent first, and opens it through a child process that
 * is waited for.
 */
#include "PresetFolder.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

std::string defaultPresetFolder() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/Library/Application Support/OrvaneMolvy/Presets";
}

void ensureDir(const std::string& path) {
    if (path.empty()) return;
    for (size_t i = 0; i < path.size(); ++i) {
        // For "/a/b" this makes "/a/", and the call after the loop makes "/a/b"; a leading slash
        // alone is skipped.
        if (path[i] == '/' && i + 1 >= 2) ::mkdir(path.substr(0, i + 1).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0755);
}

void showFolder(const std::string& path) {
    std::string program = "xdg-open";
    std::string arg = path;
    char* argv[] = {&program[0], &arg[0], nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return;
    int status = 0;
    // Reaps the child, retrying when a signal interrupts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}
