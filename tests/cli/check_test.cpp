// check_test.cpp — kestro-cli check: the patch name of a good file on standard
// output, the program's reading error for anything else, and nothing sent.
#include "cli_fixture.h"

using namespace clitest;

namespace {

struct CheckCase {
    const char* what;
    // A std::function rather than plain bytes, so that a null one can mean a missing file, which
    // differs from an empty file: code 1 against -1.
    std::function<Bytes()> make;  // the file's bytes; empty function: no file
    int status;
    const char* out;
    int error;  // the code in "Error (%d) reading %s"; 0 for none
};

// The name must have 12 characters, since pattern() reads that many. Tone lengths 117, 116 and 115
// give files of 45 + 4 * (length + 11) bytes: 557, 553 and 549.
Bytes good(size_t tone_len, const std::string& name = "Check Me 12 ")
{
    return syx(0x10, pattern(name, tone_len, 5));
}

// The same byte at index i of every message's header.
std::function<Bytes()> every_header(size_t i, uint8_t v)
{
    return [=] { return with_headers([=](int, Bytes& h) { h[i] = v; }); };
}

// The first two address bytes of every message: another patch area.
std::function<Bytes()> area(uint8_t hi, uint8_t mid)
{
    return [=] {
        return with_headers([=](int, Bytes& h) {
            h[5] = hi;
            h[6] = mid;
        });
    };
}

Bytes cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A format-1 MIDI file: a tempo track, then a track whose events carry these
// SysEx messages (each split after its ninth byte into an F0 and an F7 event,
// a note between them), and `more` after them.
Bytes midi_file(const Bytes& messages, const Bytes& more = {})
{
    Bytes track;
    size_t pos = 0;
    while (pos < messages.size()) {
        size_t end = pos;
        while (messages[end] != 0xF7)
            ++end;
        const Bytes head(messages.begin() + (long)pos + 1, messages.begin() + (long)pos + 9);
        const Bytes tail(messages.begin() + (long)pos + 9, messages.begin() + (long)end + 1);
        track.insert(track.end(), {0x00, 0xF0, (uint8_t)head.size()});
        track.insert(track.end(), head.begin(), head.end());
        track.insert(track.end(), {0x00, 0x90, 0x3C, 0x40});
        track.insert(track.end(), {0x00, 0xF7, (uint8_t)tail.size()});
        track.insert(track.end(), tail.begin(), tail.end());
        pos = end + 1;
    }
    track.insert(track.end(), more.begin(), more.end());
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    // "MThd", format 1, two tracks; "MTrk" of an end alone; "MTrk" and its length.
    Bytes f = harness::hex(
        "4D 54 68 64 00 00 00 06 00 01 00 02 01 E0 "
        "4D 54 72 6B 00 00 00 04 00 FF 2F 00 4D 54 72 6B 00 00");
    f.insert(f.end(), {(uint8_t)(track.size() >> 8), (uint8_t)track.size()});
    f.insert(f.end(), track.begin(), track.end());
    return f;
}

// clang-format off
const CheckCase Cases[] = {
    {"fixture of 557 bytes", [] { return read_file(fixture("default_557.syx")); }, 0, "Analog Pad 1\n", 0},
    {"fixture of 553 bytes", [] { return read_file(fixture("pattern_553.syx")); }, 0, "Fixture 553\n", 0},
    {"fixture of 549 bytes", [] { return read_file(fixture("pattern_549.syx")); }, 0, "Fixture 549\n", 0},
    {"another device ID is fine", [] { return syx(0x1F, pattern("Unit 32     ", 117, 9)); }, 0,
     "Unit 32\n", 0},
    {"a name that is all blanks", [] { return good(117, std::string(12, ' ')); }, 0, "\n", 0},
    {"control bytes in the name are not passed to the terminal",
     [] { return good(117, std::string("Esc\x1b[2J  ok ", 12)); }, 0, "Esc?[2J  ok\n", 0},
    {"one wrong checksum",
     [] {
         Bytes b = good(117);
         b[45 + 128 + 126] ^= 0x01;  // tone 2's checksum
         return b;
     },
     1, "", -1},
    {"one byte too many", [] { Bytes b = good(117); b.push_back(0xF7); return b; }, 1, "", -1},
    {"cut short", [] { Bytes b = good(116); b.pop_back(); return b; }, 1, "", -1},
    {"a missing end byte", [] { Bytes b = good(115); b[44] = 0x00; return b; }, 1, "", -1},
    {"an empty file", [] { return Bytes(); }, 1, "", -1},
    // Any patch area and any unit: files of this program, of the instrument, slot dumps.
    {"the temporary patch", area(0x00, 0x08), 0, "Header Case\n", 0},
    {"part 1 of a performance", area(0x00, 0x00), 0, "Header Case\n", 0},
    {"part 7 of a performance", area(0x00, 0x06), 0, "Header Case\n", 0},
    {"internal slot 1", area(0x01, 0x40), 0, "Header Case\n", 0},
    {"internal slot 64", area(0x01, 0x7F), 0, "Header Case\n", 0},
    {"card slot 1", area(0x02, 0x40), 0, "Header Case\n", 0},
    {"device ID 7Fh", every_header(2, 0x7F), 0, "Header Case\n", 0},
    // Not a patch of this instrument, though every checksum adds up.
    {"another maker", every_header(1, 0x43), 1, "", -1},
    {"another model", every_header(3, 0x45), 1, "", -1},
    {"a data request", every_header(4, 0x11), 1, "", -1},
    {"no status byte", every_header(0, 0x00), 1, "", -1},
    {"a device ID that is a status byte", every_header(2, 0x90), 1, "", -1},
    {"the rhythm setup's area", area(0x00, 0x07), 1, "", -1},
    {"an address no patch has", area(0x00, 0x10), 1, "", -1},
    {"no bank 3", area(0x03, 0x40), 1, "", -1},
    {"an internal performance", area(0x01, 0x00), 1, "", -1},
    {"tone 1 twice and no tone 4", [] { return with_headers([](int, Bytes&) {}, {0, 1, 1, 2, 3}); },
     1, "", -1},
    {"the tones in another order", [] { return with_headers([](int, Bytes&) {}, {0, 2, 1, 3, 4}); },
     1, "", -1},
    {"a tone at an offset inside its block",
     [] { return with_headers([](int n, Bytes& h) { h[8] = n == 4 ? 0x01 : 0x00; }); }, 1, "", -1},
    {"one message of another maker", [] { return with_headers([](int n, Bytes& h) { h[1] = n == 3 ? 0x43 : 0x41; }); },
     1, "", -1},
    {"no file at all", nullptr, 1, "", 1},
    // A MIDI file holding one patch is held to the same rules over its SysEx.
    {"a MIDI file of one patch", [] { return midi_file(good(116, "In a Song   ")); }, 0, "In a Song\n", 0},
    {"a MIDI file of one patch and a GS reset",
     [] { return midi_file(cat(good(117), harness::hex("F0 41 10 42 12 40 00 7F 00 00 41 F7"))); }, 1, "", -1},
    {"a MIDI file whose patch has a wrong checksum",
     [] { Bytes b = good(117); b[44 + 128] ^= 0x01; return midi_file(b); }, 1, "", -1},
    {"a damaged MIDI file around a good patch",
     [] { return midi_file(good(117), {0x81, 0x82, 0x83, 0x84, 0x05, 0x90, 0x40, 0x40}); }, 1, "", -1},
};
// clang-format on

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, PrintsTheNameOrTheReadingError)
{
    const CheckCase& c = GetParam();
    std::string path = harness::temp_dir() + "/patch.syx";
    if (c.make)
        write_file(path, c.make());
    // A missing file reads as no bytes, so the comparison at the end also holds for the case
    // without a file.
    Bytes before = read_file(path);
    jackenv::run_result r = cli({"check", path});
    EXPECT_EQ(r.status, c.status) << report(r);
    EXPECT_EQ(r.out, c.out);
    if (c.error)
        EXPECT_EQ(r.err, "Error (" + std::to_string(c.error) + ") reading " + path + "\n");
    else
        EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(path), before) << "check never changes the file";
}

INSTANTIATE_TEST_SUITE_P(Cli, Check, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<CheckCase>& i) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite. The cast matters because isalnum is
                             // undefined for negative char values.
                             std::string n;
                             for (const char* p = i.param.what; *p; p++)
                                 n += std::isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

}  // namespace
