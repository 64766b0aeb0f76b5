// detect_test.cpp — the configuration dialog's Detect button: one data request
// for tone 1 to each device ID, the model told by the reply's size, the offer to
// use and save what answered, and replies that never reach the patch fetch.
#include <mutex>

#include "app/mmtimer.h"
#include "config/dialog_fixture.h"
#include "config/jvconfig.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/testclock.h"
#include "resources/menuids.h"
#include "sim/jvsim.h"

using namespace cfgtest;

namespace {

const char* const CONFIG_CAPTION = "JV  Configuration  Options";
using Names = std::vector<std::string>;

// Several instruments on one cable, each answering its own device ID.
struct Rack {
    std::mutex mu;
    std::vector<jvsim*> sims;
};

void rack_responder(void* ctx, const uint8_t* bytes, size_t len)
{
    Rack* r = (Rack*)ctx;
    std::vector<std::vector<uint8_t>> replies;
    {
        std::lock_guard<std::mutex> g(r->mu);
        for (jvsim* s : r->sims)
            jvsim_receive(s, bytes, len, &replies);
    }
    for (const auto& m : replies)
        CaptureInjectSysex(0, m.data(), m.size());
}

struct Instrument {
    jvsim_model model;
    int unit;
};

class Detect : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The rack answers from the driver's thread, so an idle loop may skip
        // the clock through the listening time.
        TimerSkipWhenIdle(true);
    }
    void TearDown() override
    {
        TimerSkipWhenIdle(false);
        CaptureSetResponder(nullptr, nullptr);
        for (jvsim* s : rack_.sims)
            jvsim_destroy(s);
        rack_.sims.clear();
        DialogTest::TearDown();
    }
    void attach(const std::vector<Instrument>& list, const jvsim_faults& faults = {})
    {
        for (const Instrument& i : list) {
            jvsim* s = jvsim_create(i.model, i.unit);
            jvsim_set_faults(s, faults);
            rack_.sims.push_back(s);
        }
        CaptureSetResponder(rack_responder, &rack_);
    }
    // Clicks Detect, then OK; the boxes are answered in order.
    Names detect(const std::vector<int>& answers)
    {
        for (int a : answers)
            harness::answer({a, "", nullptr});
        in_dialog(IDM_CONFIG, CONFIG_CAPTION,
                  {[](HWND d) { EXPECT_TRUE(UiClick(d, IDC_CFG_DETECT)); },
                   [](HWND d) { EXPECT_TRUE(UiClick(d, IDOK)); }});
        return harness::take_box_texts();
    }
    Rack rack_;
};

// F0 41 dev 46 11, tone 1 of the temporary patch, 117 bytes, sum, F7.
std::string request(int dev)
{
    char b[64];
    snprintf(b, sizeof b, "F0 41 %02X 46 11 00 08 28 00 00 00 00 75 5B F7", dev);
    return b;
}

TEST_F(Detect, AsksEveryDeviceIdBackToBackForToneOne)
{
    detect({});
    std::vector<std::string> sent;
    for (const auto& m : harness::sent_long())
        sent.push_back(harness::hex(m));
    std::vector<std::string> want;
    for (int dev = 0x10; dev <= 0x1F; dev++)
        want.push_back(request(dev));
    EXPECT_EQ(sent, want);
}

TEST_F(Detect, TellsModelAndUnitOfEachInstrumentThatAnswers)
{
    struct Case {
        const char* name;
        std::vector<Instrument> rack;
        short type_set;
        Names offers;
    } cases[] = {
        {"JV-80 at unit 17",
         {{JVSIM_JV80, 17}},
         JV880,
         {"Found JV-80 unit 17 on \"Capture In 0\". Use it and save it?"}},
        {"JV-880 at unit 32",
         {{JVSIM_JV880, 32}},
         JV80,
         {"Found JV-880 unit 32 on \"Capture In 0\". Use it and save it?"}},
        {"117-byte tone, JV-90 set",
         {{JVSIM_JV90, 23}},
         JV90,
         {"Found JV-90 unit 23 on \"Capture In 0\". Use it and save it?"}},
        {"117-byte tone, JV-1000 set",
         {{JVSIM_JV1000, 20}},
         JV1000,
         {"Found JV-1000 unit 20 on \"Capture In 0\". Use it and save it?"}},
        {"117-byte tone, neither set",
         {{JVSIM_JV1000, 20}},
         JV880,
         {"Found JV-90 or JV-1000 unit 20 on \"Capture In 0\". Use it and save it?"}},
        {"several, in unit order",
         {{JVSIM_JV90, 25}, {JVSIM_JV80, 18}, {JVSIM_JV880, 31}},
         JV880,
         {"Found JV-80 unit 18 on \"Capture In 0\". Use it and save it?",
          "Found JV-90 or JV-1000 unit 25 on \"Capture In 0\". Use it and save it?",
          "Found JV-880 unit 31 on \"Capture In 0\". Use it and save it?"}},
        {"none", {}, JV880, {"No instrument answered."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (jvsim* s : rack_.sims)
            jvsim_destroy(s);
        rack_.sims.clear();
        attach(c.rack);
        JVType = c.type_set;
        cDeviceID = 16;
        // Every offer declined: all are shown, nothing changes, nothing is written.
        EXPECT_EQ(detect(std::vector<int>(c.offers.size(), IDCANCEL)), c.offers);
        EXPECT_EQ(JVType, c.type_set);
        EXPECT_EQ(cDeviceID, 16);
        EXPECT_FALSE(file_exists(cfg_));
        harness::sent_all();
    }
}

TEST_F(Detect, TheInstrumentTakenIsUsedAtOnceAndSaved)
{
    attach({{JVSIM_JV80, 18}, {JVSIM_JV90, 23}});
    write_file(cfg_, "UnitNumber 17\r\nJVType JV880\r\n");
    // The first offer declined, the second taken.
    EXPECT_EQ(detect({IDCANCEL, IDOK}),
              (Names{"Found JV-80 unit 18 on \"Capture In 0\". Use it and save it?",
                     "Found JV-90 or JV-1000 unit 23 on \"Capture In 0\". Use it and save it?"}));
    EXPECT_EQ(cDeviceID, 0x16);
    EXPECT_EQ(JVType, JV90);
    EXPECT_EQ(read_file(cfg_), "UnitNumber 23\r\nJVType JV90\r\n");

    // Later requests go to the unit found.
    harness::sent_all();
    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(harness::pump_until(
        [] { return Voice_state == S_INACTIVE && !CapturePeek().empty(); }, 3000));
    EXPECT_EQ(harness::hex(harness::sent_long()[0]),
              "F0 41 16 46 11 00 08 20 00 00 00 00 22 36 F7");
    EXPECT_EQ(harness::take_box_texts(), Names{"Patch received from JV"});
}

TEST_F(Detect, RepliesNeverReachThePatchFetch)
{
    // Each reply twice: the copies are detection's too, not stray SysEx.
    jvsim_faults twice;
    twice.twice = true;
    attach({{JVSIM_JV880, 17}}, twice);
    EXPECT_EQ(detect({IDCANCEL}),
              Names{"Found JV-880 unit 17 on \"Capture In 0\". Use it and save it?"});
    // A late answer to detection after it ended is not shown as stray SysEx either.
    std::vector<std::vector<uint8_t>> late;
    jvsim_receive(rack_.sims[0], harness::hex(request(0x10)).data(), 15, &late);
    ASSERT_EQ(late.size(), 2u);
    CaptureInjectSysex(0, late[0].data(), late[0].size());
    CaptureFlush();
    harness::let_time_pass(50);
    EXPECT_EQ(harness::take_box_texts(), Names{});
    EXPECT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS);  // every buffer given back
}

HWND Open_dialog = 0;
void detect_again(DWORD_PTR) { UiClick(Open_dialog, IDC_CFG_DETECT); }

TEST_F(Detect, ASecondDetectWhileTheFirstListensIsRefused)
{
    attach({{JVSIM_JV880, 17}});
    harness::answer({IDOK, "", nullptr});      // the refusal
    harness::answer({IDCANCEL, "", nullptr});  // the first one's offer
    in_dialog(IDM_CONFIG, CONFIG_CAPTION,
              {[](HWND d) {
                   Open_dialog = d;
                   // The click comes while the first detection listens.
                   ASSERT_NE(timeoutSet(100, 5, detect_again, 0, TIME_ONESHOT), 0u);
                   EXPECT_TRUE(UiClick(d, IDC_CFG_DETECT));
               },
               [](HWND d) { EXPECT_TRUE(UiClick(d, IDOK)); }});
    EXPECT_EQ(harness::take_box_texts(),
              (Names{"A transfer is in progress; try again when it has ended.",
                     "Found JV-880 unit 17 on \"Capture In 0\". Use it and save it?"}));
    EXPECT_EQ(harness::sent_long().size(), 16u);
}

// A probe the output refuses opens a box, and its loop lets anything run that
// sends: that still goes to the unit configured, not to the one probed.
TEST_F(Detect, WhatIsSentWhileARefusedProbesBoxIsOpenGoesToTheUnitConfigured)
{
    attach({{JVSIM_JV880, 18}});
    cDeviceID = 0x11;
    CaptureRefuse(CAP_OUT_LONGMSG, MIDIERR_NOTREADY);
    std::vector<std::vector<uint8_t>> sent_in_box;
    harness::answer({IDOK, "", [&] {
                         harness::sent_all();
                         PostMessage(App_hwnd, WM_COMMAND, IDM_PUT, 0);
                         sent_in_box = harness::collect(5);
                     }});
    harness::answer({IDOK, "", nullptr});  // "Patch sent to JV"
    in_dialog(IDM_CONFIG, CONFIG_CAPTION,
              {[](HWND d) { EXPECT_TRUE(UiClick(d, IDC_CFG_DETECT)); },
               [](HWND d) { EXPECT_TRUE(UiClick(d, IDOK)); }});
    Names boxes = harness::take_box_texts();
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("jv_request():  midiOutLongMsg() error - ", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1], "Patch sent to JV");
    ASSERT_EQ(sent_in_box.size(), 5u) << harness::hex_lines(sent_in_box);
    for (const auto& m : sent_in_box)
        EXPECT_EQ(m[2], 0x11) << harness::hex(m);
    EXPECT_EQ(cDeviceID, 0x11);
}

TEST_F(Detect, IsRefusedWhileAFetchRuns)
{
    jvsim_faults silent;
    silent.silent = true;
    attach({{JVSIM_JV880, 17}}, silent);
    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == 0; }));
    harness::sent_all();
    EXPECT_EQ(detect({}), Names{"A transfer is in progress; try again when it has ended."});
    EXPECT_TRUE(harness::sent_long().empty());  // nothing of detection went out
    harness::answer_boxes(IDOK, 5);
    harness::pump_until([] { return Voice_state == S_INACTIVE; }, 3000);
}

}  // namespace
