// keys_test.cpp — the keyboard and the wheel on scroll bars and radio groups:
// each key sends the data sets the same mouse action sends, the mixer's repeat
// on release and its inverted faders included.
#include "classic_fixture.h"
#include "platform/capture.h"
#include "platform/mididrv.h"

using namespace classic;
using harness::data_set;

namespace {

// Presses Tab until the control has the focus (the user's way to reach it).
bool tab_to(HWND dlg, int id)
{
    for (int i = 0; i < 300 && focus_id() != id; i++)
        UiKeyEx(dlg, VK_TAB, 0, UIKEY_TAP);
    return focus_id() == id;
}

std::string text(HWND dlg, int id)
{
    char buf[64] = {0};
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

struct KeyStep {
    int vk;
    int value;  // what the parameter holds afterwards
};

// Chorus level (common offset 18, 0..127), from 50.
const KeyStep Bar_keys[] = {
    {VK_HOME, 0}, {VK_RIGHT, 1}, {VK_DOWN, 2}, {VK_NEXT, 12}, {VK_PRIOR, 2},
    {VK_LEFT, 1}, {VK_UP, 0},    {VK_UP, 0},   {VK_END, 127}, {VK_RIGHT, 127},
};

TEST_F(ClassicTest, EachKeyOnAMixerBarSendsItsStepThenTheReleaseRepeat)
{
    Voice_common_buffer[18] = 50;
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        ASSERT_TRUE(tab_to(mixer, 430));
        sent();
        for (const KeyStep& k : Bar_keys) {
            SCOPED_TRACE(k.vk);
            ASSERT_TRUE(key(mixer, k.vk));
            Bytes m = data_set(0, 18, {(uint8_t)k.value});
            EXPECT_EQ(harness::hex_lines(sent()), harness::hex_lines({m, m}));
            EXPECT_EQ(text(mixer, 530), std::to_string(k.value));
            EXPECT_EQ(UiScrollShown(mixer, 430), k.value);
            EXPECT_EQ(focus_id(), 430);
        }
        // A held key repeats its step; letting go ends the action once.
        ASSERT_TRUE(key(mixer, VK_HOME));
        sent();
        key(mixer, VK_RIGHT, 0, UIKEY_DOWN);
        key(mixer, VK_RIGHT, 0, UIKEY_REPEAT);
        key(mixer, VK_RIGHT, 0, UIKEY_REPEAT);
        key(mixer, VK_RIGHT, 0, UIKEY_UP);
        EXPECT_EQ(harness::hex_lines(sent()),
                  harness::hex_lines({data_set(0, 18, {1}), data_set(0, 18, {2}),
                                      data_set(0, 18, {3}), data_set(0, 18, {3})}));
    });
}

// Tone 1's level fader (tone offset 92), shown upside down: Up raises the value.
const KeyStep Fader_keys[] = {
    {VK_UP, 101},   {VK_DOWN, 100}, {VK_LEFT, 101}, {VK_PRIOR, 111}, {VK_NEXT, 101},
    {VK_HOME, 127}, {VK_UP, 127},   {VK_END, 0},    {VK_DOWN, 0},
};

TEST_F(ClassicTest, KeysOnAnInvertedFaderMoveItTheWayItIsShown)
{
    Default_patch.pbuf[1].memloc[92] = 100;
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        ASSERT_TRUE(tab_to(mixer, 401));
        sent();
        for (const KeyStep& k : Fader_keys) {
            SCOPED_TRACE(k.vk);
            ASSERT_TRUE(key(mixer, k.vk));
            Bytes m = data_set(8, 92, {(uint8_t)k.value});
            EXPECT_EQ(harness::hex_lines(sent()), harness::hex_lines({m, m}));
            EXPECT_EQ(text(mixer, 501), std::to_string(k.value));
            EXPECT_EQ(UiScrollShown(mixer, 401), 127 - k.value);
        }
    });
}

// Tone 1's TVA attack time (tone offset 105, 0..127): one data set a key, none on release.
const KeyStep Editor_keys[] = {
    {VK_RIGHT, 21}, {VK_LEFT, 20},  {VK_NEXT, 30}, {VK_PRIOR, 20},
    {VK_END, 127},  {VK_DOWN, 127}, {VK_HOME, 0},  {VK_UP, 0},
};

TEST_F(ClassicTest, KeysOnAnEditorBarSendOneDataSetEach)
{
    Default_patch.pbuf[1].memloc[105] = 20;
    with_dialog({"JVTVA", nullptr, ED_TVA}, [&](HWND tva) {
        ASSERT_TRUE(tab_to(tva, 116));
        sent();
        for (const KeyStep& k : Editor_keys) {
            SCOPED_TRACE(k.vk);
            ASSERT_TRUE(key(tva, k.vk));
            EXPECT_EQ(harness::hex_lines(sent()),
                      harness::hex_lines({data_set(8, 105, {(uint8_t)k.value})}));
            EXPECT_EQ(text(tva, 117), std::to_string(k.value));
        }
    });
}

TEST_F(ClassicTest, TheWheelStepsABarALineANotch)
{
    Voice_common_buffer[18] = 50;
    Default_patch.pbuf[1].memloc[92] = 100;
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        sent();
        struct Turn {
            int bar, delta;
            std::vector<Bytes> want;
        } turns[] = {
            {430, 120, {data_set(0, 18, {49}), data_set(0, 18, {49})}},
            {430, -240, {data_set(0, 18, {50}), data_set(0, 18, {51}), data_set(0, 18, {51})}},
            {430, 60, {}},  // half a notch: nothing yet
            {430, 60, {data_set(0, 18, {50}), data_set(0, 18, {50})}},
            // Away from the user on a fader: up, so the value rises.
            {401, 120, {data_set(8, 92, {101}), data_set(8, 92, {101})}},
        };
        for (const Turn& t : turns) {
            SCOPED_TRACE(std::to_string(t.bar) + " " + std::to_string(t.delta));
            ASSERT_TRUE(UiWheel(mixer, t.bar, t.delta));
            EXPECT_EQ(harness::hex_lines(sent()), harness::hex_lines(t.want));
        }
    });
}

TEST_F(ClassicTest, ArrowsOnButtonsMoveNothingAndSendNothing)
{
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        for (int id : {655, 721}) {  // a check box, a push button
            ASSERT_TRUE(tab_to(mixer, id));
            bool was = IsDlgButtonChecked(mixer, id);
            sent();
            for (int vk : {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP})
                key(mixer, vk);
            EXPECT_EQ(focus_id(), id);
            EXPECT_EQ((bool)IsDlgButtonChecked(mixer, id), was);
            EXPECT_TRUE(sent().empty());
        }
        EXPECT_TRUE(IsWindowVisible(mixer));
    });
}

// ------------------------------------------------------------ radio groups

struct ArrowStep {
    int vk;
    int id;  // the button that has the focus and is checked afterwards
};

// The unit grid 116 (unit 17) .. 131 (unit 32), one group in template order.
const ArrowStep Unit_steps[] = {
    {VK_RIGHT, 117}, {VK_RIGHT, 118}, {VK_DOWN, 119}, {VK_DOWN, 120},  {VK_LEFT, 119}, {VK_UP, 118},
    {VK_UP, 117},    {VK_UP, 116},    {VK_LEFT, 131}, {VK_RIGHT, 116}, {VK_LEFT, 131}, {VK_UP, 130},
};

TEST_F(ClassicTest, ArrowsWalkTheUnitGridCheckingEachUnitAndTheNextGetGoesThere)
{
    cDeviceID = 16;
    in_modal("SELUNIT", SELUNITDLGPROC, [&](HWND dlg) {
        ASSERT_EQ(focus_id(), 116);
        for (const ArrowStep& s : Unit_steps) {
            SCOPED_TRACE(s.id);
            ASSERT_TRUE(key(dlg, s.vk));
            EXPECT_EQ(focus_id(), s.id);
            for (int id = 116; id <= 131; id++)
                EXPECT_EQ(IsDlgButtonChecked(dlg, id) == BST_CHECKED, id == s.id) << id;
            EXPECT_EQ(cDeviceID, s.id - 100);
        }
        // Tab leaves the grid for OK; Shift+Tab comes back to the checked unit.
        key(dlg, VK_TAB);
        EXPECT_EQ(focus_id(), IDOK);
        key(dlg, VK_TAB, MOD_SHIFT);
        EXPECT_EQ(focus_id(), 130);
        key(dlg, VK_RETURN);
    });
    EXPECT_EQ(cDeviceID, 30);  // unit 31
    harness::sent_all();
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_GET));
    ASSERT_TRUE(harness::pump_until([] { return !CapturePeek().empty(); }, 2000));
    std::vector<Bytes> out = sent();
    ASSERT_FALSE(out.empty());
    ASSERT_GE(out[0].size(), 4u);
    EXPECT_EQ(out[0][0], 0xF0);
    EXPECT_EQ(out[0][1], 0x41);
    EXPECT_EQ(out[0][2], 30) << "the request goes to unit 31";
    EXPECT_EQ(out[0][3], 0x46);
}

TEST_F(ClassicTest, ArrowsInTheTvaModeGroupChooseAndSendTheMode)
{
    Default_patch.pbuf[1].memloc[97] = 0;
    with_dialog({"JVTVA", nullptr, ED_TVA}, [&](HWND tva) {
        ASSERT_EQ(focus_id(), 130) << "opens on the checked mode";
        sent();
        const ArrowStep steps[] = {{VK_DOWN, 131}, {VK_DOWN, 132}, {VK_DOWN, 130},
                                   {VK_UP, 132},   {VK_LEFT, 131}, {VK_RIGHT, 132}};
        for (const ArrowStep& s : steps) {
            SCOPED_TRACE(s.id);
            ASSERT_TRUE(key(tva, s.vk));
            EXPECT_EQ(focus_id(), s.id);
            for (int id = 130; id <= 132; id++)
                EXPECT_EQ(IsDlgButtonChecked(tva, id) == BST_CHECKED, id == s.id) << id;
            EXPECT_EQ(harness::hex_lines(sent()),
                      harness::hex_lines({data_set(8, 97, {(uint8_t)(s.id - 130)})}));
        }
        // Tab out of the group and back in lands on the checked button.
        key(tva, VK_TAB);
        EXPECT_EQ(focus_id(), 100);
        key(tva, VK_TAB, MOD_SHIFT);
        EXPECT_EQ(focus_id(), 132);
    });
}

}  // namespace
