// send_test.cpp — data requests and data sets as they reach the MIDI driver, and
// every way handing one over can fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jv/jverror.h"
#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "midi/mmmidi.h"
#include "midipost/midipost.h"
#include "platform/capture.h"
#include "platform/faults.h"
#include "platform/mididrv.h"
#include "settings/settings.h"
#include "support/harness.h"

namespace {

// Sends data requests and data sets through a capture driver and compares the bytes, boxes, return
// codes and block counts that result. SetUp opens the output with the program's own callback and
// drops what was captured so far; a test then calls jv_request, jv_send or their checked forms and
// collects the long messages with harness::sent_long. The output handle, its callback data and
// cDeviceID are globals, so SetUp sets them anew and TearDown undoes the opening.
class Send : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::init(1);
        cDeviceID = 0x10;
        // As the program opens it: finished headers come back to be freed.
        CallbackOutputData = ALLOCCALLBACKINSTANCEDATA();
        ASSERT_NE(CallbackOutputData, nullptr);
        ASSERT_EQ((MMRESULT)MMSYSERR_NOERROR,
                  midiOutOpen(&hMidiOut, MIDI_MAPPER, (DWORD_PTR)MIDIOUTPUTHANDLER,
                              (DWORD_PTR)CallbackOutputData, CALLBACK_FUNCTION));
        // Whatever was captured while opening is taken and dropped, so a test counts only its own
        // messages and boxes.
        harness::sent_all();
        harness::take_prompts();
    }
    void TearDown() override
    {
        // Faults go first, so that one left by a failed test cannot upset the close. The callback
        // data goes last, because the driver was given its address in midiOutOpen and may use it
        // until the device is closed.
        FaultClear();
        midiOutClose(hMidiOut);
        free_sent_headers();
        hMidiOut = 0;
        FREECALLBACKINSTANCEDATA(CallbackOutputData);
        CallbackOutputData = nullptr;
    }

    static std::string driver_text(MMRESULT err)
    {
        // Starts empty, so if the driver writes no text the result is an empty string, which the
        // failure test refuses before building on it.
        char text[MAXERRORLENGTH] = "";
        midiOutGetErrorText(err, text, sizeof text);
        return text;
    }
};

TEST_F(Send, RequestsForTheCommonBlockAndTone1)
{
    jv_request(&Default_patch.pbuf[0]);
    jv_request(&Default_patch.pbuf[1]);
    auto sent = harness::sent_long();
    ASSERT_EQ(2u, sent.size());
    // The last size digit 22h asks for 34 bytes. Checksum: 08h + 20h + 22h = 74, and 128 - 74 = 54
    // = 36h.
    EXPECT_EQ("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7", harness::hex(sent[0]));
    EXPECT_EQ("F0 41 10 46 11 00 08 28 00 00 00 00 75 5B F7", harness::hex(sent[1]));
    EXPECT_TRUE(harness::take_box_texts().empty());
}

TEST_F(Send, RequestSizeUsesAllFourDigits)
{
    unsigned char buf[1];
    // 16383 = 127 * 128 + 127, hence two digits of 7Fh. They add up to 254, which is 126 modulo
    // 128, so the checksum is 2. No reply is injected here, so the one-byte buffer never has to
    // hold that much.
    dlg_bearings big = {{{0x00, 0x00, 0x00, 0x00}}, 0x3FFF, buf};  // 7F 7F in the low digits
    jv_request(&big);
    auto sent = harness::sent_long();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("F0 41 10 46 11 00 00 00 00 00 00 7F 7F 02 F7", harness::hex(sent[0]));
}

TEST_F(Send, DataSetsByteForByte)
{
    struct Case {
        const char* what;
        // Lowest digit first: {5C, 28, 08, 00} goes out as 00 08 28 5C. With the level 100 the sum
        // is 8 + 40 + 92 + 100 = 240, or 112 modulo 128, so the checksum is 16 = 10h.
        jvaddr addr;
        std::vector<uint8_t> data;
        const char* expect;
    } cases[] = {
        {"tone 1 level 100",
         {{0x5C, 0x28, 0x08, 0x00}},
         {0x64},
         "F0 41 10 46 12 00 08 28 5C 64 10 F7"},
        {"checksum 0, not 128",
         {{0x00, 0x20, 0x08, 0x00}},
         {0x58},
         "F0 41 10 46 12 00 08 20 00 58 00 F7"},
        {"no data: checksum over the address alone",
         {{0x00, 0x20, 0x08, 0x00}},
         {},
         "F0 41 10 46 12 00 08 20 00 58 F7"},
        {"tone 4 re-damper",
         {{0x74, 0x2B, 0x08, 0x00}},
         {0x01},
         "F0 41 10 46 12 00 08 2B 74 01 58 F7"},
    };
    for (const Case& c : cases) {
        // An empty vector may give a null pointer here; the count of 0 goes with it.
        jv_send(&c.addr, c.data.data(), (short)c.data.size());
        auto sent = harness::sent_long();
        ASSERT_EQ(1u, sent.size()) << c.what;
        EXPECT_EQ(c.expect, harness::hex(sent[0])) << c.what;
        // Eleven bytes surround the data: five up to the command 12h, four of address, the
        // checksum and F7h.
        EXPECT_EQ(c.data.size() + 11, sent[0].size()) << c.what;
    }
    EXPECT_TRUE(harness::take_box_texts().empty());
}

TEST_F(Send, WholeToneLeavesTheSpareByteOut)
{
    Tone_2_buffer[TONE_SIZE] = 0x7E;  // would show up in the data if sent
    const dlg_bearings& b = Default_patch.pbuf[2];
    jv_send(&b.jvloc, b.memloc, b.count);
    auto sent = harness::sent_long();
    ASSERT_EQ(1u, sent.size());
    // 117 data bytes and the 11 around them; with the spare byte it would be 129.
    ASSERT_EQ(128u, sent[0].size());
    EXPECT_EQ(harness::hex("F0 41 10 46 12 00 08 29 00"),
              std::vector<uint8_t>(sent[0].begin(), sent[0].begin() + 9));
    EXPECT_EQ(std::vector<uint8_t>(Tone_2_buffer, Tone_2_buffer + TONE_SIZE),
              std::vector<uint8_t>(sent[0].begin() + 9, sent[0].begin() + 9 + TONE_SIZE));
    // Offset 5 skips F0h, the IDs and the command, so the sum runs over address and data.
    // calc_cksum is the program's own, so this checks where the checksum stands; the fixed
    // messages above check its arithmetic.
    EXPECT_EQ(calc_cksum(sent[0].data() + 5, 4 + TONE_SIZE), sent[0][126]);
    EXPECT_EQ(0xF7, sent[0][127]);
}

TEST_F(Send, DeviceIdIsTheConfiguredOneAtTheTimeOfSending)
{
    const unsigned char v = 0x64;
    jvaddr a = {{0x5C, 0x28, 0x08, 0x00}};
    // Changed after SetUp, so an ID remembered from the opening would still show as 10h.
    cDeviceID = 0x1F;  // unit 32
    jv_send(&a, &v, 1);
    jv_request(&Default_patch.pbuf[0]);
    auto sent = harness::sent_long();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(0x1F, sent[0][2]);
    EXPECT_EQ(0x1F, sent[1][2]);
}

TEST_F(Send, NegativeCountSendsNothing)
{
    long blocks = GlobalBlockCount();
    const unsigned char v = 0;
    jvaddr a = {{0, 0x20, 0x08, 0}};
    jv_send(&a, &v, -1);
    EXPECT_TRUE(harness::sent_long().empty());
    // Turning the call down must not leave a header allocated either.
    EXPECT_EQ(blocks, GlobalBlockCount());
}

// ---------------------------------------------------------------- failures
enum Fault { NO_HEADER, PREPARE_REFUSED, SEND_REFUSED };

struct FailCase {
    const char* what;
    bool request;  // jv_request, else jv_send
    Fault fault;
    const char* text;  // the driver's text follows when append is set
    bool append;
};

TEST_F(Send, EveryFailureIsReportedOnceAndTheHeaderReleased)
{
    const MMRESULT err = MMSYSERR_NOMEM;
    // clang-format off
    const FailCase cases[] = {
        {"request, no header", true, NO_HEADER, "jv_request(): Couldn't allocate midihdr", false},
        {"request, prepare", true, PREPARE_REFUSED,
         "jv_request():  midiOutPrepareHeader() error - ", true},
        {"request, send", true, SEND_REFUSED, "jv_request():  midiOutLongMsg() error - ", true},
        {"data set, no header", false, NO_HEADER, "jv_send(): Couldn't allocate midihdr", false},
        {"data set, prepare", false, PREPARE_REFUSED,
         "jv_send():  midiOutPrepareHeader() error - ", true},
        {"data set, send", false, SEND_REFUSED, "jv_send():  midiOutLongMsg() error - ", true},
    };
    // clang-format on
    const std::string driver = driver_text(err);
    ASSERT_FALSE(driver.empty());
    const unsigned char v = 0x64;
    jvaddr a = {{0x5C, 0x28, 0x08, 0x00}};

    // Each through the form that returns nothing and the one that returns the result.
    for (const FailCase& c : cases)
        for (bool checked : {false, true}) {
            SCOPED_TRACE(checked ? "checked" : "plain");
            // Both counts are read anew in each run, since Send_failures keeps growing through the
            // loop.
            long blocks = GlobalBlockCount();
            unsigned long failures = Send_failures;
            switch (c.fault) {
            case NO_HEADER:
                // No allocation succeeds first and one fails, so the header's own is hit.
                FaultGlobalAlloc(0, 1);
                break;
            case PREPARE_REFUSED:
                CaptureRefuse(CAP_OUT_PREPARE, err);
                break;
            case SEND_REFUSED:
                CaptureRefuse(CAP_OUT_LONGMSG, err);
                break;
            }
            const int code = c.fault == NO_HEADER         ? E_NOHDR
                             : c.fault == PREPARE_REFUSED ? E_PREPARE
                                                          : E_LONGMSG;
            if (checked)
                EXPECT_EQ(c.request ? jv_request_checked(&Default_patch.pbuf[1])
                                    : jv_send_checked(&a, &v, 1),
                          code)
                    << c.what;
            else if (c.request)
                jv_request(&Default_patch.pbuf[1]);
            else
                jv_send(&a, &v, 1);
            // Lifted before the checks, so that nothing the harness does below can run into the
            // fault.
            FaultClear();

            auto prompts = harness::take_prompts();
            ASSERT_EQ(1u, prompts.size()) << c.what;
            EXPECT_EQ(std::string(c.text) + (c.append ? driver : ""), prompts[0].text) << c.what;
            EXPECT_EQ("RI Zazuv Udavar Message", prompts[0].caption) << c.what;
            EXPECT_EQ((unsigned)(MB_OK | MB_ICONEXCLAMATION), prompts[0].flags) << c.what;
            EXPECT_TRUE(harness::sent_long().empty()) << c.what;
            // A header the driver refused does not come back through the callback, so the sending
            // function has to free it itself.
            EXPECT_EQ(blocks, GlobalBlockCount()) << c.what << ": header not released";
            EXPECT_EQ(failures + 1, Send_failures) << c.what;
        }

    // Nothing is left refused: the next message goes out whole.
    jv_send(&a, &v, 1);
    EXPECT_EQ(jv_send_checked(&a, &v, 1), 0);
    EXPECT_EQ(jv_request_checked(&Default_patch.pbuf[1]), 0);
    auto sent = harness::sent_long();
    // One plain data set, one checked data set and one checked request.
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ("F0 41 10 46 12 00 08 28 5C 64 10 F7", harness::hex(sent[0]));
    EXPECT_EQ("F0 41 10 46 12 00 08 28 5C 64 10 F7", harness::hex(sent[1]));
    EXPECT_TRUE(harness::take_prompts().empty());
}

}  // namespace
