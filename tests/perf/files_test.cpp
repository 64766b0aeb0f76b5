// files_test.cpp — Write, Read and Put in the Performance window: the file
// holds the nine data sets of the temporary performance; a file read is shown
// and copied into the JV; a damaged one is refused and nothing is sent.
#include "perf/perf_fixture.h"

using namespace px;

namespace {

// The nine data sets of the instrument's temporary performance, written from
// the map: the common block at 00 00 10 00, part p at 00 00 (18 + p) 00.
Bytes nine_sets(const Bytes& common, const std::vector<Bytes>& parts)
{
    Bytes out = harness::data_set(0x10, {0, 0, 0x10, 0}, common);
    for (int p = 0; p < 8; p++) {
        Bytes s = harness::data_set(0x10, {0, 0, (uint8_t)(0x18 + p), 0}, parts[(size_t)p]);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

}  // namespace

class PerfFiles : public PerfTest {
protected:
    std::vector<Bytes> sim_parts()
    {
        std::vector<Bytes> v;
        for (int p = 0; p < 8; p++)
            v.push_back(sim_part(p));
        return v;
    }
};

TEST_F(PerfFiles, WriteReadAndPutCarryTheNineDataSetsOnBothModels)
{
    const struct {
        const char* name;
        jvsim_model sim;
        size_t file_size;
    } models[] = {{"JV-80", JVSIM_JV80, 402}, {"JV-880", JVSIM_JV880, 410}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        use_model(m.sim);
        sim_mode_to(0);
        HWND dlg = open_window();
        ASSERT_NE(dlg, 0u);
        const std::string file = harness::temp_dir() + "/perf.syx";

        // Write: the performance as the instrument gave it.
        harness::answer({1, file, nullptr});
        ASSERT_TRUE(UiClick(dlg, IDC_PF_WRITE));
        harness::settle();
        EXPECT_EQ(boxes(), std::vector<std::string>{file + "  written"});
        const Bytes written = bx::file_bytes(file);
        EXPECT_EQ(written.size(), m.file_size);
        EXPECT_EQ(written, nine_sets(sim_common(), sim_parts()));

        // Read: part 3's level changed in the file goes to the instrument.
        std::vector<Bytes> parts = sim_parts();
        parts[2][0x19] = 7;
        bx::put_file(file, nine_sets(sim_common(), parts));
        harness::settle();
        harness::sent_long();
        harness::answer({1, file, nullptr});
        ASSERT_TRUE(UiClick(dlg, IDC_PF_READ));
        ASSERT_TRUE(harness::pump_until([dlg] { return idle(dlg); }, 20000));
        EXPECT_EQ(boxes(), std::vector<std::string>{"Performance file read and copied into JV"});
        EXPECT_EQ(harness::text(dlg, IDC_PF_LEVEL + IDC_PF_TEXT_DELTA + 2), "7");
        EXPECT_EQ(sim_part(2), parts[2]);
        EXPECT_EQ(data_sets_sent().size(), 9u);

        // Put: the nine data sets again, as the window holds them.
        ASSERT_TRUE(UiClick(dlg, IDC_PF_PUT));
        ASSERT_TRUE(harness::pump_until([dlg] { return idle(dlg); }, 20000));
        EXPECT_EQ(boxes(), std::vector<std::string>{"Performance sent to JV"});
        Bytes put;
        for (const Bytes& s : data_sets_sent())
            put.insert(put.end(), s.begin(), s.end());
        EXPECT_EQ(put, nine_sets(sim_common(), parts));
        DestroyWindow(dlg);
        harness::settle();
        pacer_.detach();
    }
}

TEST_F(PerfFiles, ADamagedFileIsRefusedAndNothingIsSent)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    const std::string file = harness::temp_dir() + "/perf.syx";
    harness::answer({1, file, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_PF_WRITE));
    harness::settle();
    boxes();
    const Bytes good = bx::file_bytes(file);
    ASSERT_EQ(good.size(), 410u);
    const std::string shown = harness::text(dlg, IDC_PF_LEVEL + IDC_PF_TEXT_DELTA);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut short", Bytes(good.begin(), good.end() - 30)},
        {"a checksum wrong",
         [&] {
             Bytes b = good;
             b[50] ^= 0x01;
             return b;
         }()},
        {"a part missing", Bytes(good.begin(), good.end() - 46)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bx::put_file(file, c.bytes);
        harness::settle();
        harness::sent_long();
        harness::answer({1, file, nullptr});
        ASSERT_TRUE(UiClick(dlg, IDC_PF_READ));
        harness::settle();
        const std::vector<std::string> b = boxes();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].rfind("Error (", 0), 0u) << b[0];
        EXPECT_NE(b[0].find("reading " + file), std::string::npos) << b[0];
        EXPECT_EQ(data_sets_sent(), std::vector<Bytes>{});
        EXPECT_EQ(harness::text(dlg, IDC_PF_LEVEL + IDC_PF_TEXT_DELTA), shown);
    }
}
