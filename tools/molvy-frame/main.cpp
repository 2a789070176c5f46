// molvy-frame: renders one frame of an image or movie file through the CPU renderer.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "FrameOptions.h"
#include "ImageFile.h"
#include "RecordFields.h"
#include "Renderer.h"

namespace {

// Hands the status back so that main can report and return in one statement: 2 for a bad command
// line, 1 for a failure to read, render or write.
int fail(const std::string& message, int status) {
    std::fprintf(stderr, "molvy-frame: %s\n", message.c_str());
    return status;
}

void listFields(const MolvyParams& p) {
    for (const RecordField& f : kRecordFields) {
        std::printf("%-22s %-5s %s\n", f.name, f.type == FieldType::Int ? "int" : "float",
                    recordFieldText(p, f).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    FrameOptions o;
    std::string error = parseFrameOptions(args, o);
    if (!error.empty()) return fail(error, 2);
    if (o.help) {
        std::fputs(kFrameUsage, stdout);
        return 0;
    }
    if (o.listFields) {
        // Shows the record after the options were applied, so values given with --set appear in
        // the list.
        listFields(o.params);
        return 0;
    }
    // Turns exceptions, such as a failed allocation of a pixel buffer, into a message and status
    // 1.
    try {
        Frame src;
        error = readFrame(o.input, o.subimage, src);
        if (!error.empty()) return fail(error, 1);
        // The size is known only once the file is read, and must be in the record before the
        // renderer runs.
        o.params.width = src.width;
        o.params.height = src.height;
        Frame out;
        out.width = src.width;
        out.height = src.height;
        // The output buffer must be full size beforehand, because the renderer receives only a
        // bare pointer to it.
        out.pixels.resize(src.pixels.size());
        OrvaneMolvy_RenderCPU(o.params, src.pixels.data(), o.words, out.pixels.data());
        error = writeFrame(o.output, out);
        if (!error.empty()) return fail(error, 1);
    } catch (const std::exception& e) {
        return fail(std::string("render failed: ") + e.what(), 1);
    }
    return 0;
}
