// fixture.cpp — the test window and the stage of the MIDI and timer tests.
#include "fixture.h"

#include "appcmd/appmsg.h"
#include "platform/testclock.h"

// Sets up a window, the capture driver and the timer service for each test, and takes them down
// again. Messages to the window pass through test_wndproc, which hands WMU_TIMER to app_message
// and stores the four MIDI messages in Posted for the tests to count.
std::vector<PostedMsg> Posted;

int posted_count(UINT msg)
{
    int n = 0;
    for (const PostedMsg& p : Posted)
        n += p.msg == msg;
    return n;
}

namespace {

LRESULT test_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WMU_TIMER:
        app_message(hwnd, msg, wp, lp);
        return 0;
    case WMU_MIDI_ERROR:
    case WMU_MIDI_INPUT:
    case WMU_OUTPUT_DONE:
    case WMU_MIDI_LONG_ERROR:
        Posted.push_back({msg, wp, lp});
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

void MidiTest::SetUp()
{
    HINSTANCE inst = harness::init(inputs_);
    CaptureReset(inputs_);
    static bool registered = false;
    if (!registered) {
        // Registered once per process, since a class name cannot be registered twice.
        WNDCLASS wc = {};
        wc.lpfnWndProc = test_wndproc;
        wc.hInstance = inst;
        wc.lpszClassName = "MidiTestWindow";
        ASSERT_TRUE(RegisterClass(&wc));
        registered = true;
    }
    hwnd_ = CreateWindow("MidiTestWindow", "MIDI test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0,
                         inst, nullptr);
    ASSERT_NE(hwnd_, 0u);
    App_hwnd = hwnd_;
    AppHInstance = inst;
    Posted.clear();
    harness::take_prompts();
    ASSERT_EQ(init_mmtimer(5), 5);
    MMSETUPMIDI(hwnd_);  // timer messages reach the window before initmidi too
}

void MidiTest::TearDown()
{
    TimerSkipWhenIdle(false);
    FaultClear();
    // Devices and timers stop while the window they post to still exists.
    endmidi();
    end_mmtimer();
    if (hwnd_)
        DestroyWindow(hwnd_);
    App_hwnd = 0;
}

std::vector<midi_event> take_events()
{
    std::vector<midi_event> out;
    midi_event ev;
    // The queue is null after endmidi, and the result is then empty.
    while (MidiInputBuffer && GETEVENT(MidiInputBuffer, &ev))
        out.push_back(ev);
    return out;
}

std::vector<LPMIDIHDR> stacked(header_stack* s)
{
    std::vector<LPMIDIHDR> out;
    for (LPMIDIHDR h = s->top.load(); h; h = h->lpNext)
        out.insert(out.begin(), h);
    return out;
}

bool still_posted(UINT msg)
{
    MSG m;
    return PeekMessage(&m, 0, msg, msg, PM_NOREMOVE) != FALSE;
}
