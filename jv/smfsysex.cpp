// smfsysex.cpp — walking a Standard MIDI File's chunks and events for the
// System Exclusive they carry; everything else is stepped over.
#include "jv/smfsysex.h"

#include <cstring>
#include <utility>

namespace {

unsigned long be(const unsigned char* p, int n)
{
    unsigned long v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

void note_fault(smf_sysex* out, size_t at, int what, int value)
{
    if (out->n_faults++ < SMF_FAULTS_KEPT)
        out->faults.push_back({at, what, value});
}

struct track_walk {
    const unsigned char* p;
    size_t pos, end;
    smf_sysex* out;
    size_t event_at = 0;

    void fault(size_t at, int what, int value = 0) { note_fault(out, at, what, value); }

    // A variable-length number: at most four bytes, as the format allows.
    bool number(unsigned long* v)
    {
        *v = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos >= end) {
                fault(event_at, SMF_LENGTH_CUT);
                return false;
            }
            unsigned char c = p[pos++];
            *v = (*v << 7) | (c & 0x7F);
            if (!(c & 0x80))
                return true;
        }
        fault(event_at, SMF_LONG_NUMBER);
        return false;
    }

    // The next len bytes of the track, or the fault of a length past its end.
    bool span(unsigned long len)
    {
        if (len > end - pos) {
            fault(event_at, SMF_LENGTH_CUT);
            return false;
        }
        return true;
    }

    void take(smf_stream* s, const unsigned char* bytes, size_t n, size_t file_at)
    {
        // Bytes that follow on in the file as in the stream need no piece of their own.
        const bool on =
            !s->pieces.empty() &&
            s->pieces.back().file_at + (s->bytes.size() - s->pieces.back().at) == file_at;
        if (!on)
            s->pieces.push_back({s->bytes.size(), file_at});
        s->bytes.insert(s->bytes.end(), bytes, bytes + n);
    }

    void run(smf_stream* s)
    {
        unsigned char status = 0;
        while (pos < end) {
            // A fault is told at the start of its event, where its delta time is.
            const size_t at = pos;
            event_at = at;
            unsigned long delta;
            if (!number(&delta))
                return;
            if (pos >= end) {
                fault(at, SMF_LENGTH_CUT);
                return;
            }
            const size_t status_at = pos;
            unsigned char c = p[pos];
            if (c == 0xF0 || c == 0xF7) {
                ++pos;
                unsigned long len;
                if (!number(&len) || !span(len))
                    return;
                // An F0 event is the status and its bytes; an F7 event's bytes
                // stand as they are, continuing a message or escaping one whole.
                if (c == 0xF0)
                    take(s, &c, 1, status_at);
                if (len > 0)
                    take(s, p + pos, len, pos);
                pos += len;
            } else if (c == 0xFF) {
                ++pos;
                if (pos >= end) {
                    fault(at, SMF_LENGTH_CUT);
                    return;
                }
                const unsigned char type = p[pos++];
                unsigned long len;
                if (!number(&len) || !span(len))
                    return;
                pos += len;
                if (type == 0x2F)
                    return;  // end of track
            } else if (c >= 0xF1) {
                fault(at, SMF_BAD_STATUS, c);
                return;
            } else {
                if (c & 0x80) {
                    status = c;
                    ++pos;
                } else if (status == 0) {
                    fault(at, SMF_NO_STATUS);
                    return;
                }
                // Running status: a data byte repeats the last channel status.
                const unsigned long n = (status & 0xE0) == 0xC0 ? 1 : 2;
                if (!span(n))
                    return;
                pos += n;
            }
        }
    }
};

}  // namespace

bool smf_is_midi_file(const unsigned char* p, size_t n)
{
    return n >= 4 && std::memcmp(p, "MThd", 4) == 0;
}

bool smf_extract_sysex(const unsigned char* p, size_t n, smf_sysex* out)
{
    *out = smf_sysex();
    if (!smf_is_midi_file(p, n))
        return false;
    size_t pos = 0;
    bool header = true;
    while (pos + 8 <= n) {
        const size_t at = pos;
        const unsigned long len = be(p + pos + 4, 4);
        const bool track = std::memcmp(p + pos, "MTrk", 4) == 0;
        pos += 8;
        size_t end = pos + len;
        if (len > n - pos) {
            note_fault(out, at, SMF_CHUNK_CUT, 0);
            end = n;
        }
        if (header) {
            if (end - pos < 6) {
                note_fault(out, at, SMF_HEADER, 0);
            } else {
                out->format = (int)be(p + pos, 2);
                out->declared_tracks = (int)be(p + pos + 2, 2);
            }
            header = false;
        } else if (track) {
            ++out->n_tracks;
            smf_stream s;
            track_walk w{p, pos, end, out};
            w.run(&s);
            if (!s.bytes.empty())
                out->tracks.push_back(std::move(s));
        }
        // Chunks of other kinds are stepped over, as the format asks.
        pos = end;
    }
    return true;
}
