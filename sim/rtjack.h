// rtjack.h — closing an RtMidi output on JACK without the crash RtMidi 5 can
// cause; used by jvsim and by the platform's rtmidi driver.
#pragma once

#include <dlfcn.h>

#include <memory>

#include <RtMidi.h>

// RtMidi 5.0's JACK output frees its message buffer and only then closes its
// JACK client, so a process cycle that is running at that moment (it started
// just before the port went) reads freed memory: a SIGSEGV in
// jack_ringbuffer_peek on JACK's thread, seen at the end of a run on a loaded
// machine. Closing the client first ends the cycles; RtMidi then finds no client
// to close and frees what no one reads any more.
namespace rtjack {

// RtMidi's own records, reached the way a derived class may.
struct ApiPeek : MidiApi {
    static void* data(MidiApi* api) { return api->*(&ApiPeek::apiData_); }
};
struct OutPeek : RtMidiOut {
    static MidiApi* api(RtMidiOut* out) { return out->*(&OutPeek::rtapi_); }
};
// The first member of RtMidi 5.0's JackMidiData.
struct JackData {
    void* client;
};

inline void close_output(std::unique_ptr<RtMidiOut>& out)
{
    if (!out)
        return;
    if (out->getCurrentApi() == RtMidi::UNIX_JACK && RtMidi::getVersion() == "5.0.0") {
        out->closePort();  // while the client still runs: RtMidi waits for a cycle
        typedef int (*close_fn)(void*);
        auto jack_close = (close_fn)dlsym(RTLD_DEFAULT, "jack_client_close");
        auto* d = (JackData*)ApiPeek::data(OutPeek::api(out.get()));
        if (jack_close && d && d->client) {
            jack_close(d->client);
            d->client = nullptr;
        }
    }
    out.reset();
}

}  // namespace rtjack
