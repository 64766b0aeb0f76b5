// fuzz_replay_test.cpp — every input kept under tests/fixtures/fuzz/<target>/
// (those that once made the program misbehave) goes through its fuzz target's
// oracle again, in the program started as WINMAIN starts it.
#include "reliability/rel_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/dlgnode.h"
#include "fuzz/oracles.h"
#include "support/settle.h"

using namespace fx;
using namespace rel;

namespace {

// Handles everything posted so far, after the MIDI layer has delivered it.
void drain() { settle_loop(); }

// An empty string means the input passed; other text describes the failure and shows up in the
// EXPECT_EQ below.
typedef std::string (*oracle_fn)(const oracle::env&, const uint8_t*, size_t);

struct Target {
    const char* name;
    oracle_fn check;
};
inline void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class FuzzReplay : public WiredTest, public ::testing::WithParamInterface<Target> {};

}  // namespace

TEST_P(FuzzReplay, KeptInputsPassTheirOracle)
{
    const std::string dir = harness::temp_dir();
    snprintf(szAppDir, APP_DIR_SIZE, "%s", dir.c_str());
    const oracle::env e{dir, harness::take_box_texts, drain};
    const std::string kept = std::string(KESTRO_FIXTURES) + "/fuzz/" + GetParam().name;
    // A missing folder skips the test, but a folder that exists with no files fails at the count
    // below.
    if (!std::filesystem::is_directory(kept))
        GTEST_SKIP() << "nothing kept for " << GetParam().name;
    int n = 0;
    // The files share one program start and come in no set order, so state left by one can meet
    // the next.
    for (const auto& f : std::filesystem::directory_iterator(kept)) {
        std::ifstream in(f.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const Bytes d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(GetParam().check(e, d.data(), d.size()), "") << f.path().filename();
        ++n;
    }
    EXPECT_GT(n, 0);
}

// Each name is both the fixture folder and the test's suffix, so it must stay within letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kept, FuzzReplay,
                         ::testing::Values(Target{"syx_reader", oracle::check_syx_reader},
                                           Target{"got_sysex", oracle::check_got_sysex},
                                           Target{"config_file", oracle::check_config_file},
                                           Target{"wavenames", oracle::check_wavenames},
                                           Target{"midi_input", oracle::check_midi_input}),
                         [](const auto& info) { return std::string(info.param.name); });
