// window_keep_test.cpp — what the Performance, Rhythm Set and System windows
// get, put, read and write is kept in the archive, each sound once, with the
// unit's place or the file it came from.
#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "archive/archive.h"
#include "editors/jvperf.h"
#include "jv/jvreader.h"
#include "resources/perfids.h"
#include "rhythm/rhythm_fixture.h"

namespace {

std::string today()
{
    char date[16];
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    strftime(date, sizeof date, "%Y-%m-%d", &tm);
    return date;
}

std::vector<archive_entry> entries()
{
    std::vector<archive_entry> all;
    std::string notice, err;
    if (!std::filesystem::exists(archive_default_path()))
        return all;
    archive_db* db = archive_open(archive_default_path(), &notice, &err);
    if (!db)
        return all;
    archive_list(db, archive_query{}, &all, &err);
    archive_close(db);
    return all;
}

// "origin (how)" of the entry, in the order first seen.
std::vector<std::string> origins(int64_t id)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(archive_default_path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT origin || ' (' || how || ')' FROM origins WHERE sound = ?1 ORDER BY rowid", -1,
        &s, nullptr);
    sqlite3_bind_int64(s, 1, id);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back((const char*)sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

bool entries_are(size_t n)
{
    return harness::pump_until([n] { return entries().size() == n; }, 20000);
}

// One window's buttons and a bar whose change makes another sound of it.
struct window_row {
    const char* name;
    int kind;
    int get, put, read, write;  // read and write 0: the window has no files
    int bar;
};

class WindowsKeep : public rx::WindowTest {
protected:
    void TearDown() override
    {
        if (perf_window() != 0)
            DestroyWindow(perf_window());
        rx::WindowTest::TearDown();
    }

    HWND open_perf()
    {
        use_model(JVSIM_JV880);
        sim_write(harness::data_set(0x10, {0, 0, 0, 0}, {0}));  // performance mode
        command(IDM_PERFORMANCE);
        if (!harness::pump_until([] { return perf_window() != 0; }))
            return 0;
        HWND w = perf_window();
        harness::pump_until(
            [w] {
                return area_status() != BANK_RUNNING && IsWindowEnabled(GetDlgItem(w, IDC_PF_GET));
            },
            20000);
        harness::settle();
        return w;
    }

    // Get (the window's opening), Write, Read of a copy, an edit and Put:
    // the set got, then the edited set put, each with where it went or came from.
    void keeps(HWND d, const window_row& w)
    {
        SCOPED_TRACE(w.name);
        ASSERT_NE(d, 0u);
        const std::string unit = "unit 17 temporary, " + today();
        ASSERT_TRUE(entries_are(1));
        std::vector<archive_entry> e = entries();
        EXPECT_EQ(e[0].kind, w.kind);
        EXPECT_EQ(e[0].model, MODEL_JV880);
        std::vector<std::string> want = {unit + " (fetch)"};
        EXPECT_EQ(origins(e[0].id), want);

        if (w.write != 0) {
            const std::string file = harness::temp_dir() + "/" + w.name + ".SYX";
            const std::string copy = harness::temp_dir() + "/" + w.name + "-copy.SYX";
            harness::answer({1, file, nullptr});
            ASSERT_TRUE(UiClick(d, w.write));
            want.push_back(file + " (write)");
            ASSERT_TRUE(harness::pump_until([&] { return origins(e[0].id).size() == 2; }, 20000));
            EXPECT_EQ(origins(e[0].id), want);
            std::filesystem::copy_file(file, copy);
            harness::answer({1, copy, nullptr});
            ASSERT_TRUE(UiClick(d, w.read));
            want.push_back(copy + " (read)");
            ASSERT_TRUE(harness::pump_until([&] { return origins(e[0].id).size() == 3; }, 20000));
            EXPECT_EQ(origins(e[0].id), want);
            harness::pump_until([] { return area_status() != BANK_RUNNING; }, 20000);
            harness::settle();
        }

        ASSERT_TRUE(UiScroll(d, w.bar, SB_TOP, 0));
        harness::settle();
        ASSERT_TRUE(UiClick(d, w.put));
        ASSERT_TRUE(entries_are(2));
        e = entries();
        EXPECT_EQ(e[1].kind, w.kind);
        EXPECT_EQ(origins(e[1].id), std::vector<std::string>{unit + " (write)"});
        EXPECT_EQ(origins(e[0].id), want);
        harness::pump_until([] { return area_status() != BANK_RUNNING; }, 20000);
        harness::settle();

        // Got again: the edited set, already known, and nothing new.
        ASSERT_TRUE(UiClick(d, w.get));
        harness::pump_until([] { return area_status() != BANK_RUNNING; }, 20000);
        harness::settle();
        EXPECT_EQ(entries().size(), 2u);
    }
};

TEST_F(WindowsKeep, ThePerformanceWindowKeepsWhatItGetsPutsReadsAndWrites)
{
    keeps(open_perf(), {"perf", KIND_PERFORMANCE, IDC_PF_GET, IDC_PF_PUT, IDC_PF_READ, IDC_PF_WRITE,
                        IDC_PF_LEVEL});
}

TEST_F(WindowsKeep, TheRhythmSetWindowKeepsWhatItGetsPutsReadsAndWrites)
{
    keeps(open_rhythm(JVSIM_JV880), {"rhythm", KIND_RHYTHM, IDC_RHY_GET, IDC_RHY_PUT, IDC_RHY_READ,
                                     IDC_RHY_WRITE, IDC_RHY_LEVEL});
}

TEST_F(WindowsKeep, TheSystemWindowKeepsWhatItGetsAndPuts)
{
    keeps(open_system(JVSIM_JV880),
          {"system", KIND_SYSTEM, IDC_SYS_GET, IDC_SYS_PUT, 0, 0, IDC_SYS_TUNE});
}

}  // namespace
