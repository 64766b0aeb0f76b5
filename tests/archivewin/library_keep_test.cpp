// library_keep_test.cpp — what the Library's transfers and bank files read is
// kept in the archive, each patch once, with the slot it came from.
#include <ctime>

#include "archive/archive.h"
#include "bank/bank_fixture.h"
#include "jv/jvreader.h"
#include "platform/uitest.h"
#include "resources/menuids.h"

namespace {

// The local day as year, month and day, the form in which an entry's origin ends.
std::string today()
{
    char date[16];
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    strftime(date, sizeof date, "%Y-%m-%d", &tm);
    return date;
}

// Opens the archive anew on each call and closes it again, so the list is what the transfers have
// stored in it. An archive that does not open gives an empty list, which then fails the caller's
// count.
std::vector<archive_entry> entries()
{
    std::vector<archive_entry> all;
    std::string notice, err;
    archive_db* db = archive_open(archive_default_path(), &notice, &err);
    if (!db)
        return all;
    archive_list(db, archive_query{}, &all, &err);
    archive_close(db);
    return all;
}

class LibraryKeeps : public bx::BankTest {};

TEST_F(LibraryKeeps, GetBankKeepsEverySlotOnceWithItsPlace)
{
    attach_sim(JVSIM_JV880);
    command(IDM_LIBRARY);
    ASSERT_TRUE(harness::pump_until([] { return library_window() != 0; }));
    HWND dlg = library_window();
    for (int n = 0; n < 2; ++n) {  // twice: the same 64 entries
        ASSERT_TRUE(UiClick(dlg, IDC_LIB_GETBANK));
        // The status alone does not end the wait: the window must also have greyed its Cancel
        // button, so the second Get starts from an idle window.
        ASSERT_TRUE(harness::pump_until(
            [&] {
                return bank_status() != BANK_RUNNING &&
                       !IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CANCEL));
            },
            20000));
        harness::settle();
    }
    std::vector<archive_entry> e = entries();
    ASSERT_EQ(e.size(), 64u);  // no card answered
    // Entries are expected in slot order, counted from 0: index 4 is I05 and index 63 is I64.
    EXPECT_EQ(e[4].name, "Internal 05");
    EXPECT_EQ(e[4].origin, "unit 17 internal I05, " + today());
    EXPECT_EQ(e[4].model, MODEL_JV880);
    EXPECT_EQ(e[63].origin, "unit 17 internal I64, " + today());
}

}  // namespace
