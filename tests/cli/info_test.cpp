// info_test.cpp — kestro-cli info: one block of text a file, telling its
// sounds, their places, names and models, and every message not read by its
// offset; exit 1 only for a file that could not be read at all.
#include "cli_fixture.h"

using namespace clitest;

namespace {

Bytes block(size_t n, int seed, const std::string& name = "")
{
    Bytes d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = (uint8_t)((i * 3 + (size_t)seed) % 128);
    for (size_t i = 0; !name.empty() && i < 12; ++i)
        d[i] = i < name.size() ? (uint8_t)name[i] : ' ';
    return d;
}

void append(Bytes* out, const Bytes& m) { out->insert(out->end(), m.begin(), m.end()); }

const Bytes& fixture_bytes_default()
{
    static const Bytes b = read_file(fixture("default_557.syx"));
    return b;
}

// A dump from two units: a JV-80 system, internal patch I02 with one tone
// missing, a JV-880 card performance 3, and damage between them.
Bytes mixed_dump()
{
    Bytes f;
    append(&f, data_set(0x10, {0, 0, 0, 0}, block(33, 1)));                        // 0, 44 bytes
    append(&f, data_set(0x10, {0x01, 0x41, 0x20, 0}, block(34, 2, "Brass I02")));  // 44
    for (int t = 0; t < 3; ++t)
        append(&f, data_set(0x10, {0x01, 0x41, (uint8_t)(0x28 + t), 0}, block(115, t)));
    Bytes bad = data_set(0x10, {0x01, 0x41, 0x2B, 0}, block(115, 3));  // at 89 + 3 * 126 = 467
    bad[20] ^= 0x01;
    append(&f, bad);
    append(&f, {0xC0, 0x01});  // a program change between the data sets: stepped over
    append(&f, data_set(0x11, {0x02, 0x02, 0x10, 0}, block(31, 5, "Card Three")));  // 595
    for (int p = 0; p < 8; ++p)
        append(&f, data_set(0x11, {0x02, 0x02, (uint8_t)(0x18 + p), 0}, block(35, p)));
    append(&f, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7});  // 637 + 8 * 46 = 1005
    return f;
}

// A format-1 MIDI file whose second track holds a JV-880 patch, its common
// block split across an F0 and an F7 event with a note between them.
Bytes midi_patch()
{
    Bytes track;
    Bytes common = data_set(0x10, {0, 8, 0x20, 0}, block(34, 7, "From a Song"));
    append(&track, {0x00, 0xF0, 0x08});
    track.insert(track.end(), common.begin() + 1, common.begin() + 9);
    append(&track, {0x10, 0x90, 0x3C, 0x40, 0x00, 0xF7, (uint8_t)(common.size() - 9)});
    track.insert(track.end(), common.begin() + 9, common.end());
    for (int t = 0; t < 4; ++t) {
        Bytes m = data_set(0x10, {0, 8, (uint8_t)(0x28 + t), 0}, block(116, t));
        append(&track, {0x00, 0xF0, (uint8_t)(m.size() - 1)});
        track.insert(track.end(), m.begin() + 1, m.end());
    }
    append(&track, {0x00, 0xFF, 0x2F, 0x00});
    Bytes f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    append(&f, {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00});
    append(&f, {'M', 'T', 'r', 'k', 0, 0, (uint8_t)(track.size() >> 8), (uint8_t)track.size()});
    append(&f, track);
    return f;
}

TEST(CliInfo, TellsWhatEachFileHolds)
{
    const std::string dir = harness::temp_dir();
    write_file(dir + "/mixed.syx", mixed_dump());
    write_file(dir + "/song.mid", midi_patch());
    write_file(dir + "/empty.syx", Bytes());
    jackenv::run_result r = cli({"info", fixture("default_557.syx"), dir + "/mixed.syx",
                                 dir + "/song.mid", dir + "/empty.syx"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              fixture("default_557.syx") +
                  ": 557 bytes of SysEx, from unit 17\n"
                  "  1 patch\n"
                  "  patch temporary \"Analog Pad 1\", 117-byte tones: a JV-90 or JV-1000, or "
                  "written for any model\n"
                  "\n" +
                  dir +
                  "/mixed.syx: 1011 bytes of SysEx, from unit 17, unit 18\n"
                  "  1 patch, 1 performance, 1 system\n"
                  "  system, 33 bytes: a JV-80\n"
                  "  patch I02 \"Brass I02\", 115-byte tones: a JV-80 (incomplete: 4 of 5 blocks)\n"
                  "  performance card 3 \"Card Three\", 35-byte parts: a JV-880\n"
                  "  2 messages not read:\n"
                  "    at 467: bad checksum\n"
                  "    at 1005: another maker's message (43h)\n"
                  "\n" +
                  dir +
                  "/song.mid: Standard MIDI File (format 1, 2 tracks), 608 bytes, from unit 17\n"
                  "  1 patch\n"
                  "  patch temporary \"From a Song\", 116-byte tones: a JV-880\n"
                  "\n" +
                  dir +
                  "/empty.syx: 0 bytes of SysEx\n"
                  "  no data sets\n");
}

TEST(CliInfo, AFileThatCannotBeReadFailsTheRunButNotTheOthers)
{
    const std::string dir = harness::temp_dir();
    jackenv::run_result r = cli({"info", dir + "/missing.syx", dir, fixture("pattern_549.syx")});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(r.err, "kestro-cli: " + dir +
                         "/missing.syx: cannot be read (No such file or directory)\n"
                         "kestro-cli: " +
                         dir + ": cannot be read (not a regular file)\n");
    EXPECT_EQ(r.out, fixture("pattern_549.syx") +
                         ": 549 bytes of SysEx, from unit 17\n"
                         "  1 patch\n"
                         "  patch temporary \"Fixture 549\", 115-byte tones: a JV-80\n");
}

TEST(CliInfo, NeedsAFileName)
{
    jackenv::run_result r = cli({"info"});
    EXPECT_EQ(r.status, 2) << report(r);
    EXPECT_EQ(r.err, "kestro-cli: info needs one or more file names\n");
}

}  // namespace

// --ranges: each value outside what its parameter takes, by block and byte.
// The program's own files pass: its default patch holds 0 in the LFO pitch
// depths, below where their controls begin, and that is taken; a 0 in a TVF
// depth, which the default holds at 64, is not.
TEST(CliInfo, RangesListEveryValueOutsideItsParameterAndTheProgramsOwnFilesPass)
{
    const std::string dir = harness::temp_dir();
    Bytes common(fixture_bytes_default().begin() + 9, fixture_bytes_default().begin() + 43);
    Bytes tone(fixture_bytes_default().begin() + 54, fixture_bytes_default().begin() + 54 + 117);
    Bytes bad_common = common, t1 = tone, t2 = tone;
    bad_common[5] = 0x7E;  // a name character past '}'
    t1[0] = 3;             // wave group: internal, board, card only
    t1[43] = 0;            // LFO 1 TVF depth
    t2[38] = 0x10;         // LFO 1 delay: a half of five bits
    t2[49] = 0x08;         // LFO 2 delay 129, one past key-off
    t2[50] = 0x01;
    Bytes f = data_set(0x10, {0x00, 0x08, 0x20, 0x00}, bad_common);
    append(&f, data_set(0x10, {0x00, 0x08, 0x28, 0x00}, t1));
    append(&f, data_set(0x10, {0x00, 0x08, 0x29, 0x00}, t2));
    append(&f, data_set(0x10, {0x00, 0x08, 0x2A, 0x00}, tone));
    append(&f, data_set(0x10, {0x00, 0x08, 0x2B, 0x00}, tone));
    Bytes part = block(34, 0);
    for (size_t i = 0; i < part.size(); ++i)
        part[i] = i == 10 || i == 11 || i == 17 || i == 18 || i == 27 || i == 28 ? 64 : 0;
    part[22] = 16;  // receive channel 17
    append(&f, data_set(0x10, {0x00, 0x00, 0x18, 0x00}, part));
    write_file(dir + "/misfits.syx", f);

    const std::string got = dir + "/got.syx";
    jackenv::run_result r = cli({"--virtual", "get", got});
    ASSERT_EQ(r.status, 0) << report(r);
    r = cli({"info", "--ranges", fixture("default_557.syx"), got, dir + "/misfits.syx"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out, fixture("default_557.syx") +
                         ": 557 bytes of SysEx, from unit 17\n"
                         "  1 patch\n"
                         "  patch temporary \"Analog Pad 1\", 117-byte tones: a JV-90 or JV-1000, "
                         "or written for any model\n"
                         "  every value within its range\n"
                         "\n" +
                         got +
                         ": 557 bytes of SysEx, from unit 17\n"
                         "  1 patch\n"
                         "  patch temporary \"Analog Pad 1\", 117-byte tones: a JV-90 or JV-1000, "
                         "or written for any model\n"
                         "  every value within its range\n"
                         "\n" +
                         dir +
                         "/misfits.syx: 602 bytes of SysEx, from unit 17\n"
                         "  1 patch, 1 performance\n"
                         "  patch temporary \"Analo~ Pad 1\", 117-byte tones: a JV-90 or JV-1000, "
                         "or written for any model\n"
                         "    common byte 5 holds 126: outside 32..125\n"
                         "    tone 1 byte 0 holds 3: outside 0..2\n"
                         "    tone 1 byte 43 holds 0: outside 1..127\n"
                         "    tone 2 bytes 38-39 hold 10h 00h: not two 4-bit halves\n"
                         "    tone 2 byte 49 holds 129: outside 0..128\n"
                         "  performance temporary (no name: no common block), 34-byte parts: a "
                         "JV-80 (incomplete: 1 of 9 blocks)\n"
                         "    part 1 byte 22 holds 16: outside 0..15\n");

    r = cli({"check", "--ranges", got});
    EXPECT_EQ(r.status, 2) << report(r);
    EXPECT_EQ(r.err, "kestro-cli: --ranges goes with info only\n");
}
