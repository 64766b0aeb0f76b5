// simjack.cpp — jvsim's JACK client: the process callback moves bytes between
// the ports and two rings, input stamped with its frame's time and output placed
// at the frame of its own; a thread of ours hands input on.
#include "sim/simjack.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

struct sim_jack {
    jack_client_t* client = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;
    jack_ringbuffer_t* inq = nullptr;   // callback → reader: length, then bytes
    jack_ringbuffer_t* outq = nullptr;  // senders → callback: likewise
    std::mutex send_mu;                 // replies and strays share the output
    sem_t wake;
    std::atomic<bool> stop{false};
    std::thread reader;
    sim_jack_input on_input = nullptr;
    void* ctx = nullptr;
};

namespace {

const size_t kRing = 1u << 18;

// A message in a ring: its time (steady clock, microseconds; -1: none), its
// length, then its bytes.
struct Head {
    int64_t at_us;
    uint32_t len;
};

int64_t steady_us()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

int process(jack_nframes_t nframes, void* arg)
{
    auto* j = (sim_jack*)arg;
    jack_nframes_t cur_frames = 0;
    jack_time_t cur_us = 0, next_us = 0;
    float period_us = 0;
    const bool timed =
        jack_get_cycle_times(j->client, &cur_frames, &cur_us, &next_us, &period_us) == 0 &&
        nframes > 0;
    // JACK's clock against the steady one, read together.
    const int64_t ran_us = steady_us();
    const int64_t steady_minus_jack = ran_us - (int64_t)jack_get_time();

    void* inbuf = jack_port_get_buffer(j->in, nframes);
    uint32_t n = jack_midi_get_event_count(inbuf);
    bool any = false;
    for (uint32_t i = 0; i < n; i++) {
        jack_midi_event_t ev;
        if (jack_midi_event_get(&ev, inbuf, i) != 0 || ev.size == 0)
            continue;
        Head h = {-1, (uint32_t)ev.size};
        // Its frame's time, and no earlier than this cycle ran: a cycle that
        // runs late (a loaded machine) cannot have had it on the wire sooner.
        if (timed)
            h.at_us =
                std::max(ran_us, (int64_t)cur_us + (int64_t)(next_us - cur_us) * ev.time / nframes +
                                     steady_minus_jack);
        if (jack_ringbuffer_write_space(j->inq) < sizeof h + h.len)
            continue;  // dropped, as a full FIFO drops it
        jack_ringbuffer_write(j->inq, (const char*)&h, sizeof h);
        jack_ringbuffer_write(j->inq, (const char*)ev.buffer, h.len);
        any = true;
    }
    if (any)
        sem_post(&j->wake);

    void* outbuf = jack_port_get_buffer(j->out, nframes);
    jack_midi_clear_buffer(outbuf);
    jack_nframes_t at = 0;  // offsets may not go back within a cycle
    for (;;) {
        Head h;
        size_t have = jack_ringbuffer_read_space(j->outq);
        if (have < sizeof h)
            break;
        jack_ringbuffer_peek(j->outq, (char*)&h, sizeof h);
        if (have < sizeof h + h.len)
            break;
        if (timed && h.at_us >= 0) {
            // The frame its last byte leaves the wire at; a later cycle's waits.
            const int64_t off = (h.at_us - steady_minus_jack - (int64_t)cur_us) * nframes /
                                (int64_t)(next_us - cur_us);
            if (off >= (int64_t)nframes)
                break;
            if (off > (int64_t)at)
                at = (jack_nframes_t)off;
        }
        jack_midi_data_t* d = jack_midi_event_reserve(outbuf, at, h.len);
        if (!d)
            break;  // the next cycle
        jack_ringbuffer_read_advance(j->outq, sizeof h);
        jack_ringbuffer_read(j->outq, (char*)d, h.len);
    }
    return 0;
}

void read_input(sim_jack* j)
{
    std::vector<uint8_t> msg;
    while (!j->stop.load()) {
        while (sem_wait(&j->wake) != 0 && errno == EINTR) {
        }
        Head h;
        while (jack_ringbuffer_read_space(j->inq) >= sizeof h) {
            jack_ringbuffer_read(j->inq, (char*)&h, sizeof h);
            msg.resize(h.len);
            jack_ringbuffer_read(j->inq, (char*)msg.data(), h.len);
            if (!j->stop.load())
                j->on_input(msg.data(), msg.size(), h.at_us, j->ctx);
        }
    }
}

void quiet(const char*) {}

}  // namespace

sim_jack* sim_jack_open(const char* name, sim_jack_input on_input, void* ctx, std::string* err)
{
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    auto* j = new sim_jack;
    j->on_input = on_input;
    j->ctx = ctx;
    sem_init(&j->wake, 0, 0);
    j->inq = jack_ringbuffer_create(kRing);
    j->outq = jack_ringbuffer_create(kRing);
    jack_status_t st;
    j->client = jack_client_open(name, JackNoStartServer, &st);
    if (!j->client) {
        *err = "no JACK server answers";
        sim_jack_close(j);
        return nullptr;
    }
    j->in = jack_port_register(j->client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    j->out = jack_port_register(j->client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!j->in || !j->out || jack_set_process_callback(j->client, process, j) != 0) {
        *err = "the ports could not be registered";
        sim_jack_close(j);
        return nullptr;
    }
    j->reader = std::thread(read_input, j);
    if (jack_activate(j->client) != 0) {
        *err = "the client could not be activated";
        sim_jack_close(j);
        return nullptr;
    }
    return j;
}

void sim_jack_send(sim_jack* j, const uint8_t* bytes, size_t len)
{
    sim_jack_send_at(j, bytes, len, -1);
}

void sim_jack_send_at(sim_jack* j, const uint8_t* bytes, size_t len, int64_t at_us)
{
    if (!j || !bytes || len == 0)
        return;
    std::lock_guard<std::mutex> g(j->send_mu);
    Head h = {at_us, (uint32_t)len};
    if (jack_ringbuffer_write_space(j->outq) < sizeof h + len)
        return;
    jack_ringbuffer_write(j->outq, (const char*)&h, sizeof h);
    jack_ringbuffer_write(j->outq, (const char*)bytes, len);
}

void sim_jack_close(sim_jack* j)
{
    if (!j)
        return;
    if (j->client)
        jack_client_close(j->client);  // no cycle runs after this
    j->stop.store(true);
    sem_post(&j->wake);
    if (j->reader.joinable())
        j->reader.join();
    if (j->inq)
        jack_ringbuffer_free(j->inq);
    if (j->outq)
        jack_ringbuffer_free(j->outq);
    sem_destroy(&j->wake);
    delete j;
}
