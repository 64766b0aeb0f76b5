// main.cpp — the GoogleTest entry of every test program: offscreen Qt unless
// the caller chose a platform, and the program's state (the last folders of
// the file dialogs) and data (the archive) in folders of the test's own, never
// the user's.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "shell/builtin.h"
#include "support/harness.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_STATE_HOME", (harness::temp_dir() + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (harness::temp_dir() + "/data").c_str(), 1);
    MidiSetInstrument(&Builtin_instrument);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
