// buttons_test.cpp — the mixer's check boxes, radio pairs and combo boxes: the
// byte each one writes and sends, and how each shows its byte when the mixer opens.
#include "mixer_fixture.h"

using namespace mx;

namespace {

// A row describes one control, not one byte: both buttons of a radio pair have the same block and
// offset and differ in value. The tests tell the two kinds apart by the sign of value.
struct Button {
    int id;
    int block;  // 0 common, 8..11 tones 1..4
    int offset;
    int value;  // radio button's value; -1 for a check box
};

// Transcribed from the mixer's layout.
std::vector<Button> all_buttons()
{
    std::vector<Button> v;
    // Adds four rows with consecutive ids and blocks. tones(655, 3, -1) gives 655 in block 8, 656
    // in block 9, and so on up to 658 in block 11, each at offset 3.
    auto tones = [&](int first, int offset, int value) {
        for (int t = 0; t < 4; t++)
            v.push_back({first + t, 8 + t, offset, value});
    };
    tones(655, 3, -1);              // Tone Active
    tones(659, 8, -1);              // MIDI Volume
    tones(663, 9, -1);              // Hold Pedal
    tones(667, 116, -1);            // Re-Damper
    tones(671, 4, -1);              // FXM Active
    tones(675, 115, 0);             // MAIN
    tones(679, 115, 1);             // SUB
    v.push_back({711, 0, 30, -1});  // Portamento Active
    v.push_back({718, 0, 29, -1});  // Legato Active
    v.push_back({719, 0, 12, -1});  // Velocity Range Active
    // Each row is id, offset, value, and the block is always the common one. Buttons 708 and 709
    // share byte 22: the first writes 0, the second 1.
    const int pairs[][3] = {{708, 22, 0}, {709, 22, 1}, {712, 31, 0}, {713, 31, 1},
                            {714, 32, 0}, {715, 32, 1}, {716, 28, 0}, {717, 28, 1}};
    for (const auto& p : pairs)
        v.push_back({p[0], 0, p[1], p[2]});
    return v;
}

// The other button of a radio pair.
int partner(int id)
{
    // The MAIN and SUB buttons of one tone lie four ids apart, so 675 pairs with 679. The id must
    // be a radio button's; a check box has no partner.
    if (id >= 675 && id <= 678)
        return id + 4;
    if (id >= 679 && id <= 682)
        return id - 4;
    // The common pairs are neighbours whose first id is an even distance from 708: 712 is 4 away
    // and gives 713, while 715 is 7 away and gives 714.
    return (id - 708) % 2 == 0 ? id + 1 : id - 1;
}

class MixerButtons : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        // Has to follow the base SetUp, which sets JV880, a model that hides the Re-Damper boxes.
        JVType = JV1000;  // every control shown
    }
};

TEST_F(MixerButtons, EveryCheckBoxTogglesAndSendsItsByte)
{
    in_mixer([](HWND dlg) {
        for (const Button& b : all_buttons()) {
            if (b.value >= 0)
                continue;
            SCOPED_TRACE("check box " + std::to_string(b.id));
            unsigned char* p = block_mem(b.block) + b.offset;
            // The byte is changed while the mixer is open, so a click has to work from the byte
            // and not from the mark on screen. The last step shows the difference: the click
            // before it left the box off, yet starting from 2 the result must be 0, not 1.
            const struct {
                int before, after;
            } steps[] = {{0, 1}, {1, 0}, {2, 0}};  // anything but 0 counts as on
            for (const auto& s : steps) {
                *p = (unsigned char)s.before;
                // Drops whatever was sent earlier, so that the list compared below belongs to this
                // click.
                harness::sent_all();
                click(dlg, b.id);
                std::vector<Bytes> got = harness::collect(1);
                EXPECT_EQ(*p, s.after) << "from " << s.before;
                EXPECT_EQ(hexs(got), hexs({data_set(b.block, b.offset, {(uint8_t)s.after})}))
                    << "from " << s.before;
            }
        }
    });
}

TEST_F(MixerButtons, EveryRadioButtonWritesItsValueEachTimeItIsClicked)
{
    in_mixer([](HWND dlg) {
        for (const Button& b : all_buttons()) {
            if (b.value < 0)
                continue;
            SCOPED_TRACE("radio " + std::to_string(b.id));
            // The starting value 5 belongs to neither button, so the first click must really write
            // the byte, even if the button already looks chosen.
            unsigned char* p = block_mem(b.block) + b.offset;
            *p = 5;
            Bytes m = data_set(b.block, b.offset, {(uint8_t)b.value});
            // The second round clicks a button that is already on. It must not toggle: the byte
            // stays the same and the same message goes out again.
            for (int round = 0; round < 2; round++) {
                harness::sent_all();
                click(dlg, b.id);
                std::vector<Bytes> got = harness::collect(1);
                EXPECT_EQ(*p, b.value);
                EXPECT_EQ(hexs(got), hexs({m})) << "click " << round + 1;
                EXPECT_TRUE(checked(dlg, b.id));
                EXPECT_FALSE(checked(dlg, partner(b.id))) << "the pair is one group";
            }
        }
    });
}

TEST_F(MixerButtons, PairsShowTheirSecondButtonForAnyNonZeroByte)
{
    // Odd bytes in every pair and box: 3 in tone 1 and the common block, 0 elsewhere.
    for (const Button& b : all_buttons())
        block_mem(b.block)[b.offset] = 0;
    // Runs after the clearing loop, or its threes would be lost. Both buttons of a pair set the
    // same byte, which does no harm. The bytes must be in place before the mixer opens, because
    // the test looks at what opening shows.
    for (const Button& b : all_buttons())
        if (b.block == 8 || b.block == 0)
            block_mem(b.block)[b.offset] = 3;
    in_mixer([](HWND dlg) {
        for (const Button& b : all_buttons()) {
            SCOPED_TRACE(b.id);
            bool nonzero = block_mem(b.block)[b.offset] != 0;
            // A check box is on for any byte but 0. In a pair the button with value 0 is on just
            // for 0, so a 3 in tone 1 lights 679 and leaves 675 dark.
            if (b.value < 0)
                EXPECT_EQ(checked(dlg, b.id), nonzero);
            else
                EXPECT_EQ(checked(dlg, b.id), b.value == 0 ? !nonzero : nonzero);
        }
        EXPECT_TRUE(harness::sent_long().empty()) << "opening sends nothing";
    });
}

TEST_F(MixerButtons, TypeListsHoldTheNamesInValueOrder)
{
    // Neither value is 0, so a list that merely stands on its first entry fails the selection
    // check.
    Voice_common_buffer[13] = 6;
    Voice_common_buffer[17] = 1;
    in_mixer([](HWND dlg) {
        const struct {
            int id;
            std::vector<std::string> names;
            int selected;
        } lists[] = {
            {710, {"ROOM1", "ROOM2", "STAGE1", "STAGE2", "HALL1", "HALL2", "DELAY", "PAN-DLY"}, 6},
            {707, {"CHORUS1", "CHORUS2", "CHORUS3"}, 1},
        };
        for (const auto& l : lists) {
            SCOPED_TRACE(l.id);
            // Stops before names are asked for at indexes the list does not have. The assertion
            // leaves just the body, so the fixture still closes the mixer.
            ASSERT_EQ(SendDlgItemMessage(dlg, l.id, CB_GETCOUNT, 0, 0), (LRESULT)l.names.size());
            for (size_t i = 0; i < l.names.size(); i++) {
                // CB_GETLBTEXT is given no buffer size, so the buffer must be longer than the
                // longest name. Zeroing it makes a failed fetch compare as an empty string.
                char buf[32] = {0};
                SendDlgItemMessage(dlg, l.id, CB_GETLBTEXT, i, (LPARAM)buf);
                EXPECT_EQ(std::string(buf), l.names[i]);
            }
            EXPECT_EQ(SendDlgItemMessage(dlg, l.id, CB_GETCURSEL, 0, 0), l.selected);
        }
    });
}

TEST_F(MixerButtons, ChoosingATypeSendsItsIndex)
{
    Voice_common_buffer[13] = 0;
    Voice_common_buffer[17] = 0;
    in_mixer([](HWND dlg) {
        harness::sent_all();
        choose(dlg, 710, 5);  // "HALL2"
        // Collected before the second choice is made, so that each comparison sees the message of
        // one list.
        EXPECT_EQ(hexs(harness::collect(1)), hexs({data_set(0, 13, {5})}));
        EXPECT_EQ(Voice_common_buffer[13], 5);
        choose(dlg, 707, 2);  // "CHORUS3"
        EXPECT_EQ(hexs(harness::collect(1)), hexs({data_set(0, 17, {2})}));
        EXPECT_EQ(Voice_common_buffer[17], 2);
    });
}

TEST_F(MixerButtons, TypingIntoATypeFieldChangesNothing)
{
    Voice_common_buffer[13] = 0;
    in_mixer([](HWND dlg) {
        harness::sent_all();
        // "HALL2" is the exact name of an entry and "X" matches none; neither may select anything
        // or send a message.
        UiType(dlg, 710, "HALL2");
        UiType(dlg, 707, "X");
        EXPECT_TRUE(harness::collect(0).empty());
        EXPECT_EQ(Voice_common_buffer[13], 0);
    });
}

}  // namespace
