// jvreader.cpp — finding the data sets in a file's bytes: each message checked
// on its own, each block placed by its address and known by its size, the
// blocks gathered into the sounds they make.
#include "jv/jvreader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "jv/smfsysex.h"
#include "platform/win.h"

namespace {

// What each kind's blocks may measure, and the model each size tells.
// Sizes a model is not known to have are left out: such a block is reported.
enum block_class { CLASS_COMMON, CLASS_MEMBER };  // member: a tone, part, note, or the system

// One accepted combination of kind, class and byte count. A size missing from the table makes
// message report RF_SIZE, so supporting another size starts with a row here.
struct block_size {
    short kind, cls, size, model;
};

// clang-format off
const block_size Block_sizes[] = {
    {KIND_PATCH,       CLASS_COMMON, 34,  MODEL_ANY},
    {KIND_PATCH,       CLASS_MEMBER, 115, MODEL_JV80},
    {KIND_PATCH,       CLASS_MEMBER, 116, MODEL_JV880},
    {KIND_PATCH,       CLASS_MEMBER, 117, MODEL_117},
    {KIND_PERFORMANCE, CLASS_COMMON, 31,  MODEL_ANY},
    {KIND_PERFORMANCE, CLASS_MEMBER, 34,  MODEL_JV80},
    {KIND_PERFORMANCE, CLASS_MEMBER, 35,  MODEL_JV880},
    {KIND_RHYTHM,      CLASS_MEMBER, 51,  MODEL_JV80},
    {KIND_RHYTHM,      CLASS_MEMBER, 52,  MODEL_JV880},
    {KIND_SYSTEM,      CLASS_MEMBER, 33,  MODEL_JV80},
    {KIND_SYSTEM,      CLASS_MEMBER, 144, MODEL_JV880},
};
// clang-format on

// Blocks a whole sound of each kind has.
const int Kind_blocks[N_KINDS] = {5, 9, 61, 1};

// Block 0 is a common block only for patches and performances; in a rhythm set it is the first
// note, and in the system its sole block. A patch block 2 of 116 bytes thus matches the JV-880
// row, while a block 0 of 116 bytes matches none.
bool size_model(int kind, int block, int size, short* model)
{
    const int cls = (kind == KIND_PATCH || kind == KIND_PERFORMANCE) && block == 0 ? CLASS_COMMON
                                                                                   : CLASS_MEMBER;
    for (const block_size& b : Block_sizes)
        if (b.kind == kind && b.cls == cls && b.size == size) {
            *model = b.model;
            return true;
        }
    return false;
}

// The patch blocks' third address digit: common at 20, tones at 28 to 2B.
int patch_block(unsigned char a2)
{
    if (a2 == 0x20)
        return 0;
    if (a2 >= 0x28 && a2 <= 0x2B)
        return a2 - 0x27;
    return -1;
}

// Common at 10, parts at 18 to 1F, giving blocks 0 to 8; 1A, for example, is block 3.
int performance_block(unsigned char a2)
{
    if (a2 == 0x10)
        return 0;
    if (a2 >= 0x18 && a2 <= 0x1F)
        return a2 - 0x17;
    return -1;
}

// The 61 notes at 40 to 7C become blocks 0 to 60, which is why a sound's block mask needs 64 bits.
int rhythm_block(unsigned char a2) { return a2 >= 0x40 && a2 <= 0x7C ? a2 - 0x40 : -1; }

// Which block begins at the address, in the layout every model shares.
bool place(const unsigned char a[4], found_block* b)
{
    b->slot = 0;
    // Blocks begin only where the last digit is zero, so a data set that starts partway into a
    // block is reported as having no place.
    if (a[3] != 0)
        return false;
    int k;
    if (a[0] == 0x00) {
        b->area = PLACE_TEMPORARY;
        if (a[1] == 0 && a[2] == 0) {
            b->kind = KIND_SYSTEM;
            b->area = PLACE_SYSTEM;
            b->block = 0;
            return true;
        }
        if (a[1] == 0 && (k = performance_block(a[2])) >= 0) {
            b->kind = KIND_PERFORMANCE;
            b->block = (short)k;
            return true;
        }
        // Second digits 00 to 06 are the patches of parts 1 to 7, and 08 is the temporary patch on
        // its own. 07 belongs to the rhythm set below.
        if ((a[1] <= 0x06 || a[1] == 0x08) && (k = patch_block(a[2])) >= 0) {
            b->kind = KIND_PATCH;
            b->block = (short)k;
            if (a[1] <= 0x06) {
                b->area = PLACE_PART;
                b->slot = a[1];
            }
            return true;
        }
        if (a[1] == 0x07 && (k = rhythm_block(a[2])) >= 0) {
            b->kind = KIND_RHYTHM;
            b->block = (short)k;
            return true;
        }
        return false;
    }
    if (a[0] != 0x01 && a[0] != 0x02)
        return false;
    b->area = a[0] == 0x01 ? PLACE_INTERNAL : PLACE_CARD;
    // The second digit separates the kinds in a stored bank: 00 to 0F are 16 performances and 40
    // to 7F are 64 patches. For example, 01 45 29 00 is internal patch slot 5, block 2.
    if (a[1] <= 0x0F && (k = performance_block(a[2])) >= 0) {
        b->kind = KIND_PERFORMANCE;
        b->slot = a[1];
        b->block = (short)k;
        return true;
    }
    if (a[1] >= 0x40 && (k = patch_block(a[2])) >= 0) {
        b->kind = KIND_PATCH;
        b->slot = (short)(a[1] - 0x40);
        b->block = (short)k;
        return true;
    }
    // 7F is also the last patch slot; the third digit tells them apart, as patch blocks lie at 20
    // and 28 to 2B and rhythm notes from 40 up.
    if (a[1] == 0x7F && (k = rhythm_block(a[2])) >= 0) {
        b->kind = KIND_RHYTHM;
        b->block = (short)k;
        return true;
    }
    return false;
}

// Where the bytes of a stream stood in the file. The stream is asked in
// order, so the piece found last is where the next search starts.
struct stream_map {
    const smf_piece* pieces;
    size_t n;
    size_t next = 0;
    // Finds the last piece starting at or before the offset and adds the distance into it. With
    // pieces at 0 and 50 that stood at 100 and 200 in the file, offset 60 gives 200 + 10 = 210.
    // Without pieces the offset is returned unchanged.
    size_t file_at(size_t at)
    {
        if (n == 0)
            return at;
        // A question that goes backwards restarts the search from the first piece, so order
        // matters for speed and not for the answer.
        if (next >= n || pieces[next].at > at)
            next = 0;
        while (next + 1 < n && pieces[next + 1].at <= at)
            ++next;
        return pieces[next].file_at + (at - pieces[next].at);
    }
};

// Sounds being gathered: the latest one begun at each place.
const int N_PLACES = N_KINDS * 5 * 64;

// Holds the index of the latest sound for each kind, area and slot, so blocks of different sounds
// may arrive interleaved and still find their own. Indexes are kept rather than pointers because
// out->sounds moves as it grows.
struct gatherer {
    reader_result* out;
    int latest[N_PLACES];

    explicit gatherer(reader_result* r) : out(r) { std::fill(latest, latest + N_PLACES, -1); }

    void fault(size_t offset, int what, int value = 0, size_t detail = 0,
               const unsigned char* addr = nullptr)
    {
        // Every fault is counted, but only the first READ_FAULTS_KEPT are stored, so n_faults can
        // exceed the list's size.
        if (out->n_faults++ >= READ_FAULTS_KEPT)
            return;
        read_fault f{};
        f.offset = offset;
        f.what = (short)what;
        f.value = value;
        f.detail = detail;
        if (addr)
            std::memcpy(f.addr, addr, 4);
        out->faults.push_back(f);
    }

    void take(found_block b, const unsigned char* data)
    {
        // Unique as long as area stays below 5 and slot below 64. place keeps to that because
        // message bytes are 7-bit: the highest patch slot is 7F - 40 = 63. A new area or a larger
        // bank needs N_PLACES and this line changed together.
        const int key = (b.kind * 5 + b.area) * 64 + b.slot;
        int si = latest[key];
        // A block the sound already has begins the next sound at that place
        // (several temporary patches back to back, say).
        if (si < 0 || (out->sounds[(size_t)si].have >> b.block & 1)) {
            found_sound s{};
            s.kind = b.kind;
            s.area = b.area;
            s.slot = b.slot;
            s.model = MODEL_ANY;
            s.offset = b.offset;
            out->sounds.push_back(s);
            si = latest[key] = (int)out->sounds.size() - 1;
        }
        // Taken only after the push_back above, which may move the vector and would leave an
        // earlier reference dangling.
        found_sound& s = out->sounds[(size_t)si];
        s.have |= uint64_t(1) << b.block;
        ++s.n_blocks;
        // Common blocks say nothing of the model. The first block that does sets it, an equal one
        // keeps it, and a differing one makes it MODEL_MIXED, which no later block can undo.
        if (b.model != MODEL_ANY)
            s.model = s.model == MODEL_ANY || s.model == b.model ? b.model : (short)MODEL_MIXED;
        if (b.block == 0 && (b.kind == KIND_PATCH || b.kind == KIND_PERFORMANCE))
            patch_name_text(data, s.name);
        b.sound = si;
        // The block remembers where its bytes start in the shared data vector, so this must be
        // read before the insert.
        b.data = out->data.size();
        out->data.insert(out->data.end(), data, data + b.size);
        out->blocks.push_back(b);
    }

    // One message from F0 to F7, whole.
    void message(const unsigned char* m, size_t len, size_t offset)
    {
        // The checks run from the outside in, so a message gets the first reason that applies:
        // another maker's is never blamed for its checksum. The length test comes first because in
        // F0 F7 the byte at m[1] is already the end mark.
        if (len < 3 || m[1] != ROLAND_ID) {
            if (len < 3)
                fault(offset, RF_SHORT);
            else
                fault(offset, RF_MAKER, m[1]);
            return;
        }
        // Six bytes are needed for m[3] and m[4] to lie before the closing F7.
        if (len < 6) {
            fault(offset, RF_SHORT);
            return;
        }
        if (m[3] != JV_MODEL_ID) {
            fault(offset, RF_MODEL, m[3]);
            return;
        }
        if (m[4] != CMD_DT1) {
            fault(offset, RF_COMMAND, m[4]);
            return;
        }
        // At least one data byte is required, which also makes the address readable and keeps size
        // below from wrapping around.
        if (len < SYSEX_FRAME_BYTES + 1) {
            fault(offset, RF_SHORT);
            return;
        }
        // Sums the address, the data and the checksum byte, leaving out the F7. A right checksum
        // brings the total to a multiple of 128: address and data adding up to 300 need 84, making
        // 384.
        unsigned sum = 0;
        for (size_t i = 5; i < len - 1; ++i)
            sum += m[i];
        if (sum % 128 != 0) {
            fault(offset, RF_CHECKSUM);
            return;
        }
        found_block b{};
        b.offset = offset;
        std::memcpy(b.addr, m + 5, 4);
        b.device = m[2];
        const size_t size = len - SYSEX_FRAME_BYTES;
        if (!place(b.addr, &b)) {
            fault(offset, RF_ADDRESS, (int)size, 0, b.addr);
            return;
        }
        if (!size_model(b.kind, b.block, (int)size, &b.model)) {
            fault(offset, RF_SIZE, (int)size, 0, b.addr);
            return;
        }
        b.size = (short)size;
        take(b, m + SYSEX_DATA_OFFSET);
    }

    // A run of MIDI bytes: messages from F0 to F7, anything between them stepped over.
    void stream(const unsigned char* p, size_t n, stream_map map)
    {
        size_t pos = 0;
        while (pos < n) {
            if (p[pos] != SYSEX_START) {
                ++pos;
                continue;
            }
            const size_t start = pos;
            size_t i = pos + 1;
            while (i < n && p[i] < 0x80)
                ++i;
            const size_t offset = map.file_at(start);
            // An F0 here is not consumed: pos stays on it, so the message it opens is still read
            // although the one before was cut short.
            if (i == n || p[i] == SYSEX_START) {
                fault(offset, RF_NO_END);
                pos = i;
            } else if (p[i] != SYSEX_END) {
                // Any other status byte drops the whole message. Scanning resumes after it, and
                // the rest of the broken message is stepped over until the next F0.
                fault(offset, RF_NOT_7BIT, p[i], map.file_at(i));
                pos = i + 1;
            } else {
                message(p + start, i - start + 1, offset);
                pos = i + 1;
            }
        }
    }
};

}  // namespace

// True when every block's bit is set: a patch needs five, so have must be 1Fh. Duplicates cannot
// confuse this, since take starts a new sound for them.
bool found_sound::complete() const { return have == (uint64_t(1) << Kind_blocks[kind]) - 1; }

void read_sound_bytes(const unsigned char* p, size_t n, reader_result* out)
{
    *out = reader_result();
    out->file_size = n;
    gatherer g(out);
    if (!smf_is_midi_file(p, n)) {
        // A plain file is a single piece that maps each offset to itself.
        const smf_piece whole{0, 0};
        g.stream(p, n, stream_map{&whole, 1, 0});
        return;
    }
    smf_sysex smf;
    smf_extract_sysex(p, n, &smf);
    out->midi_file = true;
    out->midi_format = smf.format;
    out->midi_tracks = smf.n_tracks;
    // Each track is scanned on its own, so a message cannot run on from one into the next, but all
    // share one gatherer, and blocks of one sound may be spread over several tracks.
    for (const smf_stream& t : smf.tracks)
        g.stream(t.bytes.data(), t.bytes.size(), stream_map{t.pieces.data(), t.pieces.size(), 0});
    for (const smf_fault& f : smf.faults)
        g.fault(f.offset, RF_MIDI, f.what, (size_t)f.value);
    // Adds the faults the extractor counted but did not keep; the kept ones were counted by
    // g.fault just above. With 120 found and 100 kept, this adds 20.
    out->n_faults += smf.n_faults - (int)smf.faults.size();
    // Message faults were added track by track and MIDI faults after them, so sorting restores
    // file order; being stable, it keeps faults at equal offsets in the order found.
    std::stable_sort(out->faults.begin(), out->faults.end(),
                     [](const read_fault& a, const read_fault& b) { return a.offset < b.offset; });
}

// ---------------------------------------------------------------- the file
int read_sound_file(const char* path, reader_result* out)
{
    OFSTRUCT of;
    HFILE fh = OpenFile(path, &of, OF_READ);
    if (fh == HFILE_ERROR)
        return 1;
    // A file that says at once that it is too large is not read at all.
    const LONG len = _llseek(fh, 0, 2);
    if (len > READ_FILE_MAX || _llseek(fh, 0, 0) != 0) {
        _lclose(fh);
        return len > READ_FILE_MAX ? 2 : 1;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve((size_t)(len > 0 ? len : 0));
    unsigned char chunk[65536];
    int r = 0;
    for (;;) {
        const UINT got = _lread(fh, chunk, sizeof chunk);
        if (got == (UINT)HFILE_ERROR) {
            r = 1;
            break;
        }
        if (got == 0)
            break;
        // The limit is applied again to what really arrives, since the length asked for earlier
        // may have failed or the file may have grown. The check precedes the insert, so bytes
        // never passes the limit.
        if (bytes.size() + got > (size_t)READ_FILE_MAX) {
            r = 2;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    _lclose(fh);
    if (r == 0)
        read_sound_bytes(bytes.data(), bytes.size(), out);
    return r;
}

// ---------------------------------------------------------------- texts
const char* sound_kind_text(int kind)
{
    static const char* const Names[N_KINDS] = {"patch", "performance", "rhythm set", "system"};
    return kind >= 0 && kind < N_KINDS ? Names[kind] : "?";
}

// Slots count from 0 inside and from 1 in the text: internal patch slot 0 reads I01 and card slot
// 63 reads C64. The system has just one place and gets an empty text, and a stored rhythm set is
// named by its bank alone.
void sound_place_text(const found_sound& s, char* buf, size_t size)
{
    const char* bank = s.area == PLACE_INTERNAL ? "internal" : "card";
    switch (s.area) {
    case PLACE_SYSTEM:
        snprintf(buf, size, "%s", "");
        break;
    case PLACE_TEMPORARY:
        snprintf(buf, size, "temporary");
        break;
    case PLACE_PART:
        snprintf(buf, size, "part %d", s.slot + 1);
        break;
    default:
        if (s.kind == KIND_PATCH)
            snprintf(buf, size, "%c%02d", s.area == PLACE_INTERNAL ? 'I' : 'C', s.slot + 1);
        else if (s.kind == KIND_PERFORMANCE)
            snprintf(buf, size, "%s %d", bank, s.slot + 1);
        else
            snprintf(buf, size, "%s", bank);
        break;
    }
}

// s.kind indexes the tables unchecked, so it must be one of the N_KINDS kinds, as it is for sounds
// made by take.
void sound_model_text(const found_sound& s, char* buf, size_t size)
{
    // What the blocks that differ between the models are called in each kind.
    static const char* const Members[N_KINDS] = {"tones", "parts", "notes", "system"};
    // Indexed by s.model - MODEL_JV80, so MODEL_JV880 has to be the next value after it. The sizes
    // repeat those in Block_sizes, and the two must be kept in step.
    static const short Sizes[N_KINDS][2] = {{115, 116}, {34, 35}, {51, 52}, {33, 144}};
    const char* members = Members[s.kind];
    switch (s.model) {
    case MODEL_JV80:
    case MODEL_JV880:
        if (s.kind == KIND_SYSTEM)
            snprintf(buf, size, "%d bytes: a %s", Sizes[s.kind][s.model - MODEL_JV80],
                     s.model == MODEL_JV80 ? "JV-80" : "JV-880");
        else
            snprintf(buf, size, "%d-byte %s: a %s", Sizes[s.kind][s.model - MODEL_JV80], members,
                     s.model == MODEL_JV80 ? "JV-80" : "JV-880");
        break;
    case MODEL_117:
        snprintf(buf, size, "117-byte tones: a JV-90 or JV-1000, or written for any model");
        break;
    case MODEL_MIXED:
        snprintf(buf, size, "%s of more than one model's size: model unknown", members);
        break;
    default:
        // Reached when no block told a model, as for a patch of which only the common block was
        // found.
        snprintf(buf, size, "no %s: model unknown",
                 s.kind == KIND_PATCH         ? "tone"
                 : s.kind == KIND_PERFORMANCE ? "part"
                                              : "note");
        break;
    }
}

// What value and detail hold depends on f.what: for RF_NOT_7BIT the byte and its file offset, for
// RF_ADDRESS and RF_SIZE a byte count, for RF_MIDI the extractor's fault code and its own value.
void read_fault_text(const read_fault& f, char* buf, size_t size)
{
    // Indexed by the extractor's fault codes, so the order must follow theirs, with SMF_BAD_STATUS
    // last; the range test below turns any other code into "damaged".
    static const char* const Midi[] = {
        "",
        "a chunk that runs past the end of the file",
        "a header chunk too short",
        "an event that runs past the end of its track",
        "a number of more than four bytes",
        "a data byte with no status before it",
        "a status byte no track may hold",
    };
    const unsigned char* a = f.addr;
    switch (f.what) {
    case RF_CHECKSUM:
        snprintf(buf, size, "bad checksum");
        break;
    case RF_NO_END:
        snprintf(buf, size, "no end (F7)");
        break;
    case RF_NOT_7BIT:
        snprintf(buf, size, "byte %02Xh at %zu is not 7-bit", (unsigned)f.value, f.detail);
        break;
    case RF_MAKER:
        snprintf(buf, size, "another maker's message (%02Xh)", (unsigned)f.value);
        break;
    case RF_MODEL:
        snprintf(buf, size, "a message for another model (%02Xh)", (unsigned)f.value);
        break;
    case RF_COMMAND:
        snprintf(buf, size, "not a data set (command %02Xh)", (unsigned)f.value);
        break;
    case RF_SHORT:
        snprintf(buf, size, "too short for a data set");
        break;
    case RF_ADDRESS:
        snprintf(buf, size, "%d bytes at %02X %02X %02X %02X, where no block begins", f.value, a[0],
                 a[1], a[2], a[3]);
        break;
    case RF_SIZE:
        snprintf(buf, size,
                 "a block of %d bytes at %02X %02X %02X %02X: a size no model is known to have",
                 f.value, a[0], a[1], a[2], a[3]);
        break;
    case RF_MIDI:
        if (f.value == SMF_BAD_STATUS)
            snprintf(buf, size, "MIDI file: status byte %02Xh, which no track may hold",
                     (unsigned)f.detail);
        else
            snprintf(buf, size, "MIDI file: %s",
                     f.value > 0 && f.value <= SMF_BAD_STATUS ? Midi[f.value] : "damaged");
        break;
    default:
        snprintf(buf, size, "damaged");
        break;
    }
}
