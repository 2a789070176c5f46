// ofxrender: load an OFX bundle, describe it, or render image files through it.
#include <iostream>

#include "OfxRender.h"

int main(int argc, char** argv) {
    return ofxhost::runOfxRender(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
