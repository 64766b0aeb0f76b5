// jack_driver_test.cpp — the JACK driver at its ports, read by a client of the
// harness's own that notes the frame of every event: output at chosen frames,
// the first message after opening, input stamped with its frame's time, one
// client whose names outlive a reopen, and a server that goes and comes back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../mm/recorder.h"
#include "platform/mididrv.h"
#include "support/harness.h"
#include "support/jackenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Waits for a condition of the JACK side (no message loop is involved).
bool wait_until(const std::function<bool()>& cond, int timeout_ms = 10000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::string> kestro_ports()
{
    std::vector<std::string> v;
    for (const auto& p : jackenv::list_ports())
        if (p.name.rfind("KESTRO:", 0) == 0)
            v.push_back(p.name);
    std::sort(v.begin(), v.end());
    return v;
}

class JackDriver : public ::testing::Test {
protected:
    void SetUp() override { harness::init(1); }
    void TearDown() override { close_devices(); }

    void start(int frames = 256)
    {
        jack_.set_period(frames);
        ASSERT_TRUE(jack_.start(&err_)) << err_;
        ASSERT_TRUE(probe_.open(&err_)) << err_;
        select(probe_.name());
    }
    // The devices are chosen from these ports, as --midi-out and --midi-in choose.
    void select(const std::string& out, const std::string& in = "")
    {
        MIDI_SETTINGS s;
        s.driver = MIDI_DRIVER_RTMIDI;
        s.api = "jack";
        s.out_port = out;
        s.in_port = in.empty() ? out : in;
        MidiSelectDriver(s);
    }
    void open_out() { ASSERT_EQ(midiOutOpen(&out_, MIDI_MAPPER, 0, 0, CALLBACK_NULL), 0u); }
    void open_in(UINT device = 0)
    {
        HMIDIIN h = 0;
        ASSERT_EQ(midiInOpen(&h, device, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&rec_,
                             CALLBACK_FUNCTION),
                  0u);
        ASSERT_EQ(midiInStart(h), 0u);
        ins_.push_back(h);
    }
    void close_devices()
    {
        if (out_)
            midiOutClose(out_);
        out_ = 0;
        for (HMIDIIN h : ins_)
            midiInClose(h);
        ins_.clear();
    }
    MIDI_JACK_INFO info()
    {
        MIDI_JACK_INFO i;
        EXPECT_TRUE(MidiJackInfo(&i));
        return i;
    }

    jackenv::jack_server jack_;
    jackenv::midi_probe probe_;
    Recorder rec_;
    HMIDIOUT out_ = 0;
    std::vector<HMIDIIN> ins_;
    std::string err_;
};

// ------------------------------------------------------------ output frames
struct Placement {
    const char* what;
    int periods;     // whole cycles ahead of the first
    int64_t offset;  // frames into that cycle; negative: from its end
};

const Placement Placements[] = {
    {"a cycle's first frame", 0, 0},        {"the frame after it", 0, 1},
    {"within the cycle", 0, 100},           {"a cycle's last frame", 0, -1},
    {"the next cycle's first frame", 1, 0}, {"three cycles on, inside", 3, 77},
};

TEST_F(JackDriver, EventsPlacedAtAFrameLeaveTheirPortAtThatFrame)
{
    for (int frames : {256, 1024}) {
        SCOPED_TRACE(frames);
        start(frames);
        open_out();
        MIDI_JACK_INFO i = info();
        ASSERT_EQ(i.period, (uint32_t)frames);
        ASSERT_EQ(i.rate, 48000u);
        // Far enough ahead for the callback to meet every frame still to come.
        const uint32_t base = (i.frame / i.period + 8) * i.period;
        std::vector<uint32_t> want;
        for (size_t k = 0; k < std::size(Placements); k++) {
            const Placement& p = Placements[k];
            int64_t off = p.offset < 0 ? (int64_t)i.period + p.offset : p.offset;
            uint32_t at = base + (uint32_t)(p.periods * (int64_t)i.period + off);
            Bytes note = {0x90, (uint8_t)(60 + k), 100};
            ASSERT_TRUE(MidiJackSendAt(note.data(), note.size(), at)) << p.what;
            want.push_back(at);
        }
        ASSERT_TRUE(wait_until([&] { return probe_.count() >= want.size(); }));
        std::vector<jackenv::midi_probe::event> got = probe_.received();
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); k++) {
            SCOPED_TRACE(Placements[k].what);
            EXPECT_EQ(got[k].frame, want[k]);
            EXPECT_EQ(got[k].bytes, (Bytes{0x90, (uint8_t)(60 + k), 100}));
        }
        close_devices();
        probe_.close();
        jack_.stop();
    }
}

// The period changes while the port is open: the driver follows it, and frames
// of the new cycles are met as exactly.
TEST_F(JackDriver, APeriodChangedWhileRunningIsFollowedAndFramesStayExact)
{
    start(256);
    open_out();
    ASSERT_TRUE(jackenv::set_buffer_size(1024, &err_)) << err_;
    ASSERT_TRUE(wait_until([&] { return info().period == 1024u; }));
    MIDI_JACK_INFO i = info();
    const uint32_t at = (i.frame / i.period + 8) * i.period + 1000;
    Bytes note = {0x90, 60, 100};
    ASSERT_TRUE(MidiJackSendAt(note.data(), note.size(), at));
    ASSERT_TRUE(wait_until([&] { return probe_.count() == 1; }));
    EXPECT_EQ(probe_.received()[0].frame, at);
}

// A frame already past goes at the start of the next cycle, behind nothing.
TEST_F(JackDriver, AnEventForAFramePastLeavesAtTheNextCycleStart)
{
    start();
    open_out();
    MIDI_JACK_INFO i = info();
    Bytes note = {0x90, 60, 100};
    ASSERT_TRUE(MidiJackSendAt(note.data(), note.size(), i.frame - 10 * i.period));
    ASSERT_TRUE(wait_until([&] { return probe_.count() == 1; }));
    jackenv::midi_probe::event e = probe_.received()[0];
    EXPECT_EQ(e.frame % i.period, 0u);
    // Not at the frame asked for, ten periods back, but at a cycle's start from
    // the one the server was in. (JACK's frame clock is an estimate that runs
    // on past the end of a late cycle, so that cycle may start before it.)
    const uint32_t cycle = i.frame - i.frame % i.period;
    EXPECT_GE((int32_t)(e.frame - cycle), -(int32_t)i.period);
    EXPECT_EQ(e.bytes, note);
}

// A long message placed at a time of the program's clock is put at that time's
// frame, not at the start of the cycle after it was handed over: a fetch hands
// its next request over as soon as the reply is in, to leave when the pause
// is over.
TEST_F(JackDriver, ALongMessagePlacedAtATimeLeavesAtThatTimesFrame)
{
    start(2048);  // 42.7 ms a cycle: a cycle's start is far from the time asked for
    open_out();
    MIDI_JACK_INFO i = info();
    const DWORD now = timeGetTime();
    const DWORD ahead_ms = 64;  // a cycle and a half
    const uint32_t want = info().frame + ahead_ms * 48;
    ASSERT_TRUE(midiOutPlaceAt(out_, now + ahead_ms));
    char data[] = {'\xF0', 0x41, 0x10, 0x46, 0x11, 0, 0, 0, 0, 0, 0, 0, 1, 0x7F, '\xF7'};
    MIDIHDR hdr = {};
    hdr.lpData = data;
    hdr.dwBufferLength = sizeof data;
    ASSERT_EQ(midiOutPrepareHeader(out_, &hdr, sizeof hdr), 0u);
    ASSERT_EQ(midiOutLongMsg(out_, &hdr, sizeof hdr), 0u);
    ASSERT_TRUE(wait_until([&] { return probe_.count() == 1; }));
    const jackenv::midi_probe::event e = probe_.received()[0];
    EXPECT_EQ(e.bytes.size(), sizeof data);
    // Within a millisecond each way: the clock's own grain.
    EXPECT_NEAR((double)(int32_t)(e.frame - want), 0.0, 2 * 48.0) << "period " << i.period;
    ASSERT_TRUE(wait_until([&] { return (hdr.dwFlags & MHDR_DONE) != 0; }));
    midiOutUnprepareHeader(out_, &hdr, sizeof hdr);
}

// The devices open as the program opens them, the inputs first, on a peer that
// answers (an instrument): JACK runs such a loop with one connection a cycle
// late, and it must not be the output, or every edit waits a cycle more.
TEST_F(JackDriver, WithThePeerAnsweringOnOurInputTheOutputIsNotACycleLate)
{
    start(1024);
    open_in();
    open_out();
    MIDI_JACK_INFO i = info();
    const uint32_t at = (i.frame / i.period + 8) * i.period + 100;
    Bytes note = {0x90, 60, 100};
    ASSERT_TRUE(MidiJackSendAt(note.data(), note.size(), at));
    ASSERT_TRUE(wait_until([&] { return probe_.count() == 1; }));
    EXPECT_EQ(probe_.received()[0].frame, at);
}

// ------------------------------------------------------------ our own slots
// JACK2 has eight server slots for the whole machine, kept in /dev/shm; other
// servers filling them must not keep ours from starting. As root (CI) the
// harness runs its servers and programs in a /dev/shm of their own, which the
// machine's other servers do not share; where it cannot, a server that does not
// start says why.
TEST(JackSlots, TheServersAndProgramsRunInAPrivateShmWhereOneCanBeHad)
{
    if (getuid() != 0 && !jackenv::isolation().empty())
        GTEST_SKIP() << "shared with the machine: " << jackenv::isolation();
    ASSERT_EQ(jackenv::isolation(), "");
    struct stat ours = {};
    ASSERT_EQ(stat("/dev/shm", &ours), 0);
    EXPECT_NE(ours.st_dev, jackenv::machine_shm_device()) << "/dev/shm is the machine's";
    // And a program started from here shares ours, so it finds our servers.
    jackenv::jack_server jack;
    std::string err;
    ASSERT_TRUE(jack.start(&err)) << err;
    jackenv::run_result r = jackenv::run({"ls", "/dev/shm"});
    EXPECT_NE(r.out.find("jack_" + jack.name()), std::string::npos) << r.out;
}

// ------------------------------------------------------------ the first message
// Each round makes a new driver, opens the output and sends at once: the
// connection is in place when the open returns, so nothing is lost on the way.
TEST_F(JackDriver, AMessageSentRightAfterOpeningReachesTheConnectedPort)
{
    start();
    const int kRounds = 12;
    char sysex[] = {(char)0xF0, 0x41, 0x10, 0x46, 0x11, 0x00, 0x08,
                    0x00,       0x00, 0x00, 0x00, 0x22, 0x56, (char)0xF7};
    for (int r = 0; r < kRounds; r++) {
        select(probe_.name());
        open_out();
        if (r % 2 == 0) {
            ASSERT_EQ(midiOutShortMsg(out_, 0x90u | (uint32_t)(60 + r) << 8 | 100u << 16), 0u);
        } else {
            MIDIHDR h = {};
            h.lpData = sysex;
            h.dwBufferLength = sizeof sysex;
            ASSERT_EQ(midiOutPrepareHeader(out_, &h, sizeof h), 0u);
            ASSERT_EQ(midiOutLongMsg(out_, &h, sizeof h), 0u);
            ASSERT_TRUE(wait_until([&] { return (h.dwFlags & MHDR_DONE) != 0; }));
            midiOutUnprepareHeader(out_, &h, sizeof h);
        }
        close_devices();
    }
    ASSERT_TRUE(wait_until([&] { return probe_.count() >= (size_t)kRounds; }, 3000))
        << probe_.count() << " of " << kRounds << " arrived";
    std::vector<jackenv::midi_probe::event> got = probe_.received();
    ASSERT_EQ(got.size(), (size_t)kRounds);
    for (int r = 0; r < kRounds; r++) {
        Bytes want =
            r % 2 == 0 ? Bytes{0x90, (uint8_t)(60 + r), 100} : Bytes(sysex, sysex + sizeof sysex);
        EXPECT_EQ(got[(size_t)r].bytes, want) << "round " << r;
    }
}

// ------------------------------------------------------------ input times
// Two notes in one cycle, at its first and its last frame: their time stamps
// are a period apart, as the frames are, not the same moment of arrival.
TEST_F(JackDriver, InputIsStampedWithTheTimeOfItsFrame)
{
    start(2048);  // 42.7 ms a cycle at 48 kHz
    open_in();
    MIDI_JACK_INFO i = info();
    ASSERT_TRUE(probe_.send_in_one_cycle({{0, {0x90, 60, 100}}, {i.period - 1, {0x90, 61, 100}}}));
    ASSERT_TRUE(harness::pump_until([&] { return rec_.size() >= 2; }, 5000));
    std::vector<Delivered> got = rec_.take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].p1, 0x643C90u);
    EXPECT_EQ(got[1].p1, 0x643D90u);
    const double period_ms = 1000.0 * i.period / i.rate;
    EXPECT_NEAR((double)(got[1].p2 - got[0].p2), period_ms, 2.0);
}

// ------------------------------------------------------------ one client
// The client registers once, as "KESTRO", with the mapper's port and one port an
// input; choosing other ports reopens the devices on the same client and the
// same port names.
TEST_F(JackDriver, OneClientNamedKestroKeepsItsPortNamesAcrossAReopen)
{
    jack_.set_period(256);
    ASSERT_TRUE(jack_.start(&err_)) << err_;
    jackenv::midi_probe a, b;
    ASSERT_TRUE(a.open(&err_, "kestro-probe-a")) << err_;
    ASSERT_TRUE(b.open(&err_, "kestro-probe-b")) << err_;
    size_t before = jack_.client_events().size();

    select("kestro-probe-a", "kestro-probe");  // listens to both
    open_out();
    open_in(0);
    open_in(1);
    EXPECT_EQ(kestro_ports(), (std::vector<std::string>{"KESTRO:in", "KESTRO:in-2", "KESTRO:out"}));
    EXPECT_EQ(jackenv::connections("KESTRO:out"), std::vector<std::string>{"kestro-probe-a:in"});
    EXPECT_EQ(jackenv::connections("KESTRO:in"), std::vector<std::string>{"kestro-probe-a:out"});
    EXPECT_EQ(jackenv::connections("KESTRO:in-2"), std::vector<std::string>{"kestro-probe-b:out"});

    for (int round = 0; round < 3; round++) {
        close_devices();
        MIDI_SETTINGS s;
        s.driver = MIDI_DRIVER_RTMIDI;
        s.api = "jack";
        s.out_port = "kestro-probe-b";
        s.in_ports = {"kestro-probe-b:out"};
        MidiSelectDriver(s);
        open_out();
        open_in(0);
        EXPECT_EQ(kestro_ports(),
                  (std::vector<std::string>{"KESTRO:in", "KESTRO:in-2", "KESTRO:out"}));
        EXPECT_EQ(jackenv::connections("KESTRO:out"),
                  std::vector<std::string>{"kestro-probe-b:in"});
        EXPECT_EQ(jackenv::connections("KESTRO:in"),
                  std::vector<std::string>{"kestro-probe-b:out"});
        EXPECT_EQ(jackenv::connections("KESTRO:in-2"), std::vector<std::string>{});
    }
    std::vector<jackenv::client_event> events = jack_.client_events();
    std::vector<std::string> changed;
    for (size_t k = before; k < events.size(); ++k)
        changed.push_back((events[k].registered ? "+" : "-") + events[k].name);
    EXPECT_EQ(changed, std::vector<std::string>{"+KESTRO"});
    EXPECT_EQ(info().client, "KESTRO");
}

// ------------------------------------------------------------ the server goes
// The devices stay open while the server is away; once one is back the client
// comes again under its name, with its ports, connected to the ports of the
// same names, and both directions work.
TEST_F(JackDriver, TheServerGoingAwayAndComingBackReopensThePortsAndTheirConnections)
{
    start();
    const std::string probe = probe_.name();
    open_out();
    open_in();
    ASSERT_EQ(midiOutShortMsg(out_, 0x643C90), 0u);
    ASSERT_TRUE(wait_until([&] { return probe_.count() == 1; }));

    probe_.close();
    jack_.stop();
    ASSERT_TRUE(wait_until([] {
        MIDI_JACK_INFO i;
        return !MidiJackInfo(&i);
    }));
    // Sent while there is no server: lost, and nothing hangs.
    EXPECT_EQ(midiOutShortMsg(out_, 0x643D90), 0u);

    ASSERT_TRUE(jack_.start(&err_)) << err_;
    ASSERT_TRUE(probe_.open(&err_, probe)) << err_;
    ASSERT_TRUE(wait_until([&] {
        return jackenv::connections("KESTRO:out") == std::vector<std::string>{probe + ":in"} &&
               jackenv::connections("KESTRO:in") == std::vector<std::string>{probe + ":out"};
    })) << ::testing::PrintToString(kestro_ports());
    EXPECT_EQ(info().client, "KESTRO");

    ASSERT_EQ(midiOutShortMsg(out_, 0x643E90), 0u);
    ASSERT_TRUE(wait_until([&] { return probe_.count() == 1; }));
    EXPECT_EQ(probe_.received()[0].bytes, (Bytes{0x90, 0x3E, 0x64}));
    rec_.take();
    ASSERT_TRUE(probe_.send({0x90, 0x3F, 0x64}));
    ASSERT_TRUE(harness::pump_until([&] { return rec_.size() >= 1; }, 5000));
    EXPECT_EQ(rec_.take()[0].p1, 0x643F90u);
}

}  // namespace
