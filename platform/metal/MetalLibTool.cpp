// molvy-metallib [-fno-fast-math] KERNEL_TEXT OUTPUT: compiles kernel text into a library file
// that newLibraryWithURL opens. Like the Metal tool chain's compiler it uses fast math unless
// told otherwise.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "KernelCompiler.h"

int main(int argc, char** argv) {
    mtl::MathMode math = mtl::MathMode::Fast;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "-fno-fast-math") == 0) {
        math = mtl::MathMode::Safe;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: molvy-metallib [-fno-fast-math] KERNEL_TEXT OUTPUT\n");
        return 2;
    }
    const char* textPath = argv[first];
    std::ifstream in(textPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "molvy-metallib: cannot read %s\n", textPath);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string log;
    if (!mtl::compileKernelModule(text.str(), math, argv[first + 1], &log)) {
        std::fprintf(stderr, "molvy-metallib: %s does not compile:\n%s\n", textPath, log.c_str());
        return 1;
    }
    return 0;
}
