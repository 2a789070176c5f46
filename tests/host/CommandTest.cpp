// The ofxrender command: describe, render, and one clear line for every failure.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "HostFixture.h"

using namespace ofxhost;

namespace {

// Runs the ofxrender program as a child process and judges it by what a user would see: the exit
// status, the two output streams and the files left behind. Most tests build an argument text and
// hand it to run, which sends both streams to files in the scratch folder and returns their
// contents with the status. Inputs are frames with computed pixel values, so a rendered file can
// be compared with sourceValue. The stream files named stdout and stderr lie in the same scratch
// folder and count when it is listed. The interrupt test spawns the program directly, because it
// needs the process id to send a signal.
class CommandTest : public hosttest::ScratchDir {
protected:
    struct Result {
        int status;
        std::string out, err;
    };
    // `shell` runs before the command in the same shell, as a limit would be set.
    Result run(const std::string& args, const std::string& shell = "") {
        // The parentheses open a subshell, so the redirections cover the prefix too and a limit
        // set there ends with the command. The prefix must bring its own separator, as "ulimit -f
        // 8; " does. Nothing is quoted, so arguments and paths must hold no spaces or shell
        // characters.
        const std::string cmd =
            "(" + shell + std::string(OFXRENDER) + " " + args + ") >" + path("stdout") + " 2>" + path("stderr");
        // std::system returns a wait status, not an exit code, so the code has to be unpacked with
        // WEXITSTATUS. When the shell did not exit normally the result is -1, which no test
        // expects as a status.
        const int raw = std::system(cmd.c_str());
        return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(path("stdout")), slurp(path("stderr"))};
    }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file);
        std::stringstream ss;
        // An empty or unopened file inserts nothing and puts ss in a failed state, yet str() still
        // returns an empty string. A polling caller can therefore read a file that has no text
        // yet.
        ss << in.rdbuf();
        return ss.str();
    }
    std::string plugin() const { return std::string("--plugin ") + hosttest::kBundle; }
    // The binary holds two effects, so --id has to pick one.
    static std::string picky(const char* id) { return std::string("--plugin ") + PICKY_EFFECTS + " --id " + id; }
    // Every name in a folder, hidden ones included; none when it does not exist.
    std::set<std::string> listing(const std::string& folder) const {
        std::set<std::string> names;
        std::error_code ec;
        // With the error_code argument a missing folder gives the end iterator and the loop is
        // skipped; without it the constructor would throw. The set also makes comparisons
        // independent of directory order.
        for (const auto& e : std::filesystem::directory_iterator(path(folder), ec))
            names.insert(e.path().filename().string());
        return names;
    }
    // The frames as one file of several subimages, which a source reads as a movie.
    void writeMovie(const std::string& name, int frames) {
        auto out = OIIO::ImageOutput::create(path(name));
        ASSERT_TRUE(out);
        // One spec per subimage, all alike, because this form of open is told about every subimage
        // at the start. The rows are later written in memory order without a flip, which does not
        // matter here: the movie is only used for its frame numbers.
        std::vector<OIIO::ImageSpec> specs(
            frames, OIIO::ImageSpec(hosttest::kWidth, hosttest::kHeight, 4, OIIO::TypeDesc::FLOAT));
        ASSERT_TRUE(out->open(path(name), frames, specs.data()));
        for (int f = 0; f < frames; ++f) {
            // The first open already stands at subimage 0, so only later frames append one. Frame
            // f becomes subimage f, which makes a movie of 3 frames run from 0 to 2.
            if (f > 0) {
                ASSERT_TRUE(out->open(path(name), specs[f], OIIO::ImageOutput::AppendSubimage));
            }
            ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT,
                                         hosttest::makeFrame(f, hosttest::kWidth, hosttest::kHeight).pixels.data()));
        }
        ASSERT_TRUE(out->close());
    }
    // The newline that ends the text adds no empty entry, so the size is the number of lines. An
    // unfinished last line counts as one too.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

// Group 1 is the position in the run, group 2 the number of frames to render and group 3 the file
// written. The tests use regex_match, so the whole line has to fit, with one decimal on each time.
const std::regex kFrameLine(
    R"(ofxrender: frame (\d+) of (\d+): (.*) \(render \d+\.\d ms, read \d+\.\d ms, write \d+\.\d ms\))");
// Group 1 is the number of frames. The total has two decimals, the medians one.
const std::regex kSummary(
    R"(ofxrender: (\d+) frames in \d+\.\d\d s; per frame: render \d+\.\d ms, read \d+\.\d ms, write \d+\.\d ms \(medians\))");

TEST_F(CommandTest, DescribesTheEffectAsJson) {
    // The empty entry leaves the context to the command's default; both runs must hold the same
    // fragments.
    for (const char* context : {"", " --context general"}) {
        Result r = run(plugin() + " --describe" + context);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The output is searched for fragments rather than parsed, so their order and nesting are
        // not checked.
        for (const char* want :
             {"\"identifier\": \"org.orvane.test.ExampleEffect\"", "\"name\": \"Mask\"", "\"name\": \"gain\"",
              "\"hint\": \"Multiplies the colour.\"", "\"increment\": 0.01", "\"max\": 4", "\"options\": [",
              "\"Unknown Property\"", "\"parent\": \"faultGroup\"", "\"open\": false",
              "\"stringMode\": \"OfxParamStringIsSingleLine\"", "\"children\": [", "\"animates\": false"})
            EXPECT_NE(r.out.find(want), std::string::npos) << want;
    }
}

TEST_F(CommandTest, RendersSequencesThroughEditsAndAWindow) {
    // The gap of -1000 lies outside 1 to 3, so no frame is left out. The tall frame is needed
    // because the window reaches up to y = 200, beyond the 64 rows of the usual one.
    const std::string in = writeSequence(1, 3, -1000, hosttest::kBigHeight);
    Result r = run(plugin() + " --input " + in + " --output " + path("out.%04d.exr") +
                   " --frames 2-3 --threads 6 --window 8,16,40,200 --set gain=2 --key gain@3=4 --press press");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, path("out.0002.exr") + "\n" + path("out.0003.exr") + "\n");
    // A line per frame as it is written, in order, then the summary.
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 3u) << r.err;
    for (int k = 0; k < 2; ++k) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(err[k], m, kFrameLine)) << err[k];
        // Positions count from 1 within the run, not from the frame number: k = 0 is position 1
        // and frame 2.
        EXPECT_EQ(m[1].str(), std::to_string(k + 1));
        EXPECT_EQ(m[2].str(), "2");
        EXPECT_EQ(m[3].str(), formatFrame(path("out.%04d.exr"), k + 2));
    }
    std::smatch m;
    EXPECT_TRUE(std::regex_match(err[2], m, kSummary)) << err[2];
    EXPECT_EQ(m[1].str(), "2");
    for (int f : {2, 3}) {
        FloatImage out = readImageFile(formatFrame(path("out.%04d.exr"), f));
        const float gain = 4.0f;  // one key holds at every time, over the current value 2
        // This is the lower left pixel of the window, at index (16 * 96 + 8) * 4 = 6176. For frame
        // 2 the source red is 0.001 * (8 + 3 * 16) + 0.2 = 0.256, so 1.024 is wanted.
        EXPECT_FLOAT_EQ(out.pixels[(16 * out.width + 8) * 4], hosttest::sourceValue(8, 16, f, 0) * gain);
        // Rows are stored bottom first, so row 15 is the one just below the window.
        EXPECT_EQ(out.pixels[(15 * out.width + 8) * 4], 0.0f) << "outside the window";
    }
    // A single --time may write to a name without a frame number.
    r = run(plugin() + " --input " + in + " --output " + path("one.png") + " --time 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(path("one.png")));
}

TEST_F(CommandTest, EveryFailureIsOneClearLine) {
    const std::string in = writeSequence(1, 2);
    // The text ends in a space so that a case can add its own option directly.
    const std::string render = plugin() + " --input " + in + " --output " + path("o.%04d.exr") + " --time 1 ";
    std::ofstream(path("text.ofx")) << "not a binary";
    // A sequence that starts at 100, so that asking for frame 1 falls before its start.
    for (int f : {100, 101})
        writeImageFile(formatFrame(path("late.%04d.exr"), f),
                       hosttest::makeFrame(f, hosttest::kWidth, hosttest::kHeight));
    // Frame 2 is left out inside the range, which the message must show as "1, 3-4".
    for (int f : {1, 3, 4})
        writeImageFile(formatFrame(path("gap.%04d.exr"), f),
                       hosttest::makeFrame(f, hosttest::kWidth, hosttest::kHeight));
    writeMovie("movie.tif", 3);
    // Both temporary streams close at the end of this statement, so the copy is complete before it
    // is cut. The 300 bytes that remain begin like a real EXR file but break off early.
    std::ofstream(path("torn.exr")) << std::ifstream(formatFrame(in, 1)).rdbuf();
    std::filesystem::resize_file(path("torn.exr"), 300);
    // A folder under an image's name makes the write itself fail, with a valid input and
    // extension.
    std::filesystem::create_directory(path("folder.exr"));
    // The output pattern carries a frame number, so a range passes the output check and the case
    // fails on its input as intended.
    const auto from = [&](const std::string& input, const std::string& when) {
        return plugin() + " --input " + input + " --output " + path("f.%04d.exr") + " " + when;
    };
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // The expected status is 2 where the options do not fit together or do not suit the effect,
    // and 1 where the plug-in, an input, the render or a write fails. Time -0.5 belongs to frame
    // -1 because times are rounded down; cutting off the decimals would give 0, a frame the movie
    // has. The refusal message includes its newline, so nothing may follow the effect's own words.
    const Case cases[] = {
        {"--plugin " + path("nope") + " --describe", 1, "no such bundle or file: " + path("nope")},
        {"--plugin " + path("text.ofx") + " --describe", 1, "cannot load " + path("text.ofx")},
        {"--plugin /lib/x86_64-linux-gnu/libm.so.6 --describe", 1, "has no OFX entry points"},
        {std::string("--plugin ") + NOT_AN_EFFECT + " --describe", 1, "holds no image-effect plug-in"},
        {plugin() + " --id org.nobody --describe", 1, "holds no image-effect plug-in org.nobody"},
        {render + "--set fault=1", 1, "OfxImageEffectActionRender failed: kOfxStatErrValue"},
        {render + "--set fault=2 --set faultPlace=4 --press press", 1,
         "OfxActionInstanceChanged failed: kOfxStatErrMemory"},
        {render + "--set nope=1", 2, "the effect has no parameter nope"},
        {render + "--set gain=9", 2, "value 9 of parameter gain is outside its range 0 to 4"},
        {render + "--set gain=much", 2, "value 'much' does not fit parameter gain"},
        {render + "--set tint=1,1", 2, "value '1,1' does not fit parameter tint (3 number(s)"},
        {render + "--set fault=7", 2, "an option index from 0 to 6"},
        {render + "--set passThrough=maybe", 2, "(true or false)"},
        {render + "--key fault@1=1", 2, "parameter fault does not animate"},
        {render + "--press gain", 2, "parameter gain is not a push button"},
        {render + "--set press=1", 2, "holds no value"},
        {render + "--window 0,0,200,10", 2, "render window 0,0,200,10 does not lie inside the frame 0,0,96,64"},
        {render + "--metal", 1, "org.orvane.test.ExampleEffect does not support Metal rendering"},
        {plugin() + " --input " + path("none.png") + " --output " + path("o.exr") + " --time 1", 1,
         "no such file: " + path("none.png")},
        {plugin() + " --input " + in + " --output " + path("o.exr") + " --frames 1-2", 2,
         "--output needs a frame number"},
        {plugin() + " --input " + in + " --output " + path("o.xyz") + " --time 1", 2, "unknown image format '.xyz'"},
        {plugin() + " --input " + in + " --output " + path("o.exr") + " --time 9", 1,
         "frame 9 is past the end of " + in + ", which has frames 1-2"},
        {from(path("late.%04d.exr"), "--frames 1-3"), 1,
         "frame 1 is before the start of " + path("late.%04d.exr") + ", which has frames 100-101"},
        {from(path("gap.%04d.exr"), "--frames 1-4"), 1,
         "frame 2 is missing from " + path("gap.%04d.exr") + ", which has frames 1, 3-4"},
        {from(path("movie.tif"), "--time 3"), 1,
         "frame 3 is past the end of " + path("movie.tif") + ", which has frames 0-2"},
        {from(path("movie.tif"), "--time -0.5"), 1, "time -0.5 (frame -1) is before the start of " + path("movie.tif")},
        {from(in, "--time 1e12"), 1, "time 1e+12 falls in no frame"},
        {from(path("torn.exr"), "--time 1"), 1, "cannot read " + path("torn.exr") + ": "},
        {plugin() + " --input " + in + " --output " + path("text.ofx") + "/o.exr --time 1", 1,
         "cannot create folder " + path("text.ofx") + ": Not a directory"},
        {plugin() + " --input " + in + " --output " + path("folder.exr") + " --time 1", 1,
         "cannot write " + path("folder.exr") + ": Is a directory"},
        {picky("org.orvane.test.ByteOnly") + " --input " + in + " --output " + path("o.exr") + " --time 1", 1,
         "org.orvane.test.ByteOnly supports no 32-bit float images"},
        {picky("org.orvane.test.Refuses") + " --input " + in + " --output " + path("o.exr") + " --time 1", 1,
         "ofxrender: frame 1: Picky refuses to render time 1\n"},
        {picky("org.orvane.test.Refuses") + " --input " + in + " --mask " + in + " --output " + path("o.exr") +
             " --time 1",
         2, "the effect has no mask clip"},
        {plugin() + " --input " + in + " --output " + path("o.exr"), 2, "give either --time T or --frames A-B"},
        {plugin() + " --describe --bogus", 2, "unknown option '--bogus'"},
        {"--describe", 2, "--plugin BUNDLE is required"},
        {plugin() + " --input " + in + " --time 1", 2, "--output PATTERN is required"},
        {render + "--threads 0", 2, "--threads expects a whole number from 1"},
        {plugin() + " --describe --context paint", 2, "--context expects filter or general"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        // rfind with position 0 can only match at the start, so this tests the prefix.
        EXPECT_EQ(r.err.rfind("ofxrender: ", 0), 0u) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // Exactly one newline: a second message, a progress line or a library's own warning would
        // fail the case.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    }
}

TEST_F(CommandTest, NoFailureLeavesAFileUnderItsFinalName) {
    const std::string clean = writeSequence(1, 3, -1000, hosttest::kBigHeight);
    const std::string in = path("torn.%04d.exr");  // frames 1 and 2 whole, 3 not an image
    for (int f : {1, 2}) std::filesystem::copy_file(formatFrame(clean, f), formatFrame(in, f));
    // The file exists under the right name, so frame 3 counts as present and the failure comes
    // from reading it, after two frames were written.
    std::ofstream(formatFrame(in, 3)) << "not an image";
    // `written` is the exact content expected in the output folder, and its size also gives the
    // expected number of lines on both streams.
    struct Case {
        std::string shell, args;
        std::string message;
        std::set<std::string> written;
    };
    // The limit of 8 blocks is a few kilobytes, far too little for 96 x 256 pixels of four
    // channels. Passing that limit raises SIGXFSZ, which ends a process by default, so the
    // expected message also shows that the program outlives the signal.
    const Case cases[] = {
        {"",
         plugin() + " --input " + in + " --frames 1-3",
         "frame 3: cannot read " + formatFrame(in, 3),
         {"o.0001.exr", "o.0002.exr"}},
        {"ulimit -f 8; ",
         plugin() + " --input " + clean + " --frames 1-3",
         "cannot write " + path("out/o.0001.exr") + ": File too large",
         {}},
        {"",
         plugin() + " --input " + clean + " --frames 1-3 --abort-after 0",
         "frame 1: the render was stopped before it was complete",
         {}},
        {"",
         picky("org.orvane.test.Refuses") + " --input " + clean + " --frames 1-3",
         "frame 1: Picky refuses to render time 1",
         {}},
    };
    for (const Case& c : cases) {
        // Files left from the case before would spoil the listing. The program has to create the
        // folder itself.
        std::filesystem::remove_all(path("out"));
        Result r = run(c.args + " --output " + path("out/o.%04d.exr"), c.shell);
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_EQ(lines(r.out).size(), c.written.size()) << "the output lists the files written\n" << r.out;
        const std::vector<std::string> err = lines(r.err);
        ASSERT_FALSE(err.empty()) << c.args;
        EXPECT_NE(err.back().find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // After two good frames the error stream has three lines: two frame lines and the failure.
        // No summary follows a failed run.
        EXPECT_EQ(err.size(), c.written.size() + 1) << "a line per frame written, then the failure\n" << r.err;
        // The sets must be equal, so a leftover under a temporary name fails as well as a partial
        // file under a final one. An absent folder and an empty one both match an empty set.
        EXPECT_EQ(listing("out"), c.written) << c.args;
        for (const std::string& name : c.written)
            EXPECT_EQ(readImageFile(path("out/" + name)).height, hosttest::kBigHeight) << name;
    }
}

TEST_F(CommandTest, AnOutputNamingAnInputIsRefusedBeforeRendering) {
    const std::string in = writeSequence(1, 2);
    const std::string first = formatFrame(in, 1);
    // A hard link is the same file as frame 2 under an unrelated name, which comparing path texts
    // would not reveal.
    std::filesystem::create_hard_link(formatFrame(in, 2), path("linked.exr"));
    std::filesystem::create_symlink(first, path("pointer.exr"));
    writeImageFile(path("mask.exr"), hosttest::makeFrame(0, hosttest::kWidth, hosttest::kHeight));
    // The bytes before any run, compared after each one to show that the refusal came before the
    // file was touched.
    const std::string wanted = slurp(first);
    const std::string render = plugin() + " --input " + in;
    // The folder `missing` does not exist, so the second path matches the input only once
    // `missing/..` is folded away. The range case must be refused although its output is a
    // pattern, and the last case shows that the mask counts as an input too.
    const std::string cases[] = {
        render + " --output " + first + " --time 1",
        render + " --output " + path("missing/../in.0001.exr") + " --time 1",
        render + " --output " + path("linked.exr") + " --time 1",
        render + " --output " + path("pointer.exr") + " --time 1",
        render + " --output " + in + " --frames 1-2",
        render + " --mask " + path("mask.exr") + " --output " + path("mask.exr") + " --time 1",
    };
    for (const std::string& args : cases) {
        Result r = run(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(slurp(first), wanted);
    }
    // Frame 2 is checked once after all cases, which also covers a write through the hard link.
    EXPECT_EQ(readImageFile(formatFrame(in, 2)).pixels,
              hosttest::makeFrame(2, hosttest::kWidth, hosttest::kHeight).pixels);
    EXPECT_EQ(listing("").size(), 7u) << "no output made";  // in 1-2, linked, pointer, mask, stdout, stderr
}

TEST_F(CommandTest, AnInterruptedRenderStopsWithoutAHalfWrittenFile) {
    // One still image serves every frame asked for, so the range can be very long without
    // thousands of input files.
    writeImageFile(path("still.exr"), hosttest::makeFrame(1, hosttest::kWidth, hosttest::kBigHeight));
    const std::vector<std::string> args = {OFXRENDER,         "--plugin", hosttest::kBundle,      "--input",
                                           path("still.exr"), "--output", path("out/o.%05d.exr"), "--frames",
                                           "1-20000"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn.
    // The list has to end with a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child's descriptors 1 and 2 become the same two files that run uses, so slurp can follow
    // them while the program works.
    posix_spawn_file_actions_addopen(&files, 1, path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, OFXRENDER, &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // Stop it once frames are being written, whatever it is doing at that moment.
    for (int waited = 0; lines(slurp(path("stderr"))).size() < 3; ++waited) {
        ASSERT_LT(waited, 12000) << "no frames written within a minute";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGTERM);
    int raw = 0;
    // Waiting for the end comes before reading the results, since until then files and lines may
    // still be added.
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    // A normal exit shows that the program handled SIGTERM; the default action would have ended it
    // at once, with no chance to tidy up.
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal itself";
    // The shell's convention for a signal: 128 + 15 = 143.
    EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGTERM);
    const std::vector<std::string> err = lines(slurp(path("stderr")));
    EXPECT_NE(err.back().find("interrupted"), std::string::npos) << err.back();
    const std::set<std::string> written = listing("out");
    // Fewer files than frames asked for shows that the run really was cut short.
    EXPECT_LT(written.size(), 20000u);
    EXPECT_EQ(written.size(), lines(slurp(path("stdout"))).size())
        << "every file listed, and nothing else in the folder";
    for (const std::string& name : written) {
        EXPECT_EQ(name.rfind("o.", 0), 0u) << name;
        // Reading each file back at full height shows that it was complete when it got its final
        // name.
        EXPECT_EQ(readImageFile(path("out/" + name)).height, hosttest::kBigHeight) << name;
    }
}

TEST_F(CommandTest, StrictReportsWhatThePluginGotWrong) {
    const std::string in = writeSequence(1, 1);
    // Fault 6 makes the effect ask for a property the host does not have. Both runs share these
    // arguments, so --strict is the only difference between them.
    const std::string args = plugin() + " --input " + in + " --output " + path("o.exr") + " --time 1 --set fault=6";
    Result quiet = run(args);
    Result strict = run(args + " --strict");
    EXPECT_EQ(quiet.err.find("strict"), std::string::npos) << quiet.err;
    EXPECT_NE(
        strict.err.find(
            "ofxrender: strict: propGetInt(\"OfxExampleMissingProperty\") on the effect instance: kOfxStatErrUnknown"),
        std::string::npos)
        << strict.err;
    // The strict report is added to the ordinary failure message and does not replace it.
    EXPECT_NE(strict.err.find("failed: kOfxStatErrMissingHostFeature"), std::string::npos) << strict.err;
}

}  // namespace
