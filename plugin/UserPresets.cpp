// User preset files: "OrvaneMolvyPreset 1", then one key=value line per saved value.
// Numbers are written and read in the classic "C" form whatever the process locale is, so a file
// written under one locale reads back the same under any other.
#include <locale>
#include <map>
#include <sstream>
#include <string>

#include "OrvaneMolvyPlugin.h"
#include "PresetFile.h"
#include "PresetFolder.h"
#include "PresetFormat.h"

namespace {

constexpr size_t kRowWords = paramRow(kParamWords);
constexpr size_t kRowPresetName = paramRow(kParamPresetName);

}  // namespace

std::string OrvaneMolvyPlugin::presetFilePath() {
    const std::string folder = presetFolder();
    std::string name = stringParamValue(param<OFX::StringParam>(kRowPresetName));
    if (name.empty()) name = "My Preset";
    return folder + "/" + presetFileName(name);
}

void OrvaneMolvyPlugin::saveUserPreset(double time) {
    const std::string folder = presetFolder();
    ensureDir(folder);
    PresetFileWriter writer(presetFilePath());
    if (!writer.isOpen()) return;
    std::ostream& file = writer.stream();
    file.imbue(std::locale::classic());

    const double t = time;
    file << kPresetFileHeader << '\n';
    for (size_t row : rowsInFileOrder()) {
        const ParamDef& def = kParamDefs[row];
        const std::string key = def.fileKey();
        switch (def.kind) {
            case ParamKind::Boolean:
                file << key << '=' << (param<OFX::BooleanParam>(row)->getValueAtTime(t) ? 1 : 0);
                break;
            case ParamKind::Choice: {
                int v = 0;
                param<OFX::ChoiceParam>(row)->getValueAtTime(t, v);
                file << key << '=' << v;
                break;
            }
            case ParamKind::Int:
                file << key << '=' << param<OFX::IntParam>(row)->getValueAtTime(t);
                break;
            case ParamKind::Double:
                file << key << '=' << param<OFX::DoubleParam>(row)->getValueAtTime(t);
                break;
            case ParamKind::RGB: {
                double r = 0, g = 0, b = 0;
                param<OFX::RGBParam>(row)->getValueAtTime(t, r, g, b);
                file << key << "R=" << r << '\n' << key << "G=" << g << '\n' << key << "B=" << b;
                break;
            }
            // The words text, read at its current value like the render setup reads it.
            case ParamKind::String:
                file << key << '=' << stringParamValue(param<OFX::StringParam>(row));
                break;
            case ParamKind::Group:
            case ParamKind::PushButton:
                continue;
        }
        file << '\n';
    }
}

void OrvaneMolvyPlugin::loadUserPreset() {
    std::string text;
    if (!readPresetFile(presetFilePath(), text)) return;
    std::istringstream file(text);
    std::map<std::string, double> values;
    readPresetLines(file, values,
                    [&](const std::string& words) { param<OFX::StringParam>(kRowWords)->setValue(words); });

    auto find = [&](const std::string& key, double& v) {
        auto it = values.find(key);
        if (it == values.end()) return false;
        v = it->second;
        return true;
    };
    // The words text was set as it was read; a colour is set only when all three keys are there.
    for (size_t row : rowsInFileOrder()) {
        const ParamDef& def = kParamDefs[row];
        if (def.kind == ParamKind::String) continue;
        const std::string key = def.fileKey();
        double v[3] = {0.0, 0.0, 0.0};
        const bool found = def.kind == ParamKind::RGB
                               ? find(key + "R", v[0]) && find(key + "G", v[1]) && find(key + "B", v[2])
                               : find(key, v[0]);
        if (!found) continue;
        if (def.kind == ParamKind::Int || def.kind == ParamKind::Choice) v[0] = presetInt(v[0]);
        if (def.kind == ParamKind::Boolean) v[0] = v[0] > 0.5 ? 1.0 : 0.0;
        setNumbers(row, v);
    }
}
