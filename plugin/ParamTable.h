// The effect's parameters as one table, in definition order: groups, their members, and the two
// parameters outside any group. The factory defines them from it; tests compare against it.
#ifndef MOLVY_PARAM_TABLE_H
#define MOLVY_PARAM_TABLE_H

#include <cstddef>

enum class ParamKind { Group, Double, Int, Choice, Boolean, RGB, String, PushButton };
enum class StringMode { NotSet, SingleLine, FilePath };

struct ParamDef {
    ParamKind kind;
    const char* name;
    const char* label;
    const char* shortLabel;      // null: the label
    const char* longLabel;       // null: the label
    const char* hint;            // null: no hint is set
    double def[3];               // Double, Int, Boolean (0/1) and RGB defaults
    double min, max;             // Double and Int ranges (display range equals range)
    const char* const* options;  // Choice options, null-terminated; null for `preset` (built from the looks)
    StringMode stringMode;
    const char* stringDefault;   // String default; null for `presetFolder` (the default folder)
    bool inGroup;                // false for the two parameters on the page root
    bool groupOpen;              // Group rows only
};

extern const ParamDef kParamDefs[];
extern const size_t kParamDefCount;

// Leaf parameters (everything but groups): 74.
constexpr int kLeafParamCount = 74;

#endif
