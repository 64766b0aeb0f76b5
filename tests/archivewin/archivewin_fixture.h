// archivewin_fixture.h — the program with an archive of its own for each case,
// patches built byte by byte from the instrument's protocol, and what the
// Archive window shows.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "config/wavenames.h"
#include "editors/jvarchive.h"
#include "jv/jvreader.h"
#include "platform/commctrl.h"
#include "platform/uitest.h"
#include "resources/archiveids.h"
#include "resources/menuids.h"
#include "xfer/program_fixture.h"

namespace aw {

using fx::Bytes;

// A patch whose tones 1..4 take their waves from these groups (0 internal,
// 1 board, 2 card), every tone switched on.
struct Sound {
    std::string name;
    size_t tone_len;
    int seed;
    int groups[4];
};

inline std::vector<Bytes> patch_blocks(const Sound& s)
{
    archivetest::Patch p{s.name, s.tone_len, s.seed};
    std::vector<Bytes> out;
    for (int b = 0; b < 5; ++b) {
        Bytes d = archivetest::block_bytes(p, b);
        if (b > 0) {
            d[0] = (uint8_t)s.groups[b - 1];
            d[3] = 1;
        }
        out.push_back(d);
    }
    return out;
}

inline Bytes patch_syx(const Sound& s)
{
    Bytes out;
    std::vector<Bytes> blocks = patch_blocks(s);
    for (int b = 0; b < 5; ++b) {
        Bytes m = harness::data_set(0x10, {0x00, 0x08, (uint8_t)(b ? 0x27 + b : 0x20), 0},
                                    blocks[(size_t)b]);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

inline Bytes file_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void put_file(const std::string& path, const Bytes& b)
{
    std::ofstream f(path, std::ios::binary);
    f.write((const char*)b.data(), (std::streamsize)b.size());
}

inline const Sound Bass{"Fat Bass", 116, 1, {0, 0, 0, 0}};
inline const Sound Choir{"Choir Pad", 116, 2, {0, 1, 0, 0}};  // tone 2 on the expansion board
inline const Sound Piano{"Piano 1", 115, 3, {0, 0, 0, 0}};    // a JV-80's
inline const Sound Strings{"Strings", 116, 4, {2, 0, 0, 0}};  // tone 1 on the PCM card

class ArchiveWindowTest : public fx::ProgramTest {
protected:
    void SetUp() override
    {
        fx::ProgramTest::SetUp();
        // Each case's own archive, in a folder of its own.
        data_ = harness::temp_dir();
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        Archive_setting[0] = 0;
        saved_waves_[0] = WaveNames[1].name_cnt;
        saved_waves_[1] = WaveNames[2].name_cnt;
        WaveNames[1].name_cnt = WaveNames[2].name_cnt = 0;
    }
    void TearDown() override
    {
        if (archive_window())
            DestroyWindow(archive_window());
        WaveNames[1].name_cnt = saved_waves_[0];
        WaveNames[2].name_cnt = saved_waves_[1];
        Archive_setting[0] = 0;
        fx::ProgramTest::TearDown();
    }

    std::string db_path() const { return data_ + "/kestro/archive.sqlite"; }

    // Stores the bytes in the archive as an import from origin would.
    void store(const Bytes& bytes, const std::string& origin)
    {
        std::string notice, err;
        archive_db* db = archive_open(db_path(), &notice, &err);
        ASSERT_NE(db, nullptr) << err;
        reader_result r;
        read_sound_bytes(bytes.data(), bytes.size(), &r);
        archive_counts c;
        ASSERT_EQ(archive_store(db, r, origin, "import", &c, &err), 0) << err;
        archive_close(db);
    }

    void store_four()
    {
        store(patch_syx(Bass), "/sounds/bass.syx");
        store(patch_syx(Choir), "/sounds/choir.syx");
        store(patch_syx(Piano), "/sounds/jv80/piano.syx");
        store(patch_syx(Strings), "/sounds/strings.syx");
    }

    HWND open_window()
    {
        command(IDM_ARCHIVE);
        harness::pump_until([] { return archive_window() != 0 || !harness::prompts().empty(); });
        return archive_window();
    }

    static std::string cell(HWND dlg, int row, int col)
    {
        char buf[300] = "";
        UiListViewText(dlg, IDC_ARC_LIST, row, col, buf, sizeof buf);
        return buf;
    }
    static std::vector<std::string> names(HWND dlg)
    {
        std::vector<std::string> out;
        int n = (int)SendDlgItemMessage(dlg, IDC_ARC_LIST, LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < n; ++i)
            out.push_back(cell(dlg, i, 0));
        return out;
    }
    // Types into the search box from empty, as the user does after selecting all.
    static void search_for(HWND dlg, const char* text)
    {
        SendDlgItemMessage(dlg, IDC_ARC_SEARCH, EM_SETSEL, 0, -1);
        if (*text)
            UiType(dlg, IDC_ARC_SEARCH, text);
        else
            UiKeyEx(GetDlgItem(dlg, IDC_ARC_SEARCH), VK_BACK, 0, UIKEY_TAP);
        harness::settle();
    }
    static std::vector<harness::Prompt> boxes()
    {
        std::vector<harness::Prompt> out;
        for (const harness::Prompt& p : harness::take_prompts())
            if (p.kind == PROMPT_MESSAGEBOX)
                out.push_back(p);
        return out;
    }

    std::string data_;
    short saved_waves_[2] = {0, 0};
};

}  // namespace aw
