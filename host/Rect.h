// A rectangle of pixels, x2 and y2 excluded: a render window or a whole frame.
#ifndef OFXHOST_RECT_H
#define OFXHOST_RECT_H

#include <string>

namespace ofxhost {

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
};

// "x1,y1,x2,y2", as the command line writes a window.
inline std::string rectText(const Rect& r) {
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," + std::to_string(r.y2);
}

}  // namespace ofxhost

#endif
