// The ofxrender command as a function, so that tests can run it in-process.
#ifndef OFXHOST_OFXRENDER_H
#define OFXHOST_OFXRENDER_H

#include <ostream>
#include <string>
#include <vector>

namespace ofxhost {

// Returns the exit status: 0 on success, 1 when something fails, 2 for a bad command line.
int runOfxRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ofxhost

#endif
