// ofxrender: load an OFX bundle, describe it, or render image files through it.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <thread>

#include "OfxRender.h"

int main(int argc, char** argv) {
    // An interrupt, a termination or a hang-up stops the render the way an abort does, so that
    // it ends without a half-written file; the command then exits as the signal would have.
    // The signals are taken by one waiting thread: every other thread, the host's pool
    // included, inherits them blocked.
    sigset_t stopping;
    sigemptyset(&stopping);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&stopping, s);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // A file over the size limit is a write that fails with its reason, not the end of the process.
    signal(SIGXFSZ, SIG_IGN);

    std::atomic<bool> stop{false};
    std::atomic<int> caught{0};
    std::thread watcher([&] {
        int s = 0;
        while (sigwait(&stopping, &s) == 0 && s != SIGUSR1) {
            caught.store(s);
            stop.store(true);
        }
    });
    const int status =
        ofxhost::runOfxRender(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, &stop);
    pthread_kill(watcher.native_handle(), SIGUSR1);  // the watcher's own signal to end
    watcher.join();
    return caught.load() ? 128 + caught.load() : status;
}
