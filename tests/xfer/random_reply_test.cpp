// random_reply_test.cpp — mutated replies handed to got_sysex in every state:
// no write outside a block, and the image changes only for a valid reply.
#include <cstdio>
#include <memory>
#include <random>

#include "app/mmtimer.h"
#include "jv/jverror.h"
#include "xfer/program_fixture.h"

using namespace fx;

namespace {

// What the instrument's protocol says a reply for block `state` must look like.
bool acceptable(int state, const Bytes& m)
{
    const size_t n = m.size();
    if (n != 45 && n != 126 && n != 127 && n != 128)
        return false;
    if ((int)n - 11 > block_count(state))
        return false;
    if (m[0] != 0xF0 || m[1] != 0x41 || m[2] != 0x10 || m[3] != 0x46 || m[4] != 0x12)
        return false;
    if (m[n - 1] != 0xF7)
        return false;
    // Address and data are MIDI data bytes: none has its top bit set.
    for (size_t i = 5; i < n - 2; ++i)
        if (m[i] & 0x80)
            return false;
    return roland_sum(Bytes(m.begin() + 5, m.end() - 2)) == m[n - 2];
}

Bytes random_reply(std::mt19937& rng)
{
    static const int lengths[4] = {34, 115, 116, 117};
    const int len = lengths[rng() % 4];
    Bytes data(len);
    for (uint8_t& b : data)
        b = (uint8_t)(rng() % 128);
    Bytes m = data_set(0x10, block_addr((int)(rng() % 5)), data);

    const int mutations = (int)(rng() % 4);
    for (int i = 0; i < mutations; ++i) {
        switch (rng() % 6) {
        case 0:  // one byte anywhere
            if (!m.empty())
                m[rng() % m.size()] = (uint8_t)(rng() % 256);
            break;
        case 1:  // any length, short ones included
            m.resize(rng() % 200, (uint8_t)(rng() % 128));
            break;
        case 2: {  // an accepted length, with whatever follows
            static const int sizes[4] = {45, 126, 127, 128};
            m.resize(sizes[rng() % 4], (uint8_t)(rng() % 128));
            break;
        }
        case 3:  // mended checksum and end byte over whatever is there now
            if (m.size() >= 11) {
                m[m.size() - 2] = roland_sum(Bytes(m.begin() + 5, m.end() - 2));
                m[m.size() - 1] = 0xF7;
            }
            break;
        case 4:  // another device
            if (m.size() > 2)
                m[2] = (uint8_t)(rng() % 128);
            break;
        case 5:  // very long
            m.resize(300 + rng() % 8000, 0x00);
            break;
        }
    }
    return m;
}

}  // namespace

TEST_F(ProgramTest, RandomRepliesInEveryStateNeverWriteOutsideABlock)
{
    static const short states[] = {-3, -2, -1, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6};
    std::mt19937 rng(20240601);
    GuardedImage img;
    int valid = 0;

    for (int i = 0; i < 2500; ++i) {
        const short state = states[rng() % (sizeof states / sizeof states[0])];
        Bytes reply = random_reply(rng);
        const bool active = state >= 0 && state <= 4;
        const bool sound = active && acceptable(state, reply);
        // A data set of our instrument for another block's address is no reply
        // to this request, whatever its size and checksum: the fetch leaves it
        // and waits on.
        const bool stale =
            active && reply.size() >= 9 &&
            Bytes(reply.begin(), reply.begin() + 5) == Bytes{0xF0, 0x41, 0x10, 0x46, 0x12} &&
            Bytes(reply.begin() + 5, reply.begin() + 9) != block_addr(state);
        const bool ok = sound && !stale;
        valid += sound;
        SCOPED_TRACE(::testing::Message()
                     << "case " << i << ", state " << state << ", " << reply.size() << " bytes");

        // The reply in a buffer of exactly its size: a read past it is caught.
        std::unique_ptr<uint8_t[]> buf(new uint8_t[reply.size() + 1]);
        std::copy(reply.begin(), reply.end(), buf.get());
        MIDIHDR hdr = {};
        hdr.lpData = (LPSTR)buf.get();
        hdr.dwBufferLength = (DWORD)reply.size();
        hdr.dwBytesRecorded = (DWORD)reply.size();
        hdr.dwFlags = MHDR_DONE;
        midi_event ev = {};
        ev.device = 99;  // no such device: the buffer is not handed to a driver
        ev.data = (DWORD_PTR)&hdr;
        ev.is_long = 1;

        Bytes want = img.contents();
        if (ok) {
            const size_t at = GuardedImage::block_start(state);
            const size_t n = reply.size() - 11;
            std::copy(reply.begin() + 9, reply.begin() + 9 + n, want.begin() + at);
            std::fill(want.begin() + at + n, want.begin() + at + block_count(state), 0);
        }

        Voice_state = state;
        got_sysex(&ev);

        ASSERT_TRUE(img.guards_intact());
        ASSERT_EQ(img.contents(), want);
        const short next = stale ? state
                           : ok  ? (state == 4 ? S_INACTIVE : (short)(state + 1))
                                 : S_INACTIVE;
        ASSERT_EQ(Voice_state, next);

        std::vector<std::string> boxes = harness::take_box_texts();
        if (stale) {
            ASSERT_TRUE(boxes.empty());
        } else if (state >= 0 && state <= 4 && !ok) {
            ASSERT_EQ(boxes.size(), 1u);
            char head[64];
            snprintf(head, sizeof head, "Invalid SYSEX Patch data!  State %d, ", state);
            ASSERT_EQ(boxes[0].rfind(head, 0), 0u) << boxes[0];
        } else if (ok && state == 4) {
            ASSERT_EQ(boxes, std::vector<std::string>{"Patch received from JV"});
        } else if (ok) {
            ASSERT_TRUE(boxes.empty());
        } else if (state == S_INACTIVE) {
            ASSERT_EQ(boxes, std::vector<std::string>{"got_sysex(): Voice_state is S_INACTIVE"});
        } else {
            char text[64];
            snprintf(text, sizeof text, "got_sysex(): Voice_state (%d) - Out Of Range", state);
            ASSERT_EQ(boxes, std::vector<std::string>{text});
        }

        // Start every case without a reply timeout pending.
        if (SysexTimerID != 0) {
            timeoutCancel(SysexTimerID);
            SysexTimerID = 0;
        }
        CaptureTake();
    }
    EXPECT_GT(valid, 100) << "the mutations should leave enough valid replies";
}
