// archive_bench.cpp — the archive: kestro-cli archive import of 10,000 files (single
// patches as .syx and .mid, and banks), the same again (all known), a search
// over 100,000 entries, and the Archive window's first screen over them.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "archive/archive.h"
#include "bench/bench.h"
#include "editors/jvarchive.h"
#include "jv/jvreader.h"
#include "platform/uitest.h"
#include "resources/archiveids.h"
#include "resources/menuids.h"
#include "support/jackenv.h"

namespace bench {

namespace {

using Bytes = std::vector<uint8_t>;

// Times the archive on made-up patches, in a temporary folder that is removed at the end.
// run_archive writes the collection, has kestro-cli import it twice into one database, then fills
// a second database in the process, searches it and opens the Archive window on it. The order
// matters: the second import counts on the first having stored everything, and the window needs
// the filled database closed but still on disk. A step that goes wrong calls fail and ends the
// run.
constexpr int kSingles = 8900, kMidis = 1000, kBanks = 100;  // 10,000 files
// The fill goes in chunks of 1,000, so this has to stay a multiple of 1,000 to be reached exactly.
constexpr int kSearchEntries = 100000;
// Shared by the search and the window; the "median of 9" in both reports is written by hand and
// must change with it.
constexpr int kSearchRuns = 9;

void data_set(Bytes* out, uint8_t a0, uint8_t a1, uint8_t a2, const Bytes& data)
{
    // The buffer may already hold earlier messages, so the checksum has to start from this
    // message's own offset.
    const size_t at = out->size();
    Bytes head = {0xF0, 0x41, 0x10, 0x46, 0x12, a0, a1, a2, 0x00};
    out->insert(out->end(), head.begin(), head.end());
    out->insert(out->end(), data.begin(), data.end());
    unsigned sum = 0;
    // Skips the five header bytes: the sum covers the four address bytes and the data.
    for (size_t i = at + 5; i < out->size(); i++)
        sum += (*out)[i];
    // A sum of 300 leaves 44, giving 84; the outer remainder turns 128 into 0 when the sum divides
    // evenly, keeping the byte below 0x80.
    out->push_back((uint8_t)((128 - sum % 128) % 128));
    out->push_back(0xF7);
}

// Patch n: its name and bytes its own.
void patch(Bytes* out, int n, uint8_t a0, uint8_t a1)
{
    char name[16];
    // P and eleven digits fill the 12 name bytes exactly. Patches whose numbers differ by 128 are
    // alike in all their other bytes, so only the name keeps them separate entries.
    std::snprintf(name, sizeof name, "P%011d", n);
    Bytes common(34);
    for (size_t i = 0; i < 34; i++)
        common[i] = i < 12 ? (uint8_t)name[i] : (uint8_t)((i * 3 + (size_t)n) % 128);
    data_set(out, a0, a1, 0x20, common);
    for (int t = 0; t < 4; t++) {
        Bytes tone(116);
        for (size_t i = 0; i < tone.size(); i++)
            tone[i] = (uint8_t)((i * 7 + (size_t)t * 31 + (size_t)n) % 128);
        data_set(out, a0, a1, (uint8_t)(0x28 + t), tone);
    }
}

// The messages as F0 events of a format-0 MIDI file.
Bytes midi_file(const Bytes& sysex)
{
    Bytes track;
    for (size_t i = 0; i < sysex.size();) {
        size_t end = i;
        // Relies on each message ending in F7, as data_set makes them; data bytes stay below 128,
        // so none is mistaken for the end.
        while (sysex[end] != 0xF7)
            end++;
        const size_t len = end - i;  // the bytes after F0, F7 included
        track.push_back(0x00);
        track.push_back(0xF0);
        // The length is a MIDI variable-length number, high seven bits first: 200 becomes 81 48.
        // Two bytes reach 16,383, far above the messages made here.
        if (len >= 128)
            track.push_back((uint8_t)(0x80 | (len >> 7)));
        track.push_back((uint8_t)(len & 0x7F));
        track.insert(track.end(), sysex.begin() + (long)i + 1, sysex.begin() + (long)end + 1);
        i = end + 1;
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    // The track's length goes before its bytes, high byte first, so the track has to be complete,
    // end-of-track event included, by now.
    const size_t n = track.size();
    f.insert(f.end(), {(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n});
    f.insert(f.end(), track.begin(), track.end());
    return f;
}

bool write_all(const std::string& path, const Bytes& b)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first in the test so that the file is closed even after a short write, and an
    // error on the final flush counts too.
    return fclose(f) == 0 && ok;
}

bool make_collection(const std::string& dir)
{
    // Runs on through all three loops, so no patch repeats and the first import must find every
    // one new.
    int n = 0;
    for (int i = 0; i < kSingles; i++) {
        Bytes b;
        patch(&b, n++, 0x00, 0x08);
        if (!write_all(dir + "/single" + std::to_string(i) + ".syx", b))
            return false;
    }
    for (int i = 0; i < kMidis; i++) {
        Bytes b;
        patch(&b, n++, 0x00, 0x08);
        if (!write_all(dir + "/song" + std::to_string(i) + ".mid", midi_file(b)))
            return false;
    }
    for (int i = 0; i < kBanks; i++) {
        Bytes b;
        // The 64 slots take address bytes 0x40 to 0x7F, one patch each.
        for (int s = 0; s < 64; s++)
            patch(&b, n++, 0x01, (uint8_t)(0x40 + s));
        if (!write_all(dir + "/bank" + std::to_string(i) + ".syx", b))
            return false;
    }
    return true;
}

// The Archive window over the 100,000 entries: from the menu command to the
// window rendered with its first screen of rows, each asked of the database.
void window_first_screen(const std::string& db)
{
    // The length is tested before the program starts: a longer path would be cut short in
    // Archive_setting and name another file.
    if (db.size() >= sizeof Archive_setting || !start_program()) {
        fail("archive", "the program did not start");
        return;
    }
    std::snprintf(Archive_setting, sizeof Archive_setting, "%s", db.c_str());
    std::vector<double> ms;
    // Allocated once, outside the timed part, with room for a window of 12 million pixels.
    std::vector<DWORD> px(4000 * 3000);
    int rows = 0;
    std::string first;
    for (int i = 0; i < kSearchRuns; i++) {
        Clock::time_point t0 = Clock::now();
        // SendMessage returns only when the command has been handled, so the window can be asked
        // for straight away.
        SendMessage(App_hwnd, WM_COMMAND, IDM_ARCHIVE, 0);
        HWND w = archive_window();
        int cx = 0, cy = 0;
        if (!w || !UiGrabPixels(w, &cx, &cy, px.data(), (int)px.size())) {
            fail("archive", "the Archive window did not open");
            stop_program();
            return;
        }
        // The clock stops once the pixels are grabbed; reading the rows back below is a check and
        // is not timed.
        ms.push_back(ms_since(t0, Clock::now()));
        rows = UiListViewShown(w, IDC_ARC_LIST, nullptr);
        char buf[64] = "";
        UiListViewText(w, IDC_ARC_LIST, 0, 0, buf, sizeof buf);
        first = buf;
        // Closing the window and draining its messages makes the next run open it afresh.
        DestroyWindow(w);
        pump_pending();
    }
    stop_program();
    if (first.empty() || rows <= 0) {
        fail("archive", "the Archive window showed no rows");
        return;
    }
    report({"archive_window_first_screen_100k_ms", median(ms), 150.0, 1.0, true,
            "budget: Edit > Archive... over 100,000 entries, to the window rendered with its " +
                std::to_string(rows) + " rows; median of 9"});
}

}  // namespace

void run_archive()
{
    // mkdtemp writes the folder's name over the Xs, so this must be a writable array.
    char dir_tmpl[] = "/tmp/kestro-archive-bench-XXXXXX";
    if (!mkdtemp(dir_tmpl)) {
        fail("archive", "no temporary folder");
        return;
    }
    const std::string dir = dir_tmpl;
    const std::string files = dir + "/files";
    std::filesystem::create_directories(files);
    if (!make_collection(files)) {
        fail("archive", "could not write the collection");
        return;
    }
    const std::string db = dir + "/archive.sqlite";
    // 8,900 + 1,000 + 100 x 64 = 16,300 patches, since a bank file holds 64.
    const int total = kSingles + kMidis + kBanks * 64;
    const char* runs[] = {"first", "second"};
    for (int run = 0; run < 2; run++) {
        Clock::time_point t0 = Clock::now();
        jackenv::run_result r = jackenv::run({std::string(KESTRO_BINARY_DIR) + "/kestro-cli",
                                              "--archive", db, "archive", "import", files},
                                             {}, 600000);
        const double s = ms_since(t0, Clock::now()) / 1000;
        const std::string want = run == 0 ? std::to_string(total) + " new, 0 already known"
                                          : "0 new, " + std::to_string(total) + " already known";
        // The output must begin with the expected counts, so an import that missed or doubled a
        // patch gives no figure.
        if (r.status != 0 || r.out.find(want) != 0) {
            fail("archive", std::string("the ") + runs[run] + " import said: " + r.out + r.err);
            return;
        }
        report({std::string("archive_import_") + runs[run] + "_s", s, run == 0 ? 5.0 : 2.0, 1.0,
                true,
                "budget: kestro-cli archive import of 10,000 files (8,900 .syx, 1,000 .mid, 100 "
                "banks: " +
                    std::to_string(total) + " patches), " +
                    (run == 0 ? "into a new archive" : "all already known")});
    }

    // 100,000 entries, stored through the module, then searched.
    const std::string big = dir + "/big.sqlite";
    std::string notice, err;
    archive_db* a = archive_open(big, &notice, &err);
    if (!a) {
        fail("archive", err);
        return;
    }
    for (int chunk = 0; chunk < kSearchEntries / 1000; chunk++) {
        Bytes b;
        // Numbers run from 1,000,000 to 1,099,999 without a gap; chunk 4 with i from 710 to 719
        // makes the ten names searched for below.
        for (int i = 0; i < 1000; i++)
            patch(&b, 1000000 + chunk * 1000 + i, 0x00, 0x08);
        reader_result rr;
        read_sound_bytes(b.data(), b.size(), &rr);
        archive_counts c;
        if (archive_store(a, rr, "bench", "import", &c, &err) != 0) {
            fail("archive", err);
            archive_close(a);
            return;
        }
    }
    std::vector<double> ms;
    size_t found = 0;
    for (int i = 0; i < kSearchRuns; i++) {
        archive_query q;
        q.search = "00100471";  // a part of ten entries' names: 1004710 to 1004719
        std::vector<archive_entry> out;
        // Only the query is timed; its text and the empty result list are set up beforehand.
        Clock::time_point t0 = Clock::now();
        archive_list(a, q, &out, &err);
        ms.push_back(ms_since(t0, Clock::now()));
        found = out.size();
    }
    archive_close(a);
    report({"archive_search_100k_ms", median(ms), 20.0, 1.0, true,
            "budget: a text search over 100,000 entries (" + std::to_string(found) +
                " found), in the process; median of 9"});
    window_first_screen(big);
    std::filesystem::remove_all(dir);
}

}  // namespace bench
