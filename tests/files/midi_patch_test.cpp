// midi_patch_test.cpp — "Read Patch from disk" given a MIDI file: a file whose
// SysEx is exactly one patch is read and sent as a .SYX file is; any other is
// refused with the patch-file reader's error, the image untouched.
#include "files/files_fixture.h"

using namespace fx;

namespace {

// A format-0 MIDI file: a tempo event, then the messages of `sysex` in F0
// events, each message's data after its address in an F7 event of its own,
// with a note in running status between the two.
Bytes midi_file(const Bytes& sysex)
{
    Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x40};
    size_t pos = 0;
    while (pos < sysex.size()) {
        size_t end = pos;
        while (sysex[end] != 0xF7)
            ++end;
        track.insert(track.end(), {0x00, 0xF0, 0x08});
        track.insert(track.end(), sysex.begin() + (long)pos + 1, sysex.begin() + (long)pos + 9);
        track.insert(track.end(), {0x10, 0x3C, 0x00});
        const size_t rest = end + 1 - (pos + 9);
        track.insert(track.end(), {0x00, 0xF7});
        if (rest > 127)
            track.push_back((uint8_t)(0x80 | (rest >> 7)));
        track.push_back((uint8_t)(rest & 0x7F));
        track.insert(track.end(), sysex.begin() + (long)pos + 9, sysex.begin() + (long)end + 1);
        pos = end + 1;
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes f = {'M',
               'T',
               'h',
               'd',
               0,
               0,
               0,
               6,
               0,
               0,
               0,
               1,
               0x01,
               0xE0,
               'M',
               'T',
               'r',
               'k',
               0,
               0,
               (uint8_t)(track.size() >> 8),
               (uint8_t)track.size()};
    f.insert(f.end(), track.begin(), track.end());
    return f;
}

class MidiPatchTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        dir_ = harness::temp_dir();
    }
    void read(const std::string& path, const std::string& box)
    {
        harness::answer({1, path, nullptr});
        command(IDM_READ);
        ASSERT_TRUE(wait_box(box)) << ::testing::PrintToString(box_texts());
    }
    std::string dir_;
};

}  // namespace

TEST_F(MidiPatchTest, OnePatchIsReadAndSent)
{
    const Bytes syx = fixture("pattern_553.syx");
    const std::string path = dir_ + "/song.mid";
    write_bytes(path, midi_file(syx));
    scramble_image();
    cDeviceID = 0x10;

    read(path, "Patch file read and copied into JV");

    EXPECT_EQ(image_snapshot(), expected_image(syx, 116));
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 5u);
    for (int b = 0; b < 5; ++b) {
        Bytes data = file_block(syx, b, 116);
        if (b > 0)
            data.push_back(0);  // the 117th byte a 116-byte tone lacks
        EXPECT_EQ(sent[b], data_set(0x10, block_addr(b), data)) << b;
    }
}

TEST_F(MidiPatchTest, AnythingButExactlyOnePatchIsRefused)
{
    struct Row {
        const char* what;
        Bytes file;
    };
    const Bytes one = fixture("default_557.syx");
    Bytes two = one;
    two.insert(two.end(), one.begin(), one.end());
    Bytes bad = one;
    bad[44 + 128] ^= 0x01;  // tone 1's checksum
    Bytes cut = midi_file(one);
    cut.resize(cut.size() - 20);  // the track ends inside tone 4's data
    const Row rows[] = {
        {"two patches", midi_file(two)},
        {"a wrong checksum", midi_file(bad)},
        {"a track cut short", cut},
        {"no SysEx at all", midi_file(Bytes())},
    };
    for (const Row& row : rows) {
        const std::string path = dir_ + "/refused.mid";
        write_bytes(path, row.file);
        scramble_image();
        const Bytes before = image_snapshot();
        harness::sent_long();  // taken: what went before
        harness::take_prompts();
        read(path, "Error (-1) reading " + path);
        EXPECT_EQ(image_snapshot(), before) << row.what;
        EXPECT_TRUE(harness::sent_long().empty()) << row.what;
    }
}
