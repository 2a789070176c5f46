/*
 * Turns Metal kernel source into a shared library for the CPU and loads it. buildKernelModule()
 * works in a temporary folder: compileKernelModule() translates the text to C++ and runs an
 * external compiler to compile and link it, and KernelModule::open() loads the result. The
 * translation keeps the kernels as they are apart from blanked parameter attributes, and appends a
 * C function per kernel that unpacks a buffer table and a thread position into its arguments.
 * KernelModule::entry() finds that function by name. Failures come back as false or null with a
 * text for the caller.
 */
#include "KernelCompiler.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

extern "C" char** environ;

namespace mtl {

extern const char kMetalStdlibShim[];

namespace {

namespace fs = std::filesystem;

// Both the generated entries and the lookup in KernelModule::entry() use this prefix, so the two
// stay in step.
const char kEntryPrefix[] = "mv_kernel_";

// Comments and string literals blanked to spaces (newlines kept), so that offsets still match.
std::string blankComments(const std::string& s) {
    std::string out = s;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') out[i++] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            std::size_t end = s.find("*/", i + 2);
            // An unterminated comment runs to the end of the text.
            end = end == std::string::npos ? s.size() : end + 2;
            for (; i < end; ++i)
                if (s[i] != '\n') out[i] = ' ';
        } else if (s[i] == '"') {
            ++i;
            // Stopping at a newline keeps an unclosed quote from swallowing the lines after it.
            while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                if (s[i] == '\\' && i + 1 < s.size()) out[i++] = ' ';
                out[i++] = ' ';
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// The cast matters because isalnum() is undefined for negative char values, which UTF-8 bytes can
// be.
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The identifier that starts at i, or "".
std::string identifierAt(const std::string& s, std::size_t i) {
    std::size_t e = i;
    while (e < s.size() && isIdentChar(s[e])) ++e;
    return s.substr(i, e - i);
}

std::size_t skipSpace(const std::string& s, std::size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

struct Param {
    std::string type, name, attribute;
};

// One parameter "type name [[attribute]]" of a kernel.
bool parseParam(const std::string& text, Param* param, std::string* error) {
    std::string t = text;
    std::size_t open = t.find("[[");
    std::size_t close = open == std::string::npos ? std::string::npos : t.find("]]", open);
    if (close == std::string::npos) {
        *error = "parameter '" + trim(t) + "' has no [[buffer(n)]] or [[thread_position_in_grid]]";
        return false;
    }
    param->attribute = trim(t.substr(open + 2, close - open - 2));
    // The attribute is cut out and the name read backwards from the end: "constant Params& p
    // [[buffer(1)]]" leaves "constant Params& p", which gives the name "p" and the type "constant
    // Params&".
    t = trim(t.substr(0, open) + " " + t.substr(close + 2));
    std::size_t e = t.size();
    std::size_t b = e;
    while (b > 0 && isIdentChar(t[b - 1])) --b;
    // b == e means there is no name at the end, b == 0 that there is no type before it.
    if (b == e || b == 0) {
        *error = "cannot read parameter '" + trim(text) + "'";
        return false;
    }
    param->name = t.substr(b);
    param->type = trim(t.substr(0, b));
    return true;
}

// The argument that the entry passes for one parameter.
bool entryArgument(const Param& param, std::string* arg, std::string* error) {
    if (param.attribute == "thread_position_in_grid") {
        // A uint2 position gets both coordinates, a plain uint only x.
        if (param.type == "uint2") {
            *arg = "uint2(mv_x, mv_y)";
        } else if (param.type == "uint") {
            *arg = "mv_x";
        } else {
            *error = "thread position '" + param.name + "' must be uint or uint2";
            return false;
        }
        return true;
    }
    int index = -1;
    // The index must fit the pointer table that CommandBuffer::execute() builds, which has
    // kBufferSlots entries.
    if (std::sscanf(param.attribute.c_str(), "buffer(%d)", &index) != 1 || index < 0 || index >= kBufferSlots) {
        *error = "unsupported attribute [[" + param.attribute + "]] on '" + param.name + "'";
        return false;
    }
    const std::string slot = "mv_buffers[" + std::to_string(index) + "]";
    // A table slot is an untyped pointer, so the argument casts it back. "constant Params&" in
    // slot 1 becomes "*(constant Params*)mv_buffers[1]", and "device float*" in slot 0 becomes
    // "(device float*)mv_buffers[0]". Passing by value is refused.
    if (!param.type.empty() && param.type.back() == '&') {
        *arg = "*(" + param.type.substr(0, param.type.size() - 1) + "*)" + slot;
    } else if (!param.type.empty() && param.type.back() == '*') {
        *arg = "(" + param.type + ")" + slot;
    } else {
        *error = "buffer parameter '" + param.name + "' must be a pointer or a reference";
        return false;
    }
    return true;
}

// Runs argv, collecting its standard output and error; true when it exits with 0.
bool runCommand(const std::vector<std::string>& argv, std::string* output) {
    int fds[2];
    if (pipe(fds) != 0) {
        *output = "cannot start the compiler: no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one pipe, so messages arrive in the order they were written.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> args;
    // These pointers refer into argv's strings, which must stay unchanged until the spawn call
    // returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed before reading, or read() would wait forever for an
    // end of file.
    close(fds[1]);
    // The output is drained before waiting for the child: a compiler that fills the pipe would
    // block, and waitpid() would then not return.
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) text.append(chunk, std::size_t(n));
    close(fds[0]);
    if (rc != 0) {
        *output = "cannot start the compiler " + argv[0];
        return false;
    }
    int status = 0;
    // A signal may interrupt the wait, in which case it is simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    *output = text;
    // A compiler killed by a signal counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The compiler with the tree's extra flags (the sanitizers of a sanitizer build), for both steps.
std::vector<std::string> compilerWithExtraFlags() {
    std::vector<std::string> args = {MOLVY_KERNEL_CXX};
    std::istringstream extra(MOLVY_KERNEL_EXTRA_FLAGS);
    // Flags are split at white space, so a single flag cannot contain a space.
    for (std::string flag; extra >> flag;) args.push_back(flag);
    return args;
}

std::vector<std::string> compileArguments(MathMode math) {
    std::vector<std::string> args = compilerWithExtraFlags();
    // Symbols are hidden by default; the generated entries mark themselves visible, which is what
    // lets dlsym() find them.
    args.insert(args.end(), {"-std=c++17", "-O2", "-fPIC", "-fvisibility=hidden", "-fvisibility-inlines-hidden",
                             "-D__METAL_VERSION__=240"});
    // Safe mode also turns off contraction, so a * b + c is not fused into one operation with a
    // single rounding.
    if (math == MathMode::Fast)
        args.push_back("-ffast-math");
    else
        args.insert(args.end(), {"-fno-fast-math", "-ffp-contract=off"});
    return args;
}

// Linked in a step of its own: a link with -ffast-math adds crtfastmath.o, which would switch the
// whole process that opens the module to flush-to-zero.
std::vector<std::string> linkArguments() {
    std::vector<std::string> args = compilerWithExtraFlags();
    args.insert(args.end(), {"-shared", "-fPIC"});
    return args;
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing first makes a failed write, such as on a full disk, show in the result.
    return bool(out.flush());
}

// A private folder, removed with everything in it when this goes.
class TempFolder {
public:
    TempFolder() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "molvy-metal-XXXXXX").string();
        // mkdtemp() writes the chosen name into the pattern itself. On failure path_ stays empty,
        // which is what callers test.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        // The error code form is used so that a failed removal does not throw from the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

std::shared_ptr<KernelModule> KernelModule::open(const std::string& path, std::string* error) {
    // RTLD_NOW makes unresolved symbols fail here, not at the first kernel call. RTLD_LOCAL keeps
    // a module's symbols from being used to resolve those of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        *error = why ? why : ("cannot open " + path);
        return nullptr;
    }
    return std::shared_ptr<KernelModule>(new KernelModule(handle));
}

// Entry pointers taken from this module must not be called after this, so whoever keeps one has to
// keep the module as well.
KernelModule::~KernelModule() { dlclose(handle_); }

KernelEntry KernelModule::entry(const std::string& kernelName) const {
    // A name with any character that cannot be part of an identifier is refused without a lookup.
    for (char c : kernelName)
        if (!isIdentChar(c)) return nullptr;
    void* symbol = dlsym(handle_, (kEntryPrefix + kernelName).c_str());
    return reinterpret_cast<KernelEntry>(symbol);
}

bool translateKernelSource(const std::string& source, std::string* cpp, std::string* error) {
    // The search runs on the blanked copy, so the word "kernel" in a comment or string is ignored;
    // the edits go to out at the same offsets.
    const std::string code = blankComments(source);
    std::string out = source;
    std::string entries = "\n// Entries of the CPU driver, one per kernel.\n";
    std::size_t pos = 0;
    while ((pos = code.find("kernel", pos)) != std::string::npos) {
        const bool startsToken = pos == 0 || !isIdentChar(code[pos - 1]);
        std::size_t i = pos + 6;
        // Moved past the word before the tests, so that each continue below makes progress.
        pos = i;
        // Only the whole word counts: "my_kernel" and "kernels" are passed over.
        if (!startsToken || i >= code.size() || isIdentChar(code[i])) continue;
        i = skipSpace(code, i);
        if (identifierAt(code, i) != "void") continue;
        i = skipSpace(code, i + 4);
        const std::string name = identifierAt(code, i);
        i = skipSpace(code, i + name.size());
        if (name.empty() || i >= code.size() || code[i] != '(') {
            *error = "cannot read the kernel signature near '" + code.substr(pos - 6, 40) + "'";
            return false;
        }
        // The parameter list up to its closing parenthesis, split at top-level commas.
        std::vector<std::string> params;
        // Counts open round and square brackets, so the parenthesis that closes "[[buffer(0)]]"
        // does not end the list.
        int depth = 0;
        std::size_t start = i + 1, j = i + 1;
        for (; j < code.size(); ++j) {
            const char c = code[j];
            if (c == '(' || c == '[') ++depth;
            if ((c == ')' || c == ']') && depth > 0) {
                --depth;
                continue;
            }
            if (c == ')' && depth == 0) break;
            if (c == ',' && depth == 0) {
                params.push_back(code.substr(start, j - start));
                start = j + 1;
            }
        }
        if (j >= code.size()) {
            *error = "kernel " + name + ": unterminated parameter list";
            return false;
        }
        // The last parameter has no comma after it. An empty list gives one empty text, which
        // parseParam() refuses, so a kernel needs at least one parameter.
        params.push_back(code.substr(start, j - start));

        std::string args;
        for (const std::string& text : params) {
            Param param;
            std::string arg;
            if (!parseParam(text, &param, error) || !entryArgument(param, &arg, error)) {
                *error = "kernel " + name + ": " + *error;
                return false;
            }
            args += (args.empty() ? "" : ", ") + arg;
        }
        // Attributes are blanked in place, so the compiler's line numbers are the text's own.
        for (std::size_t a = code.find("[[", i); a != std::string::npos && a < j; a = code.find("[[", a)) {
            // parseParam() has already refused parameters without a closing "]]", so this search
            // finds one.
            std::size_t b = code.find("]]", a);
            for (std::size_t k = a; k < b + 2; ++k) out[k] = ' ';
            a = b + 2;
        }
        // C linkage keeps the symbol name plain: a kernel "blur" is exported as "mv_kernel_blur".
        // The signature has to match how CommandBuffer::execute() calls an entry: the table, then
        // x and y.
        entries += "extern \"C\" __attribute__((visibility(\"default\"))) void " + std::string(kEntryPrefix) + name +
                   "(void* const* mv_buffers, unsigned mv_x, unsigned mv_y) {\n    (void)mv_buffers; (void)mv_x; "
                   "(void)mv_y;\n    " +
                   name + "(" + args + ");\n}\n";
        pos = j;
    }
    *cpp = out + entries;
    return true;
}

bool compileKernelModule(const std::string& source, MathMode math, const std::string& outputPath, std::string* log) {
    std::string cpp;
    if (!translateKernelSource(source, &cpp, log)) return false;
    TempFolder folder;
    if (folder.path().empty()) {
        *log = "cannot make a temporary folder";
        return false;
    }
    const fs::path text = folder.path() / "kernel.metal";
    // The shim is stored under the name "metal_stdlib", so that with this folder on the include
    // path the kernel's own include of that header finds it.
    if (!writeFile(folder.path() / "metal_stdlib", kMetalStdlibShim) || !writeFile(text, cpp)) {
        *log = "cannot write into " + folder.path().string();
        return false;
    }
    const std::string object = (folder.path() / "kernel.o").string();
    std::vector<std::string> compile = compileArguments(math);
    // The ".metal" extension does not tell the compiler the language, so "-x c++" does.
    compile.insert(compile.end(), {"-I", folder.path().string(), "-x", "c++", "-c", text.string(), "-o", object});
    std::vector<std::string> link = linkArguments();
    link.insert(link.end(), {object, "-o", outputPath});
    // Linking runs only after a successful compile. Each command overwrites log, so it ends up
    // with the output of the last one that ran.
    return runCommand(compile, log) && runCommand(link, log);
}

std::shared_ptr<KernelModule> buildKernelModule(const std::string& source, MathMode math, std::string* log) {
    TempFolder folder;
    if (folder.path().empty()) {
        *log = "cannot make a temporary folder";
        return nullptr;
    }
    // The open module stays valid once its file and folder are gone.
    const std::string path = (folder.path() / "library.so").string();
    if (!compileKernelModule(source, math, path, log)) return nullptr;
    return KernelModule::open(path, log);
}

std::string kernelCompilerCommand(MathMode math) {
    std::string line;
    // Covers the compile step's flags for this math mode, without file names, include path or the
    // link step.
    for (const std::string& a : compileArguments(math)) line += (line.empty() ? "" : " ") + a;
    return line;
}

}  // namespace mtl
