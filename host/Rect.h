// A rectangle of pixels, x2 and y2 excluded: a render window or a whole frame.
#ifndef OFXHOST_RECT_H
#define OFXHOST_RECT_H

namespace ofxhost {

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
};

}  // namespace ofxhost

#endif
