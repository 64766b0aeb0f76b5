// cfg_fixture.h — a fresh folder standing in for the program's directory, and
// plain file helpers, for the configuration tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "config/wavenames.h"
#include "platform/faults.h"
#include "platform/userhook.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "support/harness.h"

namespace cfgtest {

// Gives the configuration tests a temporary folder to work in and file helpers that keep bytes as
// they are. SetUp points szAppDir at that folder before a test body runs, so the code under test
// finds KESTRO.CFG there unless the test changes szAppDir. Leftover prompts and answers are
// dropped at the start, and injected faults are cleared at the end, so neither reaches the next
// test.
inline void write_file(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline bool file_exists(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f)
        fclose(f);
    return f != nullptr;
}

inline std::string read_file(const std::string& path)
{
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    // A marker instead of an empty string, so a missing file is not mistaken for one of zero
    // length.
    if (!f)
        return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

inline std::vector<std::string> names_of(const wavename_list& l)
{
    std::vector<std::string> v;
    // A null entry becomes visible text, because building a string from a null pointer is
    // undefined.
    for (int i = 0; i < l.name_cnt; i++)
        v.push_back(l.names[i] ? l.names[i] : "<null>");
    return v;
}

// The program's folder is a fresh temporary one, so KESTRO.CFG lands there.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::init(1);
        dir_ = harness::temp_dir();
        snprintf(szAppDir, APP_DIR_SIZE, "%s", dir_.c_str());
        cfg_ = dir_ + "/KESTRO.CFG";
        harness::take_prompts();
        harness::clear_answers();
    }
    void TearDown() override { FaultClear(); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    std::string cfg_;
};

}  // namespace cfgtest
