// port_loss_test.cpp — the instrument's JACK ports go away during a fetch and
// during a send (its program ends) and come back (it starts again): the fetch
// ends with its no-response box, nothing hangs, and Get works again without
// restarting KESTRO.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appglobals.h"
#include "jv/jvmem.h"
#include "jv/jvxfr.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "shell/kestro.h"
#include "support/harness.h"
#include "support/jackenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool box_with(const std::string& prefix)
{
    for (const harness::Prompt& p : harness::prompts())
        if (p.kind == PROMPT_MESSAGEBOX && p.text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

class PortLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jack_.start(&err_)) << err_;
        ASSERT_TRUE(sim_.start(Sim_args, &err_)) << err_;
        HINSTANCE inst = harness::init(1);
        jackenv::use_jack_port();
        started_ = true;
        ASSERT_TRUE(kestro_start(inst, 0, SW_SHOWNORMAL));
        ASSERT_TRUE(harness::take_box_texts().empty());
    }
    void TearDown() override
    {
        if (started_)
            kestro_shutdown();
        if (IsWindow(App_hwnd))
            DestroyWindow(App_hwnd);
    }

    // A fetch that works: the instrument is (back) on the other end.
    ::testing::AssertionResult get_works()
    {
        harness::take_prompts();
        PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
        harness::pump_until(
            [] { return box_with("Patch received from JV") || box_with("sysex_timeout(): No JV"); },
            15000);
        std::vector<std::string> boxes = harness::take_box_texts();
        for (const std::string& b : boxes)
            if (b == "Patch received from JV")
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << ::testing::PrintToString(boxes);
    }

    // The instrument starts again; its ports get their old names.
    void restart_sim()
    {
        ASSERT_TRUE(sim_.start(Sim_args, &err_)) << err_;
        harness::pump_for(600);  // the program looks for lost ports a few times a second
    }

    static inline const std::vector<std::string> Sim_args = {"--model", "JV-880", "--reply-delay",
                                                             "60"};
    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string err_;
    bool started_ = false;
};

}  // namespace

TEST_F(PortLoss, DuringAFetchTheFetchEndsAndGetWorksOnceThePortIsBack)
{
    ASSERT_TRUE(get_works()) << "before the loss; jvsim: " << sim_.log();

    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(harness::pump_until([] { return Voice_state >= 2; }, 10000));
    sim_.stop();  // its ports go with it, in the middle of the fetch
    ASSERT_TRUE(
        harness::pump_until([] { return box_with("sysex_timeout(): No JV response"); }, 10000))
        << ::testing::PrintToString(harness::take_box_texts());
    EXPECT_EQ(Voice_state, S_INACTIVE);
    // The requests asked again while the port was gone are said not to have
    // gone out; nothing else is shown.
    for (const std::string& b : harness::take_box_texts())
        EXPECT_TRUE(b.rfind("sysex_timeout(): ", 0) == 0 ||
                    b == "jv_request():  midiOutLongMsg() error - No MIDI port is available for "
                         "this device.")
            << b;

    // Without the instrument, Get says so again and the program stays usable.
    EXPECT_FALSE(get_works());

    restart_sim();
    EXPECT_TRUE(get_works()) << "after the port came back; jvsim: " << sim_.log();
}

TEST_F(PortLoss, DuringASendNothingHangsAndTheNextSendAndGetReachTheInstrument)
{
    // A recognisable name in the image, so the instrument's memory shows the send.
    const char name[] = "PortLoss Pad";
    for (int i = 0; i < 12; ++i)
        Voice_common_buffer[i] = (unsigned char)name[i];

    PostMessage(App_hwnd, WM_COMMAND, IDM_PUT, 0);
    harness::pump_for(60);  // the first blocks are out
    sim_.stop();
    ASSERT_TRUE(harness::pump_until([] { return box_with("Patch sent to JV"); }, 10000))
        << ::testing::PrintToString(harness::take_box_texts());
    harness::take_prompts();

    restart_sim();
    PostMessage(App_hwnd, WM_COMMAND, IDM_PUT, 0);
    ASSERT_TRUE(harness::pump_until([] { return box_with("Patch sent to JV"); }, 10000));
    Bytes mem;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(sim_.dump(&mem, &err_)) << err_;
        if (mem.size() > 21 && Bytes(mem.begin() + 9, mem.begin() + 21) == Bytes(name, name + 12))
            break;
        harness::pump_for(100);
    }
    ASSERT_GT(mem.size(), 21u);
    EXPECT_EQ(std::string(mem.begin() + 9, mem.begin() + 21), name);
    EXPECT_TRUE(get_works()) << "jvsim: " << sim_.log();
}

// The instrument's program ends while nothing is asked of it: the main window's
// line says "port gone" as soon as its ports are, and no longer once they are back.
TEST_F(PortLoss, TheInstrumentLineTellsOfThePortGoingAndComingBackAtOnce)
{
    auto instrument_line = [] {
        char buf[4096] = "";
        UiPaintedText(App_hwnd, buf, sizeof buf);
        const std::string all = buf;
        const size_t at = all.find("Instrument: ");
        return at == std::string::npos ? std::string() : all.substr(at, all.find('\n', at) - at);
    };
    ASSERT_EQ(instrument_line(), "Instrument: not asked yet");
    sim_.stop();
    EXPECT_TRUE(
        harness::pump_until([&] { return instrument_line() == "Instrument: port gone"; }, 5000))
        << instrument_line();
    ASSERT_TRUE(sim_.start(Sim_args, &err_)) << err_;
    EXPECT_TRUE(
        harness::pump_until([&] { return instrument_line() == "Instrument: not asked yet"; }, 5000))
        << instrument_line();
}
