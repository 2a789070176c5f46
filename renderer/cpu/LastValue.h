// The value made for the last key asked for: neighbouring pixels mostly share their sampling
// cell, their block or their row, so a value of any of them is made once for each run of pixels
// that share it.
#ifndef MOLVY_LAST_VALUE_H
#define MOLVY_LAST_VALUE_H

template <typename Value, typename Key = int>
class LastValue {
public:
    template <typename Make>
    const Value& get(Key key, Make make) {
        if (!valid_ || key != key_) {
            value_ = make();
            key_ = key;
            valid_ = true;
        }
        return value_;
    }

private:
    bool valid_ = false;
    Key key_{};
    Value value_{};
};

// A key of two ints: a cell, a block or a row and a column.
struct KeyPair {
    int a, b;
    bool operator!=(const KeyPair& o) const { return a != o.a || b != o.b; }
};

#endif
