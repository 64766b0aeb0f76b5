// screenshot_test.cpp — renders the mixer with the default patch to a PNG, for
// docs/screenshots/mixer.png and for looking at the layout.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "mixer_fixture.h"

using namespace mx;

namespace {

class MixerShot : public MixerTest {};

TEST_F(MixerShot, TheMixerRendersToAPicture) {
    JVType = JV1000;  // every control shown
    std::string dir = std::string(KESTRO_BINARY_DIR) + "/screenshots";
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/mixer.png";
    std::remove(path.c_str());
    in_mixer([&](HWND dlg) {
        harness::pump_for(100);
        ASSERT_TRUE(UiGrab(dlg, path.c_str()));
    });
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 5000) << "a real picture, not an empty one";
}

}  // namespace
