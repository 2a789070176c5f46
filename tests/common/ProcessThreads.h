// The number of threads this process has now, from /proc; 0 when it cannot be read.
#ifndef MOLVY_PROCESS_THREADS_H
#define MOLVY_PROCESS_THREADS_H

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

inline int processThreads() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// The count before a test's first thread: ThreadSanitizer starts a thread of its own along with
// the first thread a program makes, so one thread is made and joined first, and the count is
// taken once that thread has left the kernel's list (a joined thread may linger there a moment).
inline int processThreadsBeforeAnyWork() {
    long tid = 0;
    std::thread([&tid] { tid = syscall(SYS_gettid); }).join();
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    struct stat st;
    while (stat(task.c_str(), &st) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return processThreads();
}

// The count once it has come down to `want`, or after a second: a thread that has ended may
// take a moment to leave the kernel's list.
inline int processThreadsSettledTo(int want) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int n = processThreads();
    while (n > want && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        n = processThreads();
    }
    return n;
}

#endif
