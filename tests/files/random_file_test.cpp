// random_file_test.cpp — mutated patch files fed to the reader: no write
// outside a block, and the image changes only when the file is a valid patch.
#include <random>

#include "files/files_fixture.h"
#include "jv/jvdiskio.h"

using namespace fx;

namespace {

// A valid file by the format's own rule: its size fixes the tone length;
// message n is a Roland data set for model 46h from any device, for block n of
// a patch area (00 08, 00 00..06, 01 or 02 with 40..7F); each message ends
// with F7h where its length says, each checksum adds up.
bool valid_file(const Bytes& f, int* tone_len)
{
    switch (f.size()) {
    case 557:
        *tone_len = 117;
        break;
    case 553:
        *tone_len = 116;
        break;
    case 549:
        *tone_len = 115;
        break;
    default:
        return false;
    }
    size_t pos = 0;
    for (int b = 0; b < 5; ++b) {
        size_t len = (b == 0 ? COMMON_SIZE : *tone_len) + 11;
        const uint8_t* m = f.data() + pos;
        const bool area = (m[5] == 0x00 && (m[6] == 0x08 || m[6] <= 0x06)) ||
                          ((m[5] == 0x01 || m[5] == 0x02) && m[6] >= 0x40 && m[6] <= 0x7F);
        if (m[0] != 0xF0 || m[1] != 0x41 || m[2] > 0x7F || m[3] != 0x46 || m[4] != 0x12 || !area ||
            m[7] != (b == 0 ? 0x20 : 0x27 + b) || m[8] != 0x00)
            return false;
        if (f[pos + len - 1] != 0xF7)
            return false;
        if (roland_sum(Bytes(f.begin() + pos + 5, f.begin() + pos + len - 2)) != f[pos + len - 2])
            return false;
        // Address and data are MIDI data bytes: none has its top bit set.
        for (size_t i = pos + 5; i < pos + len - 2; ++i)
            if (f[i] & 0x80)
                return false;
        pos += len;
    }
    return true;
}

Bytes random_file(std::mt19937& rng)
{
    static const int tone_lens[3] = {117, 116, 115};
    const int tone = tone_lens[rng() % 3];
    Bytes f;
    for (int b = 0; b < 5; ++b) {
        Bytes d(b == 0 ? COMMON_SIZE : tone);
        for (uint8_t& x : d)
            x = (uint8_t)(rng() % 128);
        Bytes m = data_set((uint8_t)(0x10 + rng() % 16), block_addr(b), d);
        f.insert(f.end(), m.begin(), m.end());
    }
    const int mutations = (int)(rng() % 4);
    for (int i = 0; i < mutations; ++i) {
        switch (rng() % 5) {
        case 0:
            if (!f.empty())
                f[rng() % f.size()] = (uint8_t)(rng() % 256);
            break;
        case 1:
            f.resize(rng() % 700, (uint8_t)(rng() % 256));
            break;
        case 2: {  // another accepted size, the rest shifted or padded
            static const size_t sizes[3] = {557, 553, 549};
            f.resize(sizes[rng() % 3], 0xF7);
            break;
        }
        case 3:  // a byte of F7h somewhere, as a message end in the wrong place would be
            if (!f.empty())
                f[rng() % f.size()] = 0xF7;
            break;
        case 4:  // a flipped data bit with the checksum made right again
            if (f.size() == 557 || f.size() == 553 || f.size() == 549) {
                int tl = 0;
                if (valid_file(f, &tl)) {
                    size_t at = 45 + 9 + rng() % (size_t)tl;
                    f[at] ^= 0x01;
                    size_t end = 45 + tl + 11;
                    f[end - 2] = roland_sum(Bytes(f.begin() + 45 + 5, f.begin() + end - 2));
                }
            }
            break;
        }
    }
    return f;
}

}  // namespace

TEST_F(ProgramTest, RandomFilesChangeTheImageOnlyWhenValid)
{
    std::mt19937 rng(557549553);
    const std::string path = harness::temp_dir() + "/random.syx";
    GuardedImage img;
    int valid = 0;

    for (int i = 0; i < 3000; ++i) {
        Bytes f = random_file(rng);
        write_bytes(path, f);
        int tone_len = 0;
        const bool ok = valid_file(f, &tone_len);
        valid += ok;
        SCOPED_TRACE(::testing::Message() << "case " << i << ", " << f.size() << " bytes");

        Bytes want = img.contents();
        if (ok) {
            // The spare bytes stay as they were.
            Bytes e = expected_image(f, tone_len);
            for (int t = 1; t <= 4; ++t) {
                size_t spare = GuardedImage::block_start(t) + TONE_SIZE;
                e[spare] = want[spare];
            }
            want = e;
        }
        const long blocks = GlobalBlockCount();
        ASSERT_EQ(read_patch_from_disk_SYX(path.c_str(), &Default_patch), ok ? 0 : -1);
        ASSERT_TRUE(img.guards_intact());
        ASSERT_EQ(img.contents(), want);
        ASSERT_EQ(GlobalBlockCount(), blocks) << "the file's memory is given back";
    }
    EXPECT_GT(valid, 300);
    EXPECT_TRUE(harness::prompts().empty());
}
