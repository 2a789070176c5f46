// The plug-in's one conversion of a double to int.
#ifndef MOLVY_SATURATING_INT_H
#define MOLVY_SATURATING_INT_H

// Truncated toward zero, defined for every double: NaN gives 0 and numbers beyond the 32-bit
// range give its ends.
inline int saturatingInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

#endif
