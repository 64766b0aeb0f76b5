// fixture.h — the MIDI and timer tests' stage: the capture driver, a main window
// whose procedure hands WMU_TIMER to the program's handler and records the other
// private messages, and the timer service started.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/appglobals.h"
#include "app/mmtimer.h"
#include "midi/mmmidi.h"
#include "platform/faults.h"
#include "platform/uitest.h"
#include "support/harness.h"

struct PostedMsg {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Private messages the test window received, other than WMU_TIMER.
extern std::vector<PostedMsg> Posted;
int posted_count(UINT msg);

class MidiTest : public ::testing::Test {
protected:
    // Input devices the capture driver offers; a test may set it before SetUp.
    explicit MidiTest(int inputs = 1) : inputs_(inputs) {}
    void SetUp() override;
    void TearDown() override;

    int inputs_;
    HWND hwnd_ = 0;
};

// An event taken from the input queue.
std::vector<midi_event> take_events();
// The headers waiting on a stack, oldest first, left where they are.
std::vector<LPMIDIHDR> stacked(header_stack* s);
// Whether a message of this kind is still waiting in the posted queue.
bool still_posted(UINT msg);
