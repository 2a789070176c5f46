// The built-in looks: fixed sets of parameter values offered by the `preset` choice. Each row
// names only the values in which it differs from the baseline, the parameters' defaults.
#ifndef MOLVY_PRESETS_H
#define MOLVY_PRESETS_H

#include <cstddef>
#include <initializer_list>
#include <vector>

// One value of a look: a number (Int, Choice and Boolean values too), a colour, or a text.
struct LookValue {
    const char* param;
    double value[3] = {0.0, 0.0, 0.0};
    const char* text = nullptr;

    constexpr LookValue(const char* p, double v) : param(p), value{v, 0.0, 0.0} {}
    constexpr LookValue(const char* p, double r, double g, double b) : param(p), value{r, g, b} {}
    constexpr LookValue(const char* p, const char* t) : param(p), text(t) {}
};

struct MolvyPreset {
    const char* name;
    std::initializer_list<LookValue> values;  // what differs from the baseline
};

constexpr size_t kPresetCount = 24;
extern const MolvyPreset kPresets[kPresetCount];

// One value a look sets: three numbers for an RGB, the first for the other numeric kinds, the
// text for a String.
struct LookSetting {
    size_t row = 0;  // in kParamDefs
    double value[3] = {0.0, 0.0, 0.0};
    const char* text = nullptr;
};

// Whether a look sets the particle parameters: only the looks of the Particle Field style do,
// judged by the look's own `styleMode`.
bool setsParticleValues(const MolvyPreset& look);

// What applying a look does: every value it sets, in the order it sets them. A value the look
// does not name is the baseline; `words` is set only by a look that names it.
std::vector<LookSetting> lookSettings(const MolvyPreset& look);

#endif
