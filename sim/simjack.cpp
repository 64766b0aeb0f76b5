// simjack.cpp — jvsim's JACK client: the process callback moves bytes between
// the ports and two rings; a thread of ours hands input on.
#include "sim/simjack.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

// Each ring has one reading and one writing thread at a time, which is what JACK's lock-free ring
// requires. The callback alone writes inq and the reader thread alone empties it; senders take
// turns on outq through send_mu and the callback alone empties that.
struct sim_jack {
    jack_client_t* client = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;
    jack_ringbuffer_t* inq = nullptr;   // callback → reader: length, then bytes
    jack_ringbuffer_t* outq = nullptr;  // senders → callback: likewise
    std::mutex send_mu;                 // replies and strays share the output
    // Posted by the callback when a cycle brought input, and once by sim_jack_close to get the
    // reader out of its wait.
    sem_t wake;
    std::atomic<bool> stop{false};
    std::thread reader;
    sim_jack_input on_input = nullptr;
    void* ctx = nullptr;
};

namespace {

const size_t kRing = 1u << 18;

// Runs on JACK's realtime thread, so it takes no lock and hands input over through the ring and a
// semaphore post, neither of which waits.
int process(jack_nframes_t nframes, void* arg)
{
    auto* j = (sim_jack*)arg;
    void* inbuf = jack_port_get_buffer(j->in, nframes);
    uint32_t n = jack_midi_get_event_count(inbuf);
    bool any = false;
    for (uint32_t i = 0; i < n; i++) {
        jack_midi_event_t ev;
        if (jack_midi_event_get(&ev, inbuf, i) != 0 || ev.size == 0)
            continue;
        uint32_t len = (uint32_t)ev.size;
        // Room is checked for length and bytes together, so a message goes in whole or not at all
        // and the ring's framing holds. A 3-byte message needs 4 + 3 = 7 bytes free.
        if (jack_ringbuffer_write_space(j->inq) < sizeof len + len)
            continue;  // dropped, as a full FIFO drops it
        jack_ringbuffer_write(j->inq, (const char*)&len, sizeof len);
        jack_ringbuffer_write(j->inq, (const char*)ev.buffer, len);
        any = true;
    }
    // One post covers all the events of a cycle, because the reader empties the ring each time it
    // wakes.
    if (any)
        sem_post(&j->wake);

    void* outbuf = jack_port_get_buffer(j->out, nframes);
    // JACK wants the output buffer cleared in every cycle before events are reserved, even when
    // there is nothing to send.
    jack_midi_clear_buffer(outbuf);
    for (;;) {
        uint32_t len;
        size_t have = jack_ringbuffer_read_space(j->outq);
        if (have < sizeof len)
            break;
        // Only peeks, so that a message that cannot go out in this cycle stays in the ring with
        // its length still in front.
        jack_ringbuffer_peek(j->outq, (char*)&len, sizeof len);
        // A sender writes the length and the bytes in two steps, so the length can be visible
        // alone: for a 20-byte message, 4 is less than 24 and it waits for a later cycle.
        if (have < sizeof len + len)
            break;
        jack_midi_data_t* d = jack_midi_event_reserve(outbuf, 0, len);
        if (!d)
            break;  // the next cycle
        jack_ringbuffer_read_advance(j->outq, sizeof len);
        jack_ringbuffer_read(j->outq, (char*)d, len);
    }
    return 0;
}

void read_input(sim_jack* j)
{
    std::vector<uint8_t> msg;
    while (!j->stop.load()) {
        // A signal handler can interrupt the wait with EINGTR; the loop then waits again.
        while (sem_wait(&j->wake) != 0 && errno == EINTR) {
        }
        uint32_t len;
        while (jack_ringbuffer_read_space(j->inq) >= sizeof len) {
            jack_ringbuffer_read(j->inq, (char*)&len, sizeof len);
            msg.resize(len);
            jack_ringbuffer_read(j->inq, (char*)msg.data(), len);
            // Once stop is set, messages still in the ring are taken out but no longer handed on.
            if (!j->stop.load())
                j->on_input(msg.data(), msg.size(), j->ctx);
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
    // With JackNoStartServer the open fails when no server runs, instead of starting one.
    j->client = jack_client_open(name, JackNoStartServer, &st);
    if (!j->client) {
        *err = "no JACK server answers";
        // sim_jack_close copes with a half-built object: it skips a null client and a reader that
        // was never started.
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
    // Callbacks can begin as soon as the client is activated, so rings, semaphore, ports and
    // reader are all set up before that.
    j->reader = std::thread(read_input, j);
    if (jack_activate(j->client) != 0) {
        *err = "the client could not be activated";
        sim_jack_close(j);
        return nullptr;
    }
    return j;
}

// Never waits for room: a message that does not fit whole is dropped, and the caller is not told.
void sim_jack_send(sim_jack* j, const uint8_t* bytes, size_t len)
{
    if (!j || !bytes || len == 0)
        return;
    std::lock_guard<std::mutex> g(j->send_mu);
    uint32_t n = (uint32_t)len;
    if (jack_ringbuffer_write_space(j->outq) < sizeof n + len)
        return;
    jack_ringbuffer_write(j->outq, (const char*)&n, sizeof n);
    jack_ringbuffer_write(j->outq, (const char*)bytes, len);
}

// Must not be called from on_input, as the reader would then join itself, nor while another thread
// may still be in sim_jack_send, as j is deleted here.
void sim_jack_close(sim_jack* j)
{
    if (!j)
        return;
    if (j->client)
        jack_client_close(j->client);  // no cycle runs after this
    // Stop is set before the post, so the reader finds it set when it wakes; the rings are freed
    // only after the join, since the reader may still be draining one.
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
