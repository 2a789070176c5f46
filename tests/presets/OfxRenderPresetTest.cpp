// The ofxrender command with looks and preset files: a look chosen by number renders as its
// values set one by one, and a file saved by one run is loaded by another.
#include <gtest/gtest.h>

#include <sstream>

#include "ImageIO.h"
#include "LookTable.h"
#include "OfxRender.h"
#include "PresetHost.h"

using namespace presettest;

namespace {

class OfxRenderPresetTest : public ScratchFolder {
protected:
    // Renders in.exr at time 0 with the given edits into `out`; returns the picture.
    std::vector<float> render(const std::string& out, const std::vector<std::string>& edits) {
        // The arguments common to all runs come first and the caller's edits after them, so two
        // renders differ only in their edits and output file.
        std::vector<std::string> args = {"--plugin",  MOLVY_BUNDLE,
                                         "--input",   (dir_ / "in.exr").string(),
                                         "--output",  (dir_ / out).string(),
                                         "--time",    "0",
                                         "--threads", "2"};
        args.insert(args.end(), edits.begin(), edits.end());
        std::ostringstream o, e;
        // EXPECT is used because an ASSERT cannot return from a function that has a result; the
        // error text of the run is shown on failure.
        EXPECT_EQ(ofxhost::runOfxRender(args, o, e), 0) << e.str();
        return ofxhost::readImageFile((dir_ / out).string()).pixels;
    }
    std::vector<std::string> fileParams() {
        return {"--set", "presetFolder=" + folder().string(), "--set", "presetName=From Run"};
    }
};

TEST_F(OfxRenderPresetTest, ALookByNumberRendersAsItsValuesSetOneByOne) {
    // Option 0 of the choice is "- Select -", so option n is row n - 1: option 2 reads looks()[1].
    for (int option : {2, 15, 16, 22}) {
        const Look& look = looks()[option - 1];
        std::vector<std::string> edits;
        for (const auto& [name, v] : look.values) {
            std::ostringstream s;
            // Seventeen significant digits bring a double back exactly, so the two pictures can be
            // compared for equality.
            s.precision(17);
            for (size_t i = 0; i < v.numbers.size(); ++i) s << (i ? "," : "") << v.numbers[i];
            // A value without numbers is the words text and is passed as it stands; a colour
            // becomes a list such as "1,0.5,0".
            edits.insert(edits.end(), {"--set", name + "=" + (v.numbers.empty() ? v.text : s.str())});
        }
        const auto byLook = render("look.exr", {"--set", "preset=" + std::to_string(option)});
        EXPECT_EQ(byLook, render("values.exr", edits)) << look.name;
        // Without this, a look and its values that both had no effect would still compare equal.
        EXPECT_NE(byLook, render("default.exr", {})) << look.name;
    }
}

TEST_F(OfxRenderPresetTest, AFileSavedByOneRunIsLoadedByAnother) {
    // The preset comes before the single values, so that cell, seed and mix stand over whatever
    // the look sets.
    const std::vector<std::string> look = {"--set", "preset=16", "--set", "cell=20",
                                           "--set", "seed=42",   "--set", "mix=0.75"};
    std::vector<std::string> save = fileParams();
    save.insert(save.end(), look.begin(), look.end());
    // The press follows the edits, so that the file holds the edited values.
    save.insert(save.end(), {"--press", "savePreset"});
    const auto saved = render("save.exr", save);
    ASSERT_TRUE(std::filesystem::exists(presetFile("From Run")));
    EXPECT_EQ(saved, render("direct.exr", look));

    // This run is given only the folder and the name, so the look can reach its picture only
    // through the file.
    std::vector<std::string> load = fileParams();
    load.insert(load.end(), {"--press", "loadPreset"});
    EXPECT_EQ(render("load.exr", load), saved);
    EXPECT_NE(render("plain.exr", {}), saved);
}

}  // namespace
