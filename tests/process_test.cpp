// Start-up messages and exit statuses of real processes: the program on the
// scripted host for every start-up failure, and the window game itself with
// no display to open (its mouse check fails first).
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/usage_text.h"

namespace {

process_result run_scripted(const std::vector<std::string>& options, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {SCRIPTED_RUN};
    all.insert(all.end(), options.begin(), options.end());
    all.push_back("--");
    all.insert(all.end(), args.begin(), args.end());
    return run_process(SCRIPTED_RUN, all, {"ASAN_OPTIONS=detect_leaks=0"});
}

} // namespace

TEST(StartupProcess, UsageTextOnStandardErrorWithStatusOne)
{
    process_result result = run_scripted({}, {"/usr/games/minehunt", "/?", "5"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, usage_text("/usr/games/minehunt"));
    EXPECT_EQ(result.out, "");
}

TEST(StartupProcess, EachFailureHasItsStatusAndChannel)
{
    struct failure {
        std::vector<std::string> options;
        int status;
        std::string out_prefix, err_prefix;
    };
    for (const failure& f : {
             failure{{"--no-mouse", "--no-adapter"}, 2, "", " ERROR: I can't find a mouse driver\r\n"},
             failure{{"--no-video"}, 98, "", "\n\rGraphics System Error: "},
             failure{{"--no-adapter"}, 98, " Graphics System Error: ", ""},
             failure{{"--no-memory"}, 3, "", "ERROR: Not enought memory"},
         }) {
        process_result result = run_scripted(f.options, {"minehunt", "x"});
        if (f.status == 3) {
            result = run_scripted(f.options, {"minehunt", "4", "4"});
        }
        EXPECT_EQ(result.status, f.status) << f.options[0];
        EXPECT_EQ(result.out.substr(0, f.out_prefix.size()), f.out_prefix);
        EXPECT_EQ(result.err.substr(0, f.err_prefix.size()), f.err_prefix);
        EXPECT_EQ(result.out.empty(), f.out_prefix.empty()) << result.out;
        EXPECT_EQ(result.err.empty(), f.err_prefix.empty()) << result.err;
    }
}

#ifdef MINEHUNT_BINARY
TEST(StartupProcess, WindowGameWithoutADisplayHasNoMouseDriver)
{
    process_result result = run_process(MINEHUNT_BINARY, {"minehunt", "x"},
                                        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR=",
                                         "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, " ERROR: I can't find a mouse driver\r\n");
    EXPECT_EQ(result.out, "");
}
#endif
