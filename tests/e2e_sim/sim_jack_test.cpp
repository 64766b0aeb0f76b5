// sim_jack_test.cpp — jvsim over JACK as an editor meets it: requests for the
// temporary performance and the rhythm set from a client of the test's own,
// answered with what jvsim's --dump-all then shows, and a blank start.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "support/harness.h"
#include "support/jackenv.h"

namespace {

using Bytes = std::vector<uint8_t>;
using clock_type = std::chrono::steady_clock;

// A JACK client with one MIDI port each way. Its process callback only copies:
// what arrives goes into a ring buffer (length, then the bytes), one message
// waiting in `pending` goes out at the start of the next cycle.
class midi_client {
public:
    ~midi_client() { close(); }

    bool open(const std::string& name, std::string* err)
    {
        jack_status_t st;
        client_ = jack_client_open(name.c_str(), JackNoStartServer, &st);
        if (!client_) {
            *err = "cannot open a JACK client (status " + std::to_string((int)st) + ")";
            return false;
        }
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        ring_ = jack_ringbuffer_create(1 << 18);
        jack_set_process_callback(client_, process, this);
        if (!in_ || !out_ || !ring_ || jack_activate(client_) != 0) {
            *err = "cannot set up the test's JACK client";
            return false;
        }
        full_name_ = jack_get_client_name(client_);
        return true;
    }
    void close()
    {
        if (client_)
            jack_client_close(client_);
        client_ = nullptr;
        if (ring_)
            jack_ringbuffer_free(ring_);
        ring_ = nullptr;
    }
    std::string port(const char* which) const { return full_name_ + ":" + which; }

    // Sends one message in the next cycle; waits until it has gone.
    bool send(const Bytes& msg, int timeout_ms = 5000)
    {
        if (msg.size() > sizeof pending_)
            return false;
        memcpy(pending_, msg.data(), msg.size());
        pending_len_.store(msg.size());
        return wait([&] { return pending_len_.load() == 0; }, timeout_ms);
    }
    // Takes what has arrived, message by message, until `count` are in.
    bool receive(size_t count, std::vector<Bytes>* got, int timeout_ms = 10000)
    {
        return wait(
            [&] {
                uint32_t len;
                while (jack_ringbuffer_read_space(ring_) >= sizeof len) {
                    jack_ringbuffer_peek(ring_, (char*)&len, sizeof len);
                    if (jack_ringbuffer_read_space(ring_) < sizeof len + len)
                        break;
                    jack_ringbuffer_read_advance(ring_, sizeof len);
                    Bytes m(len);
                    jack_ringbuffer_read(ring_, (char*)m.data(), len);
                    got->push_back(std::move(m));
                }
                return got->size() >= count;
            },
            timeout_ms);
    }

private:
    static bool wait(const std::function<bool()>& cond, int timeout_ms)
    {
        auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
        while (!cond()) {
            if (clock_type::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static int process(jack_nframes_t frames, void* arg)
    {
        auto* self = (midi_client*)arg;
        void* out = jack_port_get_buffer(self->out_, frames);
        jack_midi_clear_buffer(out);
        size_t n = self->pending_len_.load();
        if (n && jack_midi_event_write(out, 0, self->pending_, n) == 0)
            self->pending_len_.store(0);
        void* in = jack_port_get_buffer(self->in_, frames);
        jack_nframes_t events = jack_midi_get_event_count(in);
        for (jack_nframes_t i = 0; i < events; i++) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, in, i) != 0)
                continue;
            uint32_t len = (uint32_t)ev.size;
            if (jack_ringbuffer_write_space(self->ring_) < sizeof len + len)
                continue;  // the test notices the count fall short
            jack_ringbuffer_write(self->ring_, (const char*)&len, sizeof len);
            jack_ringbuffer_write(self->ring_, (const char*)ev.buffer, len);
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
    jack_ringbuffer_t* ring_ = nullptr;
    std::string full_name_;
    uint8_t pending_[64];
    std::atomic<size_t> pending_len_{0};
};

Bytes request(const Bytes& addr, const Bytes& size)
{
    Bytes covered = addr;
    for (uint8_t b : size)
        covered.push_back(b);
    Bytes m = {0xF0, 0x41, 0x10, 0x46, 0x11};
    for (uint8_t b : covered)
        m.push_back(b);
    m.push_back(harness::roland_sum(covered));
    m.push_back(0xF7);
    return m;
}

std::vector<Bytes> split(const Bytes& dump)
{
    std::vector<Bytes> out;
    size_t from = 0;
    for (size_t i = 0; i < dump.size(); i++)
        if (dump[i] == 0xF7) {
            out.emplace_back(dump.begin() + from, dump.begin() + i + 1);
            from = i + 1;
        }
    return out;
}

Bytes read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The data sets of a dump whose address starts with a3 a2 and whose third
// byte lies in [lo, hi].
std::vector<Bytes> area_of(const std::vector<Bytes>& sets, uint8_t a3, uint8_t a2, uint8_t lo,
                           uint8_t hi)
{
    std::vector<Bytes> out;
    for (const Bytes& m : sets)
        if (m.size() > 9 && m[5] == a3 && m[6] == a2 && m[7] >= lo && m[7] <= hi)
            out.push_back(m);
    return out;
}

class SimOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jack_.start(&err_)) << err_;
        all_ = harness::temp_dir() + "/all.syx";
    }
    void TearDown() override
    {
        probe_.close();
        sim_.stop();
        jack_.stop();
    }
    void start(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--dump-all", all_});
        ASSERT_TRUE(sim_.start(args, &err_)) << err_;
        // A name of its own each time: JACK may refuse one closed a moment ago.
        static int serial = 0;
        ASSERT_TRUE(probe_.open("kestro-sim-probe-" + std::to_string(++serial), &err_)) << err_;
        ASSERT_TRUE(jackenv::connect(probe_.port("out"), sim_.input_port(), &err_)) << err_;
        ASSERT_TRUE(jackenv::connect(sim_.output_port(), probe_.port("in"), &err_)) << err_;
    }
    // jvsim's --dump-all, written when it is asked for its dump.
    std::vector<Bytes> dump_all()
    {
        Bytes ignored;
        EXPECT_TRUE(sim_.dump(&ignored, &err_)) << err_;
        return split(read_file(all_));
    }

    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    midi_client probe_;
    std::string err_, all_;
};

}  // namespace

// Per model: the temporary performance (9 data sets, 402 or 410 bytes) and the
// rhythm set (61, 3,782 or 3,843 bytes), after a part's level and a note's
// level were changed, each equal to the same area in --dump-all.
TEST_F(SimOverJack, TemporaryPerformanceAndRhythmSetAnswerAsDumpAllShowsThem)
{
    const struct {
        const char* model;
        size_t perf_bytes, rhythm_bytes;
    } models[] = {{"JV-80", 402, 3782}, {"JV-880", 410, 3843}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        start({"--model", m.model});
        // Part 3's level (00 00 1A 19) and note 38's level (00 07 42 24).
        ASSERT_TRUE(probe_.send(harness::data_set(0x10, {0x00, 0x00, 0x1A, 0x19}, {0x21})));
        ASSERT_TRUE(probe_.send(harness::data_set(0x10, {0x00, 0x07, 0x42, 0x24}, {0x5A})));

        std::vector<Bytes> perf, rhythm;
        ASSERT_TRUE(probe_.send(request({0x00, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00})));
        ASSERT_TRUE(probe_.receive(9, &perf)) << perf.size() << " came; jvsim: " << sim_.log();
        ASSERT_TRUE(probe_.send(request({0x00, 0x07, 0x40, 0x00}, {0x00, 0x00, 0x3D, 0x00})));
        ASSERT_TRUE(probe_.receive(61, &rhythm)) << rhythm.size() << " came";

        size_t perf_bytes = 0, rhythm_bytes = 0;
        for (const Bytes& b : perf)
            perf_bytes += b.size();
        for (const Bytes& b : rhythm)
            rhythm_bytes += b.size();
        EXPECT_EQ(perf_bytes, m.perf_bytes);
        EXPECT_EQ(rhythm_bytes, m.rhythm_bytes);
        ASSERT_EQ(perf.size(), 9u);
        EXPECT_EQ(perf[3][9 + 0x19], 0x21);  // part 3
        ASSERT_EQ(rhythm.size(), 61u);
        EXPECT_EQ(rhythm[2][9 + 0x24], 0x5A);  // note 38

        std::vector<Bytes> all = dump_all();
        EXPECT_EQ(harness::hex_lines(perf),
                  harness::hex_lines(area_of(all, 0x00, 0x00, 0x10, 0x1F)));
        EXPECT_EQ(harness::hex_lines(rhythm),
                  harness::hex_lines(area_of(all, 0x00, 0x07, 0x40, 0x7C)));
        probe_.close();
        EXPECT_EQ(sim_.stop(), 0) << sim_.log();
    }
}

// --blank: the system area at zero (performance mode), names blank.
TEST_F(SimOverJack, ABlankStartAnswersZerosWithBlankNames)
{
    start({"--model", "JV-880", "--blank"});
    std::vector<Bytes> got;
    ASSERT_TRUE(probe_.send(request({0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x01, 0x10})));
    ASSERT_TRUE(probe_.send(request({0x01, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x00, 0x1F})));
    ASSERT_TRUE(probe_.receive(2, &got)) << got.size() << " came; jvsim: " << sim_.log();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(harness::hex(got[0]),
              harness::hex(harness::data_set(0x10, {0x00, 0x00, 0x00, 0x00}, Bytes(144, 0x00))));
    Bytes blank_common(31, 0x00);
    std::fill(blank_common.begin(), blank_common.begin() + 12, 0x20);
    EXPECT_EQ(harness::hex(got[1]),
              harness::hex(harness::data_set(0x10, {0x01, 0x00, 0x10, 0x00}, blank_common)));
}
