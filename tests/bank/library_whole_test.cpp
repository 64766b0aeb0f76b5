// library_whole_test.cpp — the Library window's whole instrument: "Back Up
// Everything..." writes every area of the instrument into one file, and that
// file read with "Read Bank File" is written back after the questions, the
// system settings only when the user says so and the mode never.
#include "bank/bank_fixture.h"
#include "jv/jvarea.h"
#include "platform/uitest.h"
#include "resources/menuids.h"

using namespace bx;

namespace {

// A data set of a dump: its address (highest first) and data.
struct Set {
    Bytes addr, data;
    bool operator==(const Set& o) const { return addr == o.addr && data == o.data; }
};

// Walks the messages back to back. A message is 5 header bytes, 4 address bytes, the data, a
// checksum and F7, so 11 bytes is the shortest, one with no data. Whole messages are expected: the
// data range ends one byte before F7 to drop the checksum.
std::vector<Set> sets_of(const Bytes& f)
{
    std::vector<Set> out;
    for (size_t pos = 0; pos + 11 <= f.size();) {
        size_t end = pos;
        while (end < f.size() && f[end] != 0xF7)
            ++end;
        out.push_back({Bytes(f.begin() + pos + 5, f.begin() + pos + 9),
                       Bytes(f.begin() + pos + 9, f.begin() + end - 1)});
        pos = end + 1;
    }
    return out;
}

// Address 00 00 00 00 also starts with 0 but is the system area, which is part of the memory and
// must stay in the comparison.
bool temporary(const Set& s) { return s.addr[0] == 0 && s.addr != Bytes{0, 0, 0, 0}; }

std::vector<Set> memory_of(const Bytes& dump)
{
    std::vector<Set> out;
    for (const Set& s : sets_of(dump))
        if (!temporary(s))
            out.push_back(s);
    return out;
}

// Counts message boxes without taking them, so a wait can poll it and box_texts() can still read
// them afterwards.
size_t boxes_shown()
{
    size_t n = 0;
    for (const harness::Prompt& p : harness::prompts())
        n += p.kind == PROMPT_MESSAGEBOX ? 1 : 0;
    return n;
}

// Also true before a job has begun, so the waits pair it with a count of boxes.
bool idle(HWND dlg)
{
    return bank_status() != BANK_RUNNING && area_status() != BANK_RUNNING &&
           !IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CANCEL));
}

}  // namespace

class LibraryWhole : public BankTest {
protected:
    Bytes dump_all()
    {
        // The simulator is shared with the link, so its lock is held for the whole dump.
        std::lock_guard<std::mutex> g(link_.mu);
        return jvsim_dump_all(link_.sim);
    }
    void blank()
    {
        std::lock_guard<std::mutex> g(link_.mu);
        jvsim_blank(link_.sim);
    }
    // Takes the file prompts along with the boxes, which lets the next round count from zero.
    static std::vector<std::string> box_texts()
    {
        std::vector<std::string> out;
        for (const harness::Prompt& p : harness::take_prompts())
            if (p.kind == PROMPT_MESSAGEBOX)
                out.push_back(p.text);
        return out;
    }
};

TEST_F(LibraryWhole, BackUpEverythingThenRestoreGivesTheSameMemoryAndAsksForTheSystem)
{
    attach_sim(JVSIM_JV880);
    // The card supplies half of the expected totals: 64 + 64 patches, 16 + 16 performances and the
    // second rhythm set.
    sim_card(true);
    command(IDM_LIBRARY);
    ASSERT_TRUE(harness::pump_until([] { return library_window() != 0; }));
    HWND dlg = library_window();
    const std::vector<Set> before = memory_of(dump_all());

    const std::string path = harness::temp_dir() + "/everything.syx";
    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_BACKUPALL));
    ASSERT_TRUE(harness::pump_until([&] { return idle(dlg) && boxes_shown() >= 1; }, 120000));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{path + "  written"}));
    // Compares order, addresses and data at once, so a temporary area in the file would fail here
    // too.
    EXPECT_EQ(sets_of(file_bytes(path)), before);

    // Restored into a blank instrument: once without the system settings, once with.
    struct Case {
        int system_answer;
        const char* last_box;
    };
    const Case cases[] = {
        {IDNO, "128 patches, 32 performances, 2 rhythm sets written to JV from "},
        {IDYES,
         "128 patches, 32 performances, 2 rhythm sets and the system settings written to JV from "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system_answer == IDYES ? "with the system" : "without");
        blank();
        // Taken after blanking, as the source of the mode byte and of the system area expected
        // after No.
        const std::vector<Set> blank_memory = memory_of(dump_all());
        harness::answer({1, path, nullptr});
        // Both answers are queued before the click, in the order the questions come: write at all,
        // then the system settings.
        harness::answer_boxes(IDOK);
        harness::answer_boxes(c.system_answer);
        ASSERT_TRUE(UiClick(dlg, IDC_LIB_READFILE));
        // Three boxes: the two questions and the closing report.
        ASSERT_TRUE(harness::pump_until([&] { return idle(dlg) && boxes_shown() >= 3; }, 300000));
        const std::vector<std::string> said = box_texts();
        ASSERT_EQ(said.size(), 3u);
        EXPECT_EQ(said[0],
                  path +
                      " holds the system area, 64 internal patches, 16 internal "
                      "performances, the internal rhythm set, 64 card patches, 16 card "
                      "performances, the card's rhythm set. Write it into the instrument?");
        EXPECT_EQ(said[1],
                  "Write the system settings too? The mode stays as it is; No writes all "
                  "but the system settings.");
        EXPECT_EQ(said[2], c.last_box + path);
        std::vector<Set> want = before;
        // The mode is never written; the system area only when chosen.
        want[0] = c.system_answer == IDYES ? before[0] : blank_memory[0];
        // Byte 0 of the system area is the mode. After Yes this swaps one byte of the backed-up
        // set; after No the set is already the blank one and nothing changes.
        want[0].data[0] = blank_memory[0].data[0];
        const std::vector<Set> after = memory_of(dump_all());
        // Stops here on a different count, since the loop indexes both lists by the same i.
        ASSERT_EQ(after.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(after[i], want[i]) << harness::hex(want[i].addr);
    }
}
