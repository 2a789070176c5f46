// molvy-metallib KERNEL_TEXT OUTPUT: compiles kernel text into a library file that
// newLibraryWithURL opens.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "KernelCompiler.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: molvy-metallib KERNEL_TEXT OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "molvy-metallib: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string log;
    if (!mtl::compileKernelModule(text.str(), argv[2], &log)) {
        std::fprintf(stderr, "molvy-metallib: %s does not compile:\n%s\n", argv[1], log.c_str());
        return 1;
    }
    return 0;
}
