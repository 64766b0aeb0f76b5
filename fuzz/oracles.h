// oracles.h — one input through one of the program's readers, checked against
// the file formats and the protocol as written down here, independently of the
// program's code. The fuzz targets run them on every input; the reliability
// tests replay the inputs kept under tests/fixtures/fuzz/ through them.
// Each returns "" when the program behaved, else what went wrong.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/mmtimer.h"
#include "config/cfgfile.h"
#include "config/wavenames.h"
#include "jv/jvdiskio.h"
#include "jv/jvmem.h"
#include "jv/jvreader.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "midipost/midipost.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/win.h"
#include "settings/settings.h"

namespace oracle {

using Bytes = std::vector<uint8_t>;

// What an oracle needs from whoever started the program.
struct env {
    std::string dir;                           // the program's folder (szAppDir)
    std::vector<std::string> (*take_boxes)();  // boxes shown since the last call
    void (*drain)();                           // handle everything posted so far
};

// ------------------------------------------------------------ small helpers
inline bool write_file(const std::string& path, const uint8_t* d, size_t n)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = n == 0 || std::fwrite(d, 1, n, f) == n;
    return std::fclose(f) == 0 && ok;
}

inline bool read_file(const std::string& path, std::string* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out->clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    std::fclose(f);
    return true;
}

inline std::string fmt(const char* f, long a, long b = 0)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// The Roland checksum over covered bytes, as the protocol defines it.
inline uint8_t roland_sum(const uint8_t* p, size_t n)
{
    unsigned s = 0;
    for (size_t i = 0; i < n; ++i)
        s += p[i];
    return (uint8_t)((128 - s % 128) % 128);
}

inline Bytes request_for(int block, uint8_t dev)
{
    static const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    const unsigned size = block == 0 ? COMMON_SIZE : TONE_SIZE;
    Bytes m = {0xF0,
               0x41,
               dev,
               0x46,
               0x11,
               0x00,
               0x08,
               mid[block],
               0x00,
               (uint8_t)((size >> 21) & 0x7F),
               (uint8_t)((size >> 14) & 0x7F),
               (uint8_t)((size >> 7) & 0x7F),
               (uint8_t)(size & 0x7F)};
    m.push_back(roland_sum(m.data() + 5, 8));
    m.push_back(0xF7);
    return m;
}

// The five blocks of a patch in buffers fenced by guard bytes.
class guarded_patch {
public:
    static constexpr int GUARD = 16;
    static constexpr uint8_t FENCE = 0xA5;

    explicit guarded_patch(patchref* p) : p_(p)
    {
        for (int b = 0; b < 5; ++b) {
            saved_[b] = p->pbuf[b].memloc;
            room_[b] = b == 0 ? COMMON_SIZE : TONE_BUFFER_SIZE;
            store_[b].assign(GUARD + room_[b] + GUARD, FENCE);
            for (int i = 0; i < room_[b]; ++i)
                store_[b][GUARD + i] = (uint8_t)((i * 5 + b * 17 + 3) & 0x7F);
            p->pbuf[b].memloc = store_[b].data() + GUARD;
        }
    }
    ~guarded_patch()
    {
        for (int b = 0; b < 5; ++b)
            p_->pbuf[b].memloc = saved_[b];
    }
    guarded_patch(const guarded_patch&) = delete;
    guarded_patch& operator=(const guarded_patch&) = delete;

    bool fences_intact() const
    {
        for (int b = 0; b < 5; ++b)
            for (int i = 0; i < GUARD; ++i)
                if (store_[b][i] != FENCE || store_[b][store_[b].size() - 1 - i] != FENCE)
                    return false;
        return true;
    }
    Bytes block(int b) const
    {
        return Bytes(store_[b].begin() + GUARD, store_[b].begin() + GUARD + room_[b]);
    }

private:
    patchref* p_;
    unsigned char* saved_[5];
    int room_[5];
    Bytes store_[5];
};

// ============================================================ .SYX reader
// The reader's rule: the size gives the tone length; message n is a Roland
// (41h) data set (12h) for model 46h from any device ID (a data byte), for
// block n of some patch: its first two address bytes a patch area (00 08, a
// performance part's 00 00..00 06, internal 01 40..7F, card 02 40..7F), its
// last two block n's (20 00, 28 00, 29 00, 2A 00, 2B 00); every message ends
// with F7h where its length says; every checksum adds up; every address and
// data byte is a 7-bit MIDI data byte. Then the data go into the blocks and the
// rest of each tone is cleared; otherwise nothing changes.
inline std::string check_syx_reader(const env& e, const uint8_t* d, size_t n)
{
    const std::string path = e.dir + "/fuzz-input.syx";
    if (!write_file(path, d, n))
        return "cannot write the input file";
    e.take_boxes();

    patchref patch = Default_patch;
    guarded_patch g(&patch);
    Bytes before[5];
    for (int b = 0; b < 5; ++b)
        before[b] = g.block(b);
    const long blocks = GlobalBlockCount();

    const int r = read_patch_from_disk_SYX(path.c_str(), &patch);

    int tone = n == 557 ? 117 : n == 553 ? 116 : n == 549 ? 115 : 0;
    bool valid = tone != 0;
    size_t pos = 0;
    for (int b = 0; b < 5 && valid; ++b) {
        const size_t len = (size_t)(b == 0 ? COMMON_SIZE : tone) + 11;
        const uint8_t* m = d + pos;
        static const uint8_t place[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
        const bool area = (m[5] == 0x00 && (m[6] == 0x08 || m[6] <= 0x06)) ||
                          ((m[5] == 0x01 || m[5] == 0x02) && m[6] >= 0x40 && m[6] <= 0x7F);
        if (m[0] != 0xF0 || m[1] != 0x41 || m[2] > 0x7F || m[3] != 0x46 || m[4] != 0x12 || !area ||
            m[7] != place[b] || m[8] != 0x00)
            valid = false;
        if (m[len - 1] != 0xF7 || roland_sum(m + 5, len - 7) != m[len - 2])
            valid = false;
        for (size_t i = 5; i < len - 1 && valid; ++i)
            if (m[i] & 0x80)
                valid = false;
        pos += len;
    }
    // A MIDI file is read over the SysEx its events carry (the sound reader's
    // target checks that walk): here, that a refusal keeps the image as it was.
    const bool midi = n >= 4 && std::memcmp(d, "MThd", 4) == 0;
    if (midi && n <= 0xFFFF && r == 0) {
        if (!g.fences_intact())
            return "a write outside a block";
        return GlobalBlockCount() != blocks ? "the file's memory was not given back" : "";
    }
    if (midi)
        valid = false;
    const int want = n > 0xFFFF ? 3 : valid ? 0 : -1;

    if (!g.fences_intact())
        return "a write outside a block";
    if (r != want)
        return fmt("result %ld, expected %ld", r, want);
    pos = 0;
    for (int b = 0; b < 5; ++b) {
        Bytes w = before[b];
        if (valid) {
            const int len = b == 0 ? COMMON_SIZE : tone;
            const int count = b == 0 ? COMMON_SIZE : TONE_SIZE;
            for (int i = 0; i < count; ++i)
                w[i] = i < len ? d[pos + 9 + i] : 0;
            pos += len + 11;
        }
        if (g.block(b) != w)
            return fmt("block %ld holds other bytes than expected (valid %ld)", b, valid);
    }
    if (GlobalBlockCount() != blocks)
        return "the file's memory was not given back";
    if (!e.take_boxes().empty())
        return "the reader showed a box";
    return "";
}

// ============================================================ got_sysex
// Input: a state selector byte, then the bytes of one received SysEx buffer.
// A reply is taken only in states 0..4, only addressed to the block asked for,
// with an accepted size whose data fit the block, the right header bytes, the
// end byte and the checksum; then
// its data go into that block, the rest of the block is cleared and the next
// block is asked for (or the fetch ends).
inline std::string check_got_sysex(const env& e, const uint8_t* d, size_t n)
{
    static const short states[] = {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6};
    if (n < 1)
        return "";
    const short state = states[d[0] % 10];
    const uint8_t* m = d + 1;
    const size_t size = n - 1;
    if (size > 0xFFFF)
        return "";  // no driver buffer is that long

    e.drain();
    e.take_boxes();
    CaptureTake();
    cDeviceID = 16;

    guarded_patch g(&Default_patch);
    Bytes before[5];
    for (int b = 0; b < 5; ++b)
        before[b] = g.block(b);

    // The reply in a buffer of exactly its size, so a read past it is caught.
    std::vector<uint8_t> buf(m, m + size);
    MIDIHDR hdr = {};
    hdr.lpData = (LPSTR)(buf.empty() ? nullptr : buf.data());
    hdr.dwBufferLength = (DWORD)size;
    hdr.dwBytesRecorded = (DWORD)size;
    hdr.dwFlags = MHDR_DONE;
    midi_event ev = {};
    ev.device = 99;  // no such device: the header is not handed to a driver
    ev.data = (DWORD_PTR)&hdr;
    ev.is_long = 1;

    Voice_state = state;
    got_sysex(&ev);
    const short after = Voice_state;
    if (SysexTimerID != 0) {
        timeoutCancel(SysexTimerID);
        SysexTimerID = 0;
    }
    Voice_state = S_INACTIVE;
    e.drain();

    const bool active = state >= 0 && state <= 4;
    // A data set of our instrument for another address than the block's is no
    // reply to this request, whatever its size and checksum: the fetch leaves it
    // and waits on in the same state.
    static const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    const bool stale = active && size >= 9 && m[0] == 0xF0 && m[1] == 0x41 && m[2] == 0x10 &&
                       m[3] == 0x46 && m[4] == 0x12 &&
                       !(m[5] == 0x00 && m[6] == 0x08 && m[7] == mid[state] && m[8] == 0x00);
    bool ok = active && !stale && (size == 45 || size == 126 || size == 127 || size == 128);
    if (ok) {
        const int count = state == 0 ? COMMON_SIZE : TONE_SIZE;
        ok = (int)size - 11 <= count && m[0] == 0xF0 && m[1] == 0x41 && m[2] == 0x10 &&
             m[3] == 0x46 && m[4] == 0x12 && m[size - 1] == 0xF7 &&
             roland_sum(m + 5, size - 7) == m[size - 2];
        for (size_t i = 5; i < size - 1 && ok; ++i)
            if (m[i] & 0x80)
                ok = false;
    }

    if (!g.fences_intact())
        return "a write outside a block";
    for (int b = 0; b < 5; ++b) {
        Bytes w = before[b];
        if (ok && b == state) {
            const int count = b == 0 ? COMMON_SIZE : TONE_SIZE;
            for (int i = 0; i < count; ++i)
                w[i] = i < (int)size - 11 ? m[9 + i] : 0;
        }
        if (g.block(b) != w)
            return fmt("block %ld changed wrongly (state %ld)", b, state);
    }
    const short next = stale ? state : ok && state < 4 ? (short)(state + 1) : S_INACTIVE;
    if (after != next)
        return fmt("state %ld afterwards, expected %ld", after, next);

    std::vector<std::string> boxes = e.take_boxes();
    std::vector<std::string> want_boxes;
    if (ok && state == 4)
        want_boxes.push_back("Patch received from JV");
    else if (state == S_INACTIVE)
        want_boxes.push_back("got_sysex(): Voice_state is S_INACTIVE");
    else if (!active)
        want_boxes.push_back(fmt("got_sysex(): Voice_state (%ld) - Out Of Range", state));
    if (stale) {
        if (!boxes.empty())
            return "a box for a reply to another address";
    } else if (active && !ok) {
        if (boxes.size() != 1 ||
            boxes[0].rfind(fmt("Invalid SYSEX Patch data!  State %ld, ", state), 0) != 0)
            return "no single invalid-reply box";
    } else if (boxes != want_boxes) {
        return "boxes other than expected" + (boxes.empty() ? std::string() : ": " + boxes[0]);
    }

    std::vector<Bytes> sent;
    for (const CAPTURED_MSG& c : CaptureTake())
        if (c.is_long)
            sent.push_back(c.bytes);
    std::vector<Bytes> want_sent;
    if (ok && state < 4)
        want_sent.push_back(request_for(state + 1, 0x10));
    if (sent != want_sent)
        return fmt("%ld requests sent, expected %ld", (long)sent.size(), (long)want_sent.size());
    return "";
}

// ============================================================ KESTRO.CFG
// Input: a key selector, the key, a value, then the old file. The file is read
// at start-up; then the key is rewritten with the value; both are checked
// against the file format's rules.
struct cfg_case {
    std::string key, value, file;
    bool has_file = false;
};

inline cfg_case split_cfg_input(const uint8_t* d, size_t n)
{
    static const char* const known[] = {"UnitNumber", "MIDIthru", "JVType",
                                        "EXPboard",   "PCMcard",  "Other"};
    cfg_case c;
    size_t i = 0;
    if (i < n) {
        const uint8_t sel = d[i++];
        if (sel < 0xC0) {
            c.key = known[sel % 6];
        } else {
            size_t len = sel & 0x1F;
            for (; len > 0 && i < n; --len)
                c.key += (char)d[i++];
        }
    }
    if (i < n) {
        size_t len = d[i++] % 100;
        for (; len > 0 && i < n; --len)
            c.value += (char)d[i++];
    }
    c.file.assign((const char*)d + i, n - i);
    c.has_file = i < n;
    // What the program is handed is a C string.
    c.key = c.key.c_str();
    c.value = c.value.c_str();
    return c;
}

struct cfg_line {
    std::string raw;  // without its line end
    size_t key_len;   // up to the first blank
};

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Lines end at CR, LF or CR LF; a last line may end with the file instead. A
// UTF-8 byte-order mark at the start is no part of the first line.
inline std::vector<cfg_line> cfg_lines(const std::string& f)
{
    std::vector<cfg_line> lines;
    size_t i = f.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < f.size()) {
        size_t s = i;
        while (i < f.size() && f[i] != '\r' && f[i] != '\n')
            ++i;
        cfg_line l{f.substr(s, i - s), 0};
        l.key_len = l.raw.size();
        for (size_t k = 0; k < l.raw.size(); ++k)
            if (is_blank(l.raw[k])) {
                l.key_len = k;
                break;
            }
        lines.push_back(l);
        if (i < f.size())
            i += (f[i] == '\r' && i + 1 < f.size() && f[i + 1] == '\n') ? 2 : 1;
    }
    return lines;
}

struct cfg_settings {
    int device = 16, thru = 1, type = 102;
};

// The settings the file gives, from the keys' rules. Text is taken as the
// program's 80-character line fields hold it, and compared as C strings.
inline cfg_settings cfg_apply(const std::vector<cfg_line>& lines)
{
    cfg_settings s;
    for (const cfg_line& l : lines) {
        if (l.key_len > 79)
            continue;
        const std::string key = std::string(l.raw, 0, l.key_len).c_str();
        const std::string value = std::string(l.raw.substr(l.key_len), 0, 79).c_str();
        const char* v = value.c_str();
        if (key == "UnitNumber") {
            long u = std::strtol(v, nullptr, 10);
            if (u >= 17 && u <= 32)
                s.device = (int)u - 1;
        } else if (key == "MIDIthru") {
            while (is_blank(*v))
                ++v;
            s.thru = (*v == 'Y' || *v == 'y') ? 1 : 0;
        } else if (key == "JVType") {
            while (is_blank(*v))
                ++v;
            if (std::strlen(v) < 3)
                continue;
            v += 2;
            if (v[0] == '1')
                s.type = 104;
            else if (v[0] == '9')
                s.type = 103;
            else if (v[0] == '8' && v[1] == '0')
                s.type = 101;
            else if (v[0] == '8' && v[1] == '8')
                s.type = 102;
        }
    }
    return s;
}

// The file after the key was set: every line as it was, with CR LF and no
// byte-order mark, except the first line of the key, which takes the value,
// and its later lines, which go; a key the file lacks goes on a line at the end.
inline std::string cfg_rewrite(const std::vector<cfg_line>& lines, const std::string& key,
                               const std::string& value)
{
    std::string out;
    bool done = false;
    for (const cfg_line& l : lines) {
        const bool of_key = l.key_len == key.size() && l.raw.compare(0, l.key_len, key) == 0;
        if (of_key && done)
            continue;
        if (of_key) {
            done = true;
            out += key;
            if (!value.empty()) {
                size_t b = l.key_len;
                while (b < l.raw.size() && is_blank(l.raw[b]))
                    ++b;
                std::string blanks = l.raw.substr(l.key_len, b - l.key_len);
                out += blanks.empty() ? " " : blanks;
                size_t v = 0;
                while (v < value.size() && is_blank(value[v]))
                    ++v;
                out += value.substr(v);
            }
        } else {
            out += l.raw;
        }
        out += "\r\n";
    }
    if (!done) {
        out += key;
        if (!value.empty() && !is_blank(value[0]))
            out += ' ';
        out += value + "\r\n";
    }
    return out;
}

inline void forget_wave_file(file_info* fi, wavename_list* list)
{
    free_file_buffer(fi);
    std::snprintf(fi->filepath, sizeof fi->filepath, "None");
    list->name_cnt = 0;
    for (char*& p : list->names)
        p = nullptr;
}

// A list's names must lie in its file's buffer, each ended inside it.
inline bool list_inside(const wavename_list& l, const file_info& fi)
{
    if (l.name_cnt < 0 || l.name_cnt > MAX_WAVENAMES)
        return false;
    if (l.name_cnt == 0)
        return true;
    if (!fi.hmem || !fi.bufr)
        return false;
    const char* lo = fi.bufr;
    const char* hi = fi.bufr + GlobalSize(fi.hmem);
    for (int i = 0; i < l.name_cnt; ++i) {
        const char* p = l.names[i];
        if (!p || p < lo || p >= hi || !std::memchr(p, 0, (size_t)(hi - p)))
            return false;
    }
    return true;
}

inline std::string check_config_file(const env& e, const uint8_t* d, size_t n)
{
    const cfg_case c = split_cfg_input(d, n);
    const std::string path = e.dir + "/" CONFIG_FILE_NAME;
    std::remove(path.c_str());
    if (c.has_file && !write_file(path, (const uint8_t*)c.file.data(), c.file.size()))
        return "cannot write the input file";
    e.take_boxes();

    cDeviceID = 16;
    MIDIthru_active = 1;
    JVType = JV880;
    forget_wave_file(&ExpWaveFile, &WaveNames[1]);
    forget_wave_file(&PcmWaveFile, &WaveNames[2]);
    const long blocks = GlobalBlockCount();

    // ---- reading at start-up
    const int rc = configure();
    const bool too_big = c.file.size() > 0xFFFF;
    const int want_rc = !c.has_file ? 1 : too_big ? 3 : 0;
    std::string fail;
    if (rc != want_rc)
        fail = fmt("configure() gave %ld, expected %ld", rc, want_rc);
    const std::vector<cfg_line> lines = cfg_lines(c.file);
    cfg_settings want;
    if (want_rc == 0)
        want = cfg_apply(lines);
    if (fail.empty() &&
        (cDeviceID != want.device || MIDIthru_active != want.thru || JVType != want.type))
        fail = fmt("settings %ld/%ld differ from the file's", cDeviceID * 1000L + MIDIthru_active,
                   JVType);
    if (fail.empty() &&
        (!list_inside(WaveNames[1], ExpWaveFile) || !list_inside(WaveNames[2], PcmWaveFile)))
        fail = "a wave name outside its file";
    forget_wave_file(&ExpWaveFile, &WaveNames[1]);
    forget_wave_file(&PcmWaveFile, &WaveNames[2]);
    if (fail.empty() && GlobalBlockCount() != blocks)
        fail = "configure() kept memory";
    e.take_boxes();
    if (!fail.empty())
        return fail;

    // ---- rewriting one key
    const bool bad = c.key.empty() || c.key.find_first_of(" \t\r\n") != std::string::npos ||
                     c.value.find_first_of("\r\n") != std::string::npos;
    const int u = update_config_param(c.key.c_str(), c.value.c_str());
    std::string now;
    const bool exists = read_file(path, &now);
    if (GlobalBlockCount() != blocks)
        return "update_config_param() kept memory";
    if (bad || too_big) {
        const int want_u = bad ? CFG_BADTEXT : CFG_READERR;
        if (u != want_u)
            return fmt("update gave %ld, expected %ld", u, want_u);
        if (exists != c.has_file || (exists && now != c.file))
            return "a refused update changed the file";
    } else {
        if (u != CFG_OK)
            return fmt("update gave %ld, expected 0", u);
        if (!exists || now != cfg_rewrite(lines, c.key, c.value))
            return "the rewritten file is not the old one with the key set";
    }
    for (const auto& f : std::filesystem::directory_iterator(e.dir)) {
        const std::string name = f.path().filename().string();
        if (name.rfind(".kestro-", 0) == 0 || name == CONFIG_FILE_NAME ".tmp")
            return "a temporary file was left behind: " + name;
    }
    if (!e.take_boxes().empty())
        return "rewriting showed a box";
    return "";
}

// ============================================================ wave-name lists
// Input: a flag byte (bit 0: the buffer has a spare byte after the file, as
// the wave-name loader gives it), then the file. Names are the runs of bytes
// without CR, LF or NUL, at most 256; a name running to the end of the file
// counts only when there is a spare byte to end it in.
inline std::vector<std::string> wave_model(const uint8_t* d, size_t n, bool spare)
{
    std::vector<std::string> names;
    size_t i = 0;
    while (i < n && names.size() < MAX_WAVENAMES) {
        if (d[i] == '\r' || d[i] == '\n' || d[i] == 0) {
            ++i;
            continue;
        }
        size_t s = i;
        while (i < n && d[i] != '\r' && d[i] != '\n' && d[i] != 0)
            ++i;
        if (i == n && !spare)
            break;
        names.emplace_back((const char*)d + s, i - s);
    }
    return names;
}

inline std::string check_wavenames(const env& e, const uint8_t* d, size_t n)
{
    if (n < 1)
        return "";
    const bool spare = d[0] & 1;
    const uint8_t* f = d + 1;
    const size_t len = n - 1;
    e.take_boxes();

    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, len + (spare ? 1 : 0));
    if (!h)
        return "no memory";
    file_info fi = {};
    fi.hmem = h;
    fi.bufr = (char*)GlobalLock(h);
    fi.bufr_siz = (DWORD)len;
    if (len)
        std::memcpy(fi.bufr, f, len);
    if (spare)
        fi.bufr[len] = 'x';  // whatever is there: the list must end its last name itself

    const std::vector<std::string> want = wave_model(f, len, spare);
    wavename_list saved = WaveNames[1];
    std::string fail;
    for (int run = 0; run < 2 && fail.empty(); ++run) {
        int cnt = setup_wavenames(&WaveNames[1], &fi);
        const wavename_list& l = WaveNames[1];
        if (cnt != l.name_cnt || cnt != (int)want.size())
            fail = fmt("%ld names, expected %ld", cnt, (long)want.size());
        else if (!list_inside(l, fi))
            fail = "a name outside the buffer";
        for (int i = 0; i < cnt && fail.empty(); ++i)
            if (want[i] != l.names[i])
                fail = fmt("name %ld differs", i);
        for (int i = cnt; i < MAX_WAVENAMES && fail.empty(); ++i)
            if (l.names[i])
                fail = fmt("entry %ld after the names is not null", i);
    }

    // The display text of a tone on each wave of the expansion group.
    if (fail.empty()) {
        unsigned char tone[TONE_BUFFER_SIZE] = {};
        dlg_bearings b = {{{0, 0x28, 0x08, 0}}, TONE_SIZE, tone};
        tone[0] = 1;
        for (int w = 0; w < 256 && fail.empty(); w += (len % 7) + 1) {
            tone[1] = (unsigned char)(w >> 4);
            tone[2] = (unsigned char)(w & 15);
            const char* t = get_waveform_text(&b);
            std::string wt = w < (int)want.size() ? want[w] : fmt("EXP wave %ld", w);
            if (!t || wt != t)
                fail = fmt("wave %ld shows another text", w);
        }
    }
    WaveNames[1] = saved;
    GlobalUnlock(h);
    GlobalFree(h);
    if (fail.empty() && !e.take_boxes().empty())
        fail = "a box was shown";
    return fail;
}

// ============================================================ MIDI input
// Input: a mode byte, then operations. Mode bit 0 clear: the callback itself
// on a queue of a few slots, against a model of the queue and of what must be
// posted. Bit 0 set: the operations become driver input on device 0 of the
// running program, which must echo short messages (thru on), give every input
// buffer back and keep its state sane.

// A window of the oracle's own that keeps what is posted to it.
inline HWND post_sink()
{
    static HWND h = 0;
    if (h && IsWindow(h))
        return h;
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KestroPostSink";
    RegisterClass(&wc);
    h = CreateWindow("KestroPostSink", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] { DestroyWindow(h); });
    }
    return h;
}

struct posted {
    UINT msg;
    LPARAM lp;
    bool operator==(const posted& o) const { return msg == o.msg && lp == o.lp; }
};

inline std::string check_callback(const uint8_t* d, size_t n)
{
    HWND sink = post_sink();
    if (!sink)
        return "no window for the posts";
    const DWORD cap = (DWORD)(d[0] >> 1) % 8 + 1;
    circular_buffer* q = AllocCircularBuffer(cap);
    callback_instance_data* inst = ALLOCCALLBACKINSTANCEDATA();
    if (!q || !inst) {
        FreeCircularBuffer(q);
        FREECALLBACKINSTANCEDATA(inst);
        return "no memory";
    }
    inst->hwnd = sink;
    inst->device = d[0] >> 4;
    inst->buffer = q;
    MIDIHDR hdrs[4] = {};

    std::deque<midi_event> model;
    bool overflow = false;
    std::vector<posted> want_posts;
    std::string fail;
    // At most one input message waits: posted when the flag was clear. The
    // reader clears the flag before it takes events, as got_MIDI_input does.
    bool input_flag = false;
    // Headers handed back wait on the device's stack, one wake message for them.
    std::vector<MIDIHDR*> handed_back;  // oldest first
    bool stack_flag = false;
    auto take = [&](int k) {
        q->input_posted.store(0);
        input_flag = false;
        for (int j = 0; j < k && fail.empty(); ++j) {
            midi_event got = {};
            int r = GETEVENT(q, &got);
            if (r != (model.empty() ? 0 : 1)) {
                fail = "GETEVENT disagrees about an empty queue";
            } else if (r) {
                const midi_event& w = model.front();
                if (got.device != w.device || got.timestamp != w.timestamp || got.data != w.data ||
                    got.is_long != w.is_long)
                    fail = "an event came out changed or out of order";
                model.pop_front();
            }
        }
    };
    auto hand_back = [&](MIDIHDR* h) {
        handed_back.push_back(h);
        if (!stack_flag)
            want_posts.push_back({WMU_MIDI_LONG_ERROR, (LPARAM)inst});
        stack_flag = true;
    };
    // What the window does on the wake message: the whole stack, newest first.
    auto take_back = [&]() {
        std::vector<MIDIHDR*> got;
        for (LPMIDIHDR h = take_headers(&inst->headers); h; h = h->lpNext)
            got.insert(got.begin(), h);
        if (fail.empty() && got != handed_back)
            fail = "the headers handed back are not the ones on the stack";
        handed_back.clear();
        stack_flag = false;
    };
    // A driver hands a header over once until it has it back.
    auto with_driver = [&](MIDIHDR* h) {
        if (std::find(handed_back.begin(), handed_back.end(), h) != handed_back.end())
            take_back();
        return h;
    };
    // A full queue drops the event; a dropped SysEx buffer is handed back as a
    // long error, so that its header is not lost to the device.
    auto appended = [&](const midi_event& ev) {
        if (model.size() < cap) {
            model.push_back(ev);
        } else {
            overflow = true;
            if (ev.is_long)
                hand_back((MIDIHDR*)ev.data);
        }
        if (!input_flag)
            want_posts.push_back({WMU_MIDI_INPUT, (LPARAM)inst});
        input_flag = true;
    };

    size_t i = 1;
    auto next = [&]() -> uint8_t { return i < n ? d[i++] : 0; };
    while (i < n && fail.empty()) {
        const uint8_t op = next();
        switch (op % 6) {
        case 0: {  // short message
            DWORD p1 = next() | (DWORD)next() << 8 | (DWORD)next() << 16;
            DWORD p2 = next();
            MIDIINPUTHANDLER(0, MIM_DATA, (DWORD_PTR)inst, p1, p2);
            if ((p1 & 0xFF) != 0xFE)
                appended(midi_event{inst->device, p2, p1, 0});
            break;
        }
        case 1: {  // a filled SysEx buffer
            MIDIHDR* h = with_driver(&hdrs[next() % 4]);
            DWORD p2 = next();
            MIDIINPUTHANDLER(0, MIM_LONGDATA, (DWORD_PTR)inst, (DWORD_PTR)h, p2);
            appended(midi_event{inst->device, p2, (DWORD_PTR)h, 1});
            break;
        }
        case 2: {
            DWORD p1 = next();
            MIDIINPUTHANDLER(0, MIM_ERROR, (DWORD_PTR)inst, p1, 0);
            want_posts.push_back({WMU_MIDI_ERROR, (LPARAM)p1});
            break;
        }
        case 3: {
            MIDIHDR* h = with_driver(&hdrs[next() % 4]);
            MIDIINPUTHANDLER(0, MIM_LONGERROR, (DWORD_PTR)inst, (DWORD_PTR)h, 0);
            hand_back(h);
            break;
        }
        case 4:  // open, close or anything else: nothing
            MIDIINPUTHANDLER(0, op & 1 ? MIM_OPEN : (UINT)(op << 4), (DWORD_PTR)inst, 1, 2);
            break;
        case 5:
            take(next() % 4);
            break;
        }
    }
    if (fail.empty() && (q->overflow != 0) != overflow)
        fail = "the overflow flag is wrong";
    take((int)model.size() + 1);
    take_back();
    if (fail.empty() && (q->read_pos < q->start || q->read_pos >= q->end ||
                         q->write_pos < q->start || q->write_pos >= q->end))
        fail = "a queue position left its slots";

    std::vector<posted> posts;
    MSG m;
    while (PeekMessage(&m, sink, 0, 0, PM_REMOVE))
        if (m.message >= WMU_TIMER && m.message <= WMU_MIDI_LONG_ERROR)
            posts.push_back({m.message, m.lParam});
    if (fail.empty() && posts != want_posts)
        fail =
            fmt("%ld messages posted, expected %ld", (long)posts.size(), (long)want_posts.size());
    FREECALLBACKINSTANCEDATA(inst);
    FreeCircularBuffer(q);
    return fail;
}

inline std::string check_driver_input(const env& e, const uint8_t* d, size_t n)
{
    e.drain();
    e.take_boxes();
    CaptureTake();
    MIDIthru_active = 1;
    cDeviceID = 16;
    Voice_state = S_INACTIVE;
    if (MidiInputBuffer)
        MidiInputBuffer->overflow = 0;

    std::vector<Bytes> want_thru;
    size_t i = 1;
    auto next = [&]() -> uint8_t { return i < n ? d[i++] : 0; };
    int sysex = 0;
    while (i < n) {
        const uint8_t op = next();
        switch (op % 4) {
        case 0:
        case 1: {  // a short message as the driver packs it
            DWORD p = next() | (DWORD)next() << 8 | (DWORD)next() << 16;
            CaptureInjectShort(0, p);
            const uint8_t st = (uint8_t)p;
            int len = st < 0x80 || st == 0xF0 || st == 0xF7                  ? 0
                      : st < 0xC0 || (st >= 0xE0 && st < 0xF0) || st == 0xF2 ? 3
                      : st < 0xE0 || st == 0xF1 || st == 0xF3                ? 2
                                                                             : 1;
            if (len && st != 0xFE) {
                Bytes b;
                for (int k = 0; k < len; ++k)
                    b.push_back((uint8_t)(p >> (8 * k)));
                want_thru.push_back(b);
            }
            break;
        }
        case 2: {  // a SysEx message, F7 or not
            size_t len = next() % 140;
            Bytes b = {0xF0};
            for (size_t k = 1; k < len && i < n; ++k)
                b.push_back(next());
            CaptureInjectSysex(0, b.data(), b.size());
            ++sysex;
            break;
        }
        case 3:
            CaptureInjectError(0, next());
            break;
        }
        // A few at a time, so the queue never overflows and every echo is due.
        if ((i & 7) == 0)
            e.drain();
    }
    e.drain();

    std::vector<Bytes> thru;
    for (const CAPTURED_MSG& c : CaptureTake())
        if (!c.is_long)
            thru.push_back(c.bytes);
    if (thru != want_thru)
        return fmt("%ld messages echoed, expected %ld", (long)thru.size(), (long)want_thru.size());
    if (CaptureQueuedBuffers(0) != MIDI_IN_BUFFERS)
        return fmt("device 0 holds %ld input buffers, expected %ld", CaptureQueuedBuffers(0),
                   MIDI_IN_BUFFERS);
    if (Voice_state != S_INACTIVE)
        return "input started a fetch";
    for (const std::string& b : e.take_boxes())
        if (b != "got_sysex(): Voice_state is S_INACTIVE")
            return "unexpected box: " + b;
    (void)sysex;
    return "";
}

inline std::string check_midi_input(const env& e, const uint8_t* d, size_t n)
{
    if (n < 1)
        return "";
    return (d[0] & 1) ? check_driver_input(e, d, n) : check_callback(d, n);
}

// ------------------------------------------------------------ the sound reader
// Any bytes, as a file of data sets or a MIDI file: what is taken lies inside
// what is held; in bytes of SysEx every block taken is the message at its
// offset, whole, with a right checksum, its data as the file has it.
inline std::string check_sound_reader(const env&, const uint8_t* d, size_t n)
{
    static reader_result r;
    read_sound_bytes(d, n, &r);
    if (r.file_size != n)
        return "the file's size is told wrong";
    if (r.faults.size() > READ_FAULTS_KEPT || (size_t)r.n_faults < r.faults.size())
        return "more faults kept than counted or allowed";
    size_t last = 0;
    for (const read_fault& f : r.faults) {
        if (f.offset >= n || f.offset < last)
            return fmt("fault at %ld: outside the file or out of order", (long)f.offset);
        last = f.offset;
    }
    const bool midi = n >= 4 && std::memcmp(d, "MThd", 4) == 0;
    for (const found_block& b : r.blocks) {
        if (b.offset >= n || b.data + (size_t)b.size > r.data.size() || b.sound < 0 ||
            (size_t)b.sound >= r.sounds.size())
            return fmt("block at %ld: outside what is held", (long)b.offset);
        if (midi)
            continue;
        const size_t len = (size_t)b.size + 11;
        if (b.offset + len > n)
            return fmt("block at %ld: runs past the file", (long)b.offset);
        const uint8_t* m = d + b.offset;
        if (m[0] != 0xF0 || m[1] != 0x41 || m[3] != 0x46 || m[4] != 0x12 || m[len - 1] != 0xF7 ||
            roland_sum(m + 5, len - 7) != m[len - 2] || std::memcmp(m + 5, b.addr, 4) != 0 ||
            std::memcmp(m + 9, r.data.data() + b.data, (size_t)b.size) != 0)
            return fmt("block at %ld: not the message the file holds there", (long)b.offset);
        for (size_t i = 1; i < len - 1; ++i)
            if (m[i] & 0x80)
                return fmt("block at %ld: a byte that is not 7-bit", (long)b.offset);
    }
    return "";
}

}  // namespace oracle
