// The number of threads this process has now, from /proc; 0 when it cannot be read.
#ifndef MOLVY_PROCESS_THREADS_H
#define MOLVY_PROCESS_THREADS_H

#include <dirent.h>

inline int processThreads() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

#endif
