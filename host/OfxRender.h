// The ofxrender command as a function, so that tests can run it in-process.
#ifndef OFXHOST_OFXRENDER_H
#define OFXHOST_OFXRENDER_H

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace ofxhost {

// Returns the exit status: 0 on success, 1 when a render or a file fails, 2 for a command line
// that cannot be carried out. Setting `stop` stops a render: the frame under way is abandoned,
// frames waiting to be written are dropped, and no file is left half-written.
int runOfxRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runOfxRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::atomic<bool>* stop);

}  // namespace ofxhost

#endif
