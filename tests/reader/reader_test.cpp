// reader_test.cpp — the one reader of data-set files: a table of files, each
// read to its exact contents (every block's place, size and bytes, every
// sound's model and name) and every damaged message at its offset.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include "cli/clicmds.h"
#include "jv/jvreader.h"
#include "reader_fixture.h"

using namespace readertest;

namespace {

// A channel message loose between data sets. The mixed dump records no fault for it, so the reader
// has to pass over it silently, unlike another maker's SysEx, which is reported.
const Bytes PROGRAM_CHANGE = {0xC0, 0x05};

// clang-format off
const Case Cases[] = {
    {"a JV-80 patch, the temporary one",
     [](std::vector<Fault>*) { File f; patch(&f, 0x10, 0x00, 0x08, 115, "JV-80 Patch ", 0); return f; },
     {{KIND_PATCH, PLACE_TEMPORARY, 0, MODEL_JV80, true, "JV-80 Patch"}}},
    {"a JV-880 patch in internal slot 64, unit 32",
     [](std::vector<Fault>*) { File f; patch(&f, 0x1F, 0x01, 0x7F, 116, "Slot 64", 0); return f; },
     {{KIND_PATCH, PLACE_INTERNAL, 63, MODEL_JV880, true, "Slot 64"}}},
    {"a patch of 117-byte tones in card slot 1",
     [](std::vector<Fault>*) { File f; patch(&f, 0x10, 0x02, 0x40, 117, "Card One    ", 0); return f; },
     {{KIND_PATCH, PLACE_CARD, 0, MODEL_117, true, "Card One"}}},
    {"the patches of performance parts 1 and 7",
     [](std::vector<Fault>*) {
         // The second address byte picks the part: 0x00 gives slot 0 and 0x06 gives slot 6. The
         // last argument is the sound's number in order of first appearance, so the second patch
         // is sound 1.
         File f; patch(&f, 0x10, 0x00, 0x00, 116, "Part One", 0); patch(&f, 0x10, 0x00, 0x06, 116, "Part Seven", 1);
         return f; },
     {{KIND_PATCH, PLACE_PART, 0, MODEL_JV880, true, "Part One"},
      {KIND_PATCH, PLACE_PART, 6, MODEL_JV880, true, "Part Seven"}}},
    {"a JV-80 temporary performance",
     [](std::vector<Fault>*) { File f; performance(&f, 0x10, 0x00, 0x00, 34, "Perform 80", 0); return f; },
     {{KIND_PERFORMANCE, PLACE_TEMPORARY, 0, MODEL_JV80, true, "Perform 80"}}},
    {"a JV-880 internal performance 16 and a card performance 1",
     [](std::vector<Fault>*) {
         // The two performances carry different device bytes, 0x10 and 0x11. Both are expected in
         // the result, so the reader must not hold a file to the unit of its first message.
         File f; performance(&f, 0x10, 0x01, 0x0F, 35, "Int 16", 0); performance(&f, 0x11, 0x02, 0x00, 35, "Card 1", 1);
         return f; },
     {{KIND_PERFORMANCE, PLACE_INTERNAL, 15, MODEL_JV880, true, "Int 16"},
      {KIND_PERFORMANCE, PLACE_CARD, 0, MODEL_JV880, true, "Card 1"}}},
    {"a JV-80 rhythm set on the card",
     [](std::vector<Fault>*) { File f; rhythm(&f, 0x10, 0x02, 0x7F, 51, 0); return f; },
     {{KIND_RHYTHM, PLACE_CARD, 0, MODEL_JV80, true, ""}}},
    {"a JV-880 temporary rhythm set and the internal one",
     [](std::vector<Fault>*) { File f; rhythm(&f, 0x10, 0x00, 0x07, 52, 0); rhythm(&f, 0x10, 0x01, 0x7F, 52, 1); return f; },
     {{KIND_RHYTHM, PLACE_TEMPORARY, 0, MODEL_JV880, true, ""},
      {KIND_RHYTHM, PLACE_INTERNAL, 0, MODEL_JV880, true, ""}}},
    {"a JV-80 system",
     [](std::vector<Fault>*) { File f; put(&f, 0x10, {0, 0, 0, 0}, payload(33, 1), 0); return f; },
     {{KIND_SYSTEM, PLACE_SYSTEM, 0, MODEL_JV80, true, ""}}},
    {"a JV-880 system of 144 bytes",
     [](std::vector<Fault>*) { File f; put(&f, 0x10, {0, 0, 0, 0}, payload(144, 2), 0); return f; },
     {{KIND_SYSTEM, PLACE_SYSTEM, 0, MODEL_JV880, true, ""}}},
    {"a mixed dump, other messages between the data sets, blocks out of order",
     [](std::vector<Fault>* faults) {
         File f;
         // Sound numbers follow the first block seen of each sound, whichever block that is: the
         // system is 0, the patch 1, the performance 2.
         put(&f, 0x10, {0, 0, 0, 0}, payload(144, 2), 0);
         raw(&f, PROGRAM_CHANGE);
         // 0x45 - 0x40 is slot 5, and 0x2B - 0x28 is tone index 3. The patch begins here without
         // its common block, so its name has to be filled in when that block comes later.
         put(&f, 0x10, {0x01, 0x45, 0x2B, 0}, payload(116, 9), 1);   // I06's tone 4 first
         // The offset is taken before the bytes are appended, so it is where the message's F0 will
         // stand. Swapping the two lines would point past the message.
         faults->push_back({f.bytes.size(), RF_MAKER});
         raw(&f, {0xF0, 0x43, 0x10, 0x01, 0x02, 0xF7});              // another maker's
         put(&f, 0x10, {0x01, 0x45, 0x20, 0}, payload(34, 1, "Sixth"), 1);
         put(&f, 0x10, {0x00, 0x00, 0x10, 0}, payload(31, 3, "Perf"), 2);
         // The performance came in between, yet this tone still belongs to sound 1: a sound stays
         // open while others begin. Tones 0x29 and 0x2A do not come, so the patch is expected
         // incomplete.
         put(&f, 0x10, {0x01, 0x45, 0x28, 0}, payload(116, 4), 1);
         return f; },
     {{KIND_SYSTEM, PLACE_SYSTEM, 0, MODEL_JV880, true, ""},
      {KIND_PATCH, PLACE_INTERNAL, 5, MODEL_JV880, false, "Sixth"},
      {KIND_PERFORMANCE, PLACE_TEMPORARY, 0, MODEL_ANY, false, "Perf"}}},
    {"two temporary patches back to back, of two models",
     [](std::vector<Fault>*) { File f; patch(&f, 0x10, 0x00, 0x08, 115, "First", 0); patch(&f, 0x10, 0x00, 0x08, 116, "Second", 1); return f; },
     {{KIND_PATCH, PLACE_TEMPORARY, 0, MODEL_JV80, true, "First"},
      {KIND_PATCH, PLACE_TEMPORARY, 0, MODEL_JV880, true, "Second"}}},
    {"tones of two models in one patch",
     [](std::vector<Fault>*) {
         File f;
         // Tones of 115 and 116 bytes each point to a model of their own, and together they give
         // MODEL_MIXED. With no common block the name stays empty and the patch incomplete.
         put(&f, 0x10, {0, 8, 0x28, 0}, payload(115, 1), 0);
         put(&f, 0x10, {0, 8, 0x29, 0}, payload(116, 2), 0);
         return f; },
     {{KIND_PATCH, PLACE_TEMPORARY, 0, MODEL_MIXED, false, ""}}},
    {"damaged messages at known offsets, every good one still taken",
     [](std::vector<Fault>* faults) {
         File f;
         put(&f, 0x10, {0, 8, 0x20, 0}, payload(34, 1, "Survivor"), 0);
         Bytes bad = harness::data_set(0x10, {0, 8, 0x28, 0}, payload(117, 2));
         // The checksum is the byte before the final F7. Flipping its lowest bit keeps it below
         // 0x80, so the message is still 7-bit throughout and the checksum is all that is wrong
         // with it.
         bad[bad.size() - 2] ^= 1;
         faults->push_back({f.bytes.size(), RF_CHECKSUM});
         raw(&f, bad);
         faults->push_back({f.bytes.size(), RF_NO_END});
         raw(&f, {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00});              // cut off by the next F0
         // This good message directly follows the one without an end. The reader must take its F0
         // as a new start rather than swallow it; its 117 bytes are also what gives the sound its
         // model.
         put(&f, 0x10, {0, 8, 0x29, 0}, payload(117, 3), 0);
         faults->push_back({f.bytes.size(), RF_NOT_7BIT});
         // 0x90 has its high bit set inside the message, though an F7 does follow. The fault
         // expected is therefore RF_NOT_7BIT and not RF_NO_END.
         raw(&f, {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00, 0x90, 0x40, 0xF7});
         faults->push_back({f.bytes.size(), RF_MODEL});
         raw(&f, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});  // a GS reset
         faults->push_back({f.bytes.size(), RF_COMMAND});
         // A request (0x11) where a data set has 0x12. Its checksum is right: 8 + 0x20 + 0x0C =
         // 0x34, and 0x80 - 0x34 = 0x4C, so the command is the one thing to report.
         raw(&f, {0xF0, 0x41, 0x10, 0x46, 0x11, 0, 8, 0x20, 0, 0, 0, 0x0C, 0, 0x4C, 0xF7});
         faults->push_back({f.bytes.size(), RF_SIZE});
         // One byte more than the 117-byte tones taken above. The address and checksum are good,
         // so the size has to be checked against the kind of block.
         raw(&f, harness::data_set(0x10, {0, 8, 0x2A, 0}, payload(118, 4)));
         faults->push_back({f.bytes.size(), RF_SIZE});                // a part of 37 bytes
         raw(&f, harness::data_set(0x10, {0, 0, 0x18, 0}, payload(37, 4)));
         faults->push_back({f.bytes.size(), RF_ADDRESS});             // one parameter
         raw(&f, harness::data_set(0x10, {0, 0, 0x10, 0x0D}, {0x07}));
         faults->push_back({f.bytes.size(), RF_SHORT});
         // Four address bytes, then the checksum (0x80 - 0x28 = 0x58) and F7, with no data byte
         // between them.
         raw(&f, {0xF0, 0x41, 0x10, 0x46, 0x12, 0, 8, 0x20, 0, 0x58, 0xF7});
         faults->push_back({f.bytes.size(), RF_NO_END});
         raw(&f, {0xF0, 0x41, 0x10});                                 // the file ends
         return f; },
     {{KIND_PATCH, PLACE_TEMPORARY, 0, MODEL_117, false, "Survivor"}}},
    {"a MIDI file of format 0: F0 events among notes in running status, meta events",
     [](std::vector<Fault>*) {
         Smf m(0, 1);
         m.begin_track();
         raw(&m.f, {0x00, 0xFF, 0x03, 0x04, 'J', 'V', '-', '8'});      // track name
         raw(&m.f, {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x40});       // a note, one more in running status
         m.data_set(0x10, {0, 8, 0x20, 0}, payload(34, 1, "In a Song"), 0);
         // The delta 0x81 0x00 is 1 * 128 + 0 = 128 ticks. The event has no status byte of its
         // own, so the 0x90 from before the SysEx must still be in force; were it dropped, 0x3C
         // would be reported as a fault, and this case expects none.
         raw(&m.f, {0x81, 0x00, 0x3C, 0x00});                          // running status after the SysEx
         for (int t = 0; t < 4; ++t)
             m.data_set(0x10, {0, 8, (uint8_t)(0x28 + t), 0}, payload(116, 2 + t), 0);
         m.end_track();
         return m.f; },
     {{KIND_PATCH, PLACE_TEMPORARY, 0, MODEL_JV880, true, "In a Song"}}},
    {"a MIDI file of format 1: a SysEx split across F0 and F7 events, two tracks",
     [](std::vector<Fault>*) {
         Smf m(1, 2);
         m.begin_track();
         raw(&m.f, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});        // tempo
         m.end_track();
         m.begin_track();
         Bytes msg = harness::data_set(0x11, {0, 0, 0x10, 0}, payload(31, 1, "Split Perf"));
         // The block's offset is that of the F0 in the first packet, one past the delta byte,
         // although most of its data lies in the second packet.
         m.f.taken.push_back({m.f.bytes.size() + 1, 0, payload(31, 1, "Split Perf")});
         // The F0 is the event's own status and so is left out of the head. The head is the 9
         // bytes at 1 to 9, ending with the first data byte; the tail runs from byte 10 through
         // the closing F7.
         Bytes head(msg.begin() + 1, msg.begin() + 10), tail(msg.begin() + 10, msg.end());
         raw(&m.f, cat({{0x00, 0xF0}, vlq(head.size()), head}));
         // The reader must hold the half-read message while it steps over this note, or the tail
         // would have nothing to join.
         raw(&m.f, {0x05, 0x90, 0x40, 0x40});                          // a note between the packets
         // The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks, a two-byte number in front of the
         // continuing packet.
         raw(&m.f, cat({{0x83, 0x60, 0xF7}, vlq(tail.size()), tail}));
         for (int p = 0; p < 8; ++p)
             m.data_set(0x11, {0, 0, (uint8_t)(0x18 + p), 0}, payload(34, 5 + p), 0);
         // A whole data set in an escape (F7) event.
         Bytes esc = harness::data_set(0x11, {0, 0, 0, 0}, payload(33, 7));
         // Here the message carries its own F0 inside the event, so its offset is 3 further on:
         // the delta, the F7 and one length byte. One byte is enough for the length because the
         // message is shorter than 128 bytes.
         m.f.taken.push_back({m.f.bytes.size() + 3, 1, payload(33, 7)});
         raw(&m.f, cat({{0x00, 0xF7}, vlq(esc.size()), esc}));
         m.end_track();
         return m.f; },
     {{KIND_PERFORMANCE, PLACE_TEMPORARY, 0, MODEL_JV80, true, "Split Perf"},
      {KIND_SYSTEM, PLACE_SYSTEM, 0, MODEL_JV80, true, ""}}},
    {"a damaged MIDI file: a number too long, a track cut short; other tracks still read",
     [](std::vector<Fault>* faults) {
         Smf m(1, 3);
         m.begin_track();
         faults->push_back({m.f.bytes.size(), RF_MIDI});
         // The fault is placed at the first byte of the delta, where the event begins. The track's
         // length is still right, so the reader can go on to the next track.
         raw(&m.f, {0x81, 0x82, 0x83, 0x84, 0x05, 0x90, 0x40, 0x40});  // a delta of five bytes
         m.end_track();
         m.begin_track();
         m.data_set(0x10, {0x01, 0x00, 0x18, 0}, payload(35, 1), 0);
         faults->push_back({m.f.bytes.size(), RF_MIDI});
         // No channel message has come before this in the track, so there is no running status for
         // 0x05 to belong to.
         raw(&m.f, {0x00, 0x05, 0x40});                                 // a data byte, no status
         m.end_track();
         m.begin_track();
         // The second part of the performance begun in the track before, at the same 01 00
         // address. It is expected in sound 0, so sounds carry over from track to track.
         m.data_set(0x10, {0x01, 0x00, 0x19, 0}, payload(35, 2), 0);
         faults->push_back({m.f.bytes.size(), RF_MIDI});
         // The event claims 0x40 = 64 bytes, but just one follows. The track is closed without an
         // end event, so nothing else stands after it.
         raw(&m.f, {0x00, 0xF0, 0x40, 0x41});                           // runs past the track's end
         m.end_track(false);
         return m.f; },
     {{KIND_PERFORMANCE, PLACE_INTERNAL, 0, MODEL_JV880, false, ""}}},
};
// clang-format on

class Reader : public ::testing::TestWithParam<Case> {};

TEST_P(Reader, ReadsTheFileToItsExactContents)
{
    const Case& c = GetParam();
    std::vector<Fault> faults;
    // One call builds the bytes and the expected blocks and faults together, so the offsets cannot
    // drift from the bytes when a case is edited.
    File f = c.make(&faults);
    reader_result r;
    read_sound_bytes(f.bytes.data(), f.bytes.size(), &r);

    // The count is asserted, not merely expected, because the loop indexes the reader's blocks by
    // the expected ones.
    ASSERT_EQ(r.blocks.size(), f.taken.size()) << c.what;
    for (size_t i = 0; i < f.taken.size(); ++i) {
        const found_block& b = r.blocks[i];
        SCOPED_TRACE(std::string(c.what) + ", block " + std::to_string(i));
        EXPECT_EQ(b.offset, f.taken[i].offset);
        EXPECT_EQ(b.sound, f.taken[i].sound);
        ASSERT_EQ((size_t)b.size, f.taken[i].data.size());
        // A block holds no bytes itself: b.data is an index into r.data, which the blocks share.
        EXPECT_EQ(Bytes(r.data.begin() + (long)b.data, r.data.begin() + (long)(b.data + b.size)),
                  f.taken[i].data);
    }
    ASSERT_EQ(r.sounds.size(), c.sounds.size()) << c.what;
    for (size_t i = 0; i < c.sounds.size(); ++i) {
        const found_sound& s = r.sounds[i];
        const Case::Sound& e = c.sounds[i];
        SCOPED_TRACE(std::string(c.what) + ", sound " + std::to_string(i));
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.area, e.area);
        EXPECT_EQ(s.slot, e.slot);
        EXPECT_EQ(s.model, e.model);
        EXPECT_EQ(s.complete(), e.complete);
        // Trailing blanks are expected to be gone: "Card One" padded to 12 bytes in the file must
        // come back as "Card One".
        EXPECT_STREQ(s.name, e.name);
    }
    ASSERT_EQ(r.faults.size(), faults.size()) << c.what;
    // n_faults counts apart from the list, which is held to READ_FAULTS_KEPT. A case with more
    // faults than that would fail here, so keep the table's cases below it.
    EXPECT_EQ(r.n_faults, (int)faults.size());
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(r.faults[i].offset, faults[i].offset) << c.what << ", fault " << i;
        EXPECT_EQ(r.faults[i].what, faults[i].what) << c.what << ", fault " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Reader, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             // GoogleTest wants letters, digits and underscores in a test's name,
                             // and no name twice. Two cases whose descriptions differ just in
                             // punctuation would collide.
                             std::string n;
                             for (const char* p = i.param.what; *p; p++)
                                 n += std::isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

// A MIDI file's messages are told by their place in the file, not in the stream.
TEST(ReaderMidi, TellsTheFormatAndTheTracks)
{
    // Row 15, counted from 0, is the format 1 file with two tracks; a row put in before it moves
    // the index. Its make ignores the fault list, so null will do, which is not so for the rows
    // that record faults.
    File f = Cases[15].make(nullptr);
    reader_result r;
    read_sound_bytes(f.bytes.data(), f.bytes.size(), &r);
    EXPECT_TRUE(r.midi_file);
    EXPECT_EQ(r.midi_format, 1);
    EXPECT_EQ(r.midi_tracks, 2);
}

// The model's words, as the user reads them.
TEST(ReaderModel, SaysWhatTheSizesTellAndNoMore)
{
    struct Row {
        int kind, model;
        const char* text;
    };
    const Row rows[] = {
        {KIND_PATCH, MODEL_JV80, "115-byte tones: a JV-80"},
        {KIND_PATCH, MODEL_JV880, "116-byte tones: a JV-880"},
        {KIND_PATCH, MODEL_117, "117-byte tones: a JV-90 or JV-1000, or written for any model"},
        {KIND_PATCH, MODEL_ANY, "no tone: model unknown"},
        {KIND_PERFORMANCE, MODEL_JV80, "34-byte parts: a JV-80"},
        {KIND_PERFORMANCE, MODEL_JV880, "35-byte parts: a JV-880"},
        {KIND_RHYTHM, MODEL_JV80, "51-byte notes: a JV-80"},
        {KIND_RHYTHM, MODEL_JV880, "52-byte notes: a JV-880"},
        {KIND_SYSTEM, MODEL_JV880, "144 bytes: a JV-880"},
    };
    for (const Row& row : rows) {
        // All other fields stay zero, so the text has to come from the kind and the model.
        found_sound s{};
        s.kind = (short)row.kind;
        s.model = (short)row.model;
        char buf[96];
        sound_model_text(s, buf, sizeof buf);
        EXPECT_STREQ(buf, row.text);
    }
}

// Hostile input: bounded work for a large file of anything. The figure is
// printed; the limit only catches work that grows faster than the file.
TEST(ReaderLimits, AMegabyteIsReadQuickly)
{
    struct Kind {
        const char* what;
        Bytes bytes;
    };
    Bytes dump;
    {
        File f;
        for (int s = 0; s < 64; ++s)
            patch(&f, 0x10, 0x01, (uint8_t)(0x40 + s), 116, "Bank", s);
        while (dump.size() < (1u << 20))
            dump.insert(dump.end(), f.bytes.begin(), f.bytes.end());
        // The cut falls wherever 1 MB ends, so the last message may be left without its end.
        dump.resize(1u << 20);
    }
    Bytes starts(1u << 20, 0xF0);  // a message without end at every byte
    Bytes open_ended(1u << 20, 0x41);
    open_ended[0] = 0xF0;
    Bytes events;
    // Each round adds a delta, an F0, the length 1 and one byte: 4 bytes an event, so 262144
    // packets in a megabyte.
    while (events.size() < (1u << 20))
        events.insert(events.end(), {0x00, 0xF0, 0x01, 0x41});  // one-byte packets, never ended
    Bytes midi = cat({header(1, 1), chunk("MTrk", events)});
    Kind kinds[] = {{"patches", dump},
                    {"F0 bytes", starts},
                    {"one endless message", open_ended},
                    {"MIDI events", midi}};
    for (Kind& k : kinds) {
        reader_result r;
        auto t0 = std::chrono::steady_clock::now();
        read_sound_bytes(k.bytes.data(), k.bytes.size(), &r);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        std::printf("reading 1 MB of %s: %.1f ms, %zu blocks, %d faults\n", k.what, ms,
                    r.blocks.size(), r.n_faults);
        // The megabyte of F0 bytes could give a fault for nearly every byte; the kept list has to
        // stay bounded whatever the input.
        EXPECT_LE(r.faults.size(), (size_t)READ_FAULTS_KEPT);
        EXPECT_LT(ms, 1000.0) << k.what;
    }
}

// Hostile input: every file of the table, damaged at random, cut short and
// run together, is read without a fault of the reader's own (run it under
// ASan), and what it keeps stays inside what it holds.
TEST(ReaderLimits, DamagedFilesAreReadSafely)
{
    // A fixed seed, with plain remainders in place of library distributions, gives the same damage
    // on each run. One generator serves the whole table, so adding a row changes the damage done
    // to the rows after it.
    std::mt19937 rng(29);
    for (const Case& c : Cases) {
        std::vector<Fault> faults;
        const File f = c.make(&faults);
        for (int round = 0; round < 300; ++round) {
            // Damage starts from the whole file again each round; it adds up only over the 1 to 8
            // edits of one round.
            Bytes b = f.bytes;
            const int edits = 1 + (int)(rng() % 8);
            // A cut at 0 can leave nothing, and the remainder by b.size() below would then divide
            // by zero. The reader is still given the empty file.
            for (int e = 0; e < edits && !b.empty(); ++e) {
                const size_t at = rng() % b.size();
                switch (rng() % 4) {
                case 0:
                    b[at] = (uint8_t)rng();
                    break;
                case 1:
                    b.resize(at);
                    break;
                case 2:
                    // Puts in a byte from 0xF0 to 0xFF, so message starts and ends turn up in the
                    // middle of data.
                    b.insert(b.begin() + (long)at, (uint8_t)(0xF0 + rng() % 16));
                    break;
                default:
                    b.erase(b.begin() + (long)at);
                    break;
                }
            }
            reader_result r;
            read_sound_bytes(b.data(), b.size(), &r);
            for (const found_block& k : r.blocks) {
                ASSERT_LE(k.data + (size_t)k.size, r.data.size()) << c.what;
                ASSERT_LT(k.offset, b.size()) << c.what;
                // The cast also catches a negative sound number, which becomes a huge value and
                // fails the comparison.
                ASSERT_LT((size_t)k.sound, r.sounds.size()) << c.what;
            }
            for (const read_fault& x : r.faults)
                ASSERT_LE(x.offset, b.size()) << c.what;
            ASSERT_LE(r.faults.size(), (size_t)READ_FAULTS_KEPT);
        }
    }
}

// The figure of info itself: a 1 MB bank dump read from its file and told as text.
TEST(ReaderLimits, InfoOfAMegabyteFile)
{
    File f;
    for (int s = 0; s < 64; ++s)
        patch(&f, 0x10, 0x01, (uint8_t)(0x40 + s), 116, "Bank", s);
    Bytes bytes;
    while (bytes.size() + f.bytes.size() <= (1u << 20))
        bytes.insert(bytes.end(), f.bytes.begin(), f.bytes.end());
    // Whole copies of the bank come first, so no message is cut. The rest is filled with 0xF8, a
    // MIDI clock byte, which must pass without a fault.
    bytes.resize(1u << 20, 0xF8);
    const std::string path = harness::temp_dir() + "/big.syx";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read back.
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (long)bytes.size());

    static reader_result r;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(read_sound_file(path.c_str(), &r), 0);
    const std::string text = cli_info_text(path, r);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("info of a 1 MB file: %.1f ms, %zu sounds, %zu characters\n", ms, r.sounds.size(),
                text.size());
    // Each copy of the bank has 64 patches, so the total is a multiple of 64 if no patch is lost
    // or split.
    EXPECT_EQ(r.sounds.size() % 64, 0u);
    EXPECT_EQ(r.n_faults, 0);
    EXPECT_LT(ms, 1000.0);
}

}  // namespace
