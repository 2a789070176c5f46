// The open-folder button: the preset folder is created and handed to xdg-open as its one
// argument, never through a shell. A stand-in xdg-open first on PATH records what it was given.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "PluginHost.h"

namespace plugintest {
namespace {

class OpenFolderTest : public PluginHost {
protected:
    // The order matters: the base SetUp makes the scratch folder that path() needs, the variables
    // are saved before any is changed, and the plugin is started only once the environment is in
    // place.
    void SetUp() override {
        PluginHost::SetUp();
        saveEnv("PATH");
        saveEnv("HOME");
        saveEnv("FAKE_XDG_OPEN_LOG");
        const std::string bin = path("bin");
        std::filesystem::create_directories(bin);
        std::ofstream script(bin + "/xdg-open");
        // The argument count goes first and truncates the log; each argument follows with a NUL
        // after it. A NUL cannot occur inside an argument, so spaces, quotes and newlines come
        // back exactly.
        script << "#!/bin/sh\n"
                  "printf '%s\\n' \"$#\" > \"$FAKE_XDG_OPEN_LOG\"\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$FAKE_XDG_OPEN_LOG\"; done\n";
        // Closed before use, so the whole script is on disk and the file is no longer open for
        // writing when it is executed.
        script.close();
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        ::setenv("PATH", (bin + ":" + saved_["PATH"].second).c_str(), 1);
        ::setenv("FAKE_XDG_OPEN_LOG", path("xdg-open.log").c_str(), 1);
        ::setenv("HOME", path("home").c_str(), 1);
        start();
        node(writeStill("still", makeFrame(0)));
    }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests would inherit the changes
        // if it were not put back.
        for (const auto& kv : saved_) {
            if (kv.second.first)
                ::setenv(kv.first.c_str(), kv.second.second.c_str(), 1);
            else
                ::unsetenv(kv.first.c_str());
        }
        PluginHost::TearDown();
    }
    // The flag separates a variable that was unset from one that was empty, as TearDown must unset
    // the first and restore the second.
    void saveEnv(const char* name) {
        const char* v = std::getenv(name);
        saved_[name] = {v != nullptr, v ? v : ""};
    }
    // The arguments the stand-in received, or a lone "not run".
    std::vector<std::string> openedWith() {
        std::ifstream log(path("xdg-open.log"), std::ios::binary);
        if (!log) return {"not run"};
        std::string count;
        std::getline(log, count);
        std::vector<std::string> args;
        std::string arg;
        while (std::getline(log, arg, '\0')) args.push_back(arg);
        // A mismatch means the log was read incompletely, for example before the script had
        // finished.
        EXPECT_EQ(count, std::to_string(args.size()));
        return args;
    }
    std::map<std::string, std::pair<bool, std::string>> saved_;
};

TEST_F(OpenFolderTest, OpensTheFolderAsItsOneArgument) {
    // Every piece of shell syntax here would create a marker file if a shell saw it. The slashes
    // in the embedded paths only make nested folders below `a b`, so the marker paths themselves
    // stay free.
    const std::string folder = path("a b/My \"Presets\"; touch " + path("pwned") + "; it's $(touch " + path("pwned2") +
                                    ") `touch " + path("pwned3") + "` & more");
    ofxhost::ParamValue v;
    v.text = folder;
    instance_->setValue("presetFolder", v, 0);
    instance_->press("openFolder", 0);
    EXPECT_EQ(openedWith(), std::vector<std::string>{folder});
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    for (const char* name : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
    EXPECT_EQ(instance_->param("presetFolder").current().text, folder);
}

TEST_F(OpenFolderTest, EmptyFolderBecomesTheDefaultFolder) {
    ofxhost::ParamValue empty;
    instance_->setValue("presetFolder", empty, 0);
    instance_->press("openFolder", 4);
    // HOME points into the scratch folder, so the default folder is created there and not in the
    // user's real home.
    const std::string folder = path("home") + "/Library/Application Support/OrvaneMolvy/Presets";
    EXPECT_EQ(instance_->param("presetFolder").current().text, folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(openedWith(), std::vector<std::string>{folder});
    // The effect writes the chosen default back to the parameter, and the host must log that as
    // the plugin's edit, not the user's.
    const ofxhost::ChangeRecord& last = instance_->changes().back();
    EXPECT_EQ(last.name, "presetFolder");
    EXPECT_EQ(last.reason, "OfxChangePluginEdited");
}

// Without any xdg-open on PATH the button still creates the folder, silently.
TEST_F(OpenFolderTest, MissingOpenerIsIgnored) {
    ::setenv("PATH", path("nowhere").c_str(), 1);
    // Neither level exists yet, so the button has to create parents too. TearDown restores the
    // PATH replaced above.
    const std::string folder = path("x/y");
    ofxhost::ParamValue v;
    v.text = folder;
    instance_->setValue("presetFolder", v, 0);
    EXPECT_NO_THROW(instance_->press("openFolder", 0));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(openedWith(), std::vector<std::string>{"not run"});
    EXPECT_TRUE(host_->messages().empty());
}

}  // namespace
}  // namespace plugintest
