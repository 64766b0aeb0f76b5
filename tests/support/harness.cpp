// harness.cpp — the test harness: platform set-up with the capture driver, the
// user hook that records and answers prompts, pumping messages, byte helpers.
#include "support/harness.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstring>
#include "app/dlgnode.h"
#include "platform/commdlg.h"
#include "platform/testclock.h"
#include "platform/uitest.h"
#include "resources/resources.h"
#include "support/settle.h"

namespace harness {

namespace {

HINSTANCE Inst = 0;
// Starts at -1 so the first init() sees a different count and selects the capture driver, even
// when asked for 0 inputs.
int Inputs = -1;
std::vector<Prompt> Prompts;
std::deque<Answer> Answers;
bool Quit_seen = false;
int Quit_code = 0;
std::vector<std::string> Temp_dirs;

// Flattens a list of NUL-terminated strings that ends with an empty one, so a test can compare it
// as one string: "Text\0*.txt\0\0" becomes "Text|*.txt". A null filter gives "".
std::string join_filter(const char* f)
{
    std::string out;
    if (!f)
        return out;
    while (*f) {
        if (!out.empty())
            out += '|';
        out += f;
        f += std::strlen(f) + 1;
    }
    return out;
}

// Records each prompt first, then takes one queued answer, in the order they were queued and
// whatever the prompt's kind. A `during` callback therefore already finds its own prompt in
// prompts().
int hook(const USER_PROMPT* p, void*)
{
    Prompt rec;
    rec.kind = p->kind;
    rec.owner = p->owner;
    rec.text = p->text ? p->text : "";
    rec.caption = p->caption ? p->caption : "";
    rec.flags = p->flags;
    rec.filter = join_filter(p->filter);
    rec.initial_dir = p->initial_dir ? p->initial_dir : "";
    Prompts.push_back(rec);

    bool box = p->kind == PROMPT_MESSAGEBOX;
    // With nothing queued, a message box is answered OK and any other prompt gets 0, so an
    // unexpected prompt does not block the test; it still shows up in the record.
    if (Answers.empty())
        return box ? IDOK : 0;
    // Copied and removed before `during` runs, because that callback may open another prompt,
    // which must take the next answer and not this one again.
    Answer a = Answers.front();
    Answers.pop_front();
    if (a.during)
        a.during();  // the prompt is open: UserPromptDepth() counts it
    if (!box && a.result == 1) {
        // As the real dialog does: a path that does not fit is an error, not cut.
        if (!p->file || a.path.size() + 1 > p->file_size)
            return -FNERR_BUFFERTOOSMALL;
        std::memcpy(p->file, a.path.c_str(), a.path.size() + 1);
    }
    return a.result;
}

void remove_temp_dirs()
{
    for (auto& d : Temp_dirs) {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving an atexit handler would terminate the process.
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
    }
}

}  // namespace

// Platform set-up happens once per process, while the capture driver is reset and selected again
// only when the number of inputs changes. Calling again with the same count leaves messages
// already captured in place.
HINSTANCE init(int n_inputs)
{
    if (!Inst) {
        // The final 0 keeps a value already in the environment, so a run can choose another Qt
        // platform.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Static, so the argument pointers stay valid after init() returns.
        static char arg0[] = "kestro-test";
        static char* argv[] = {arg0, nullptr};
        Inst = PlatformInit(1, argv, &Kestro_resources);
        SetUserHook(hook, nullptr);
    }
    if (n_inputs != Inputs) {
        CaptureReset(n_inputs);
        MIDI_SETTINGS s;
        s.driver = MIDI_DRIVER_CAPTURE;
        MidiSelectDriver(s);
        Inputs = n_inputs;
    }
    return Inst;
}

std::vector<Prompt> take_prompts()
{
    std::vector<Prompt> v;
    v.swap(Prompts);
    return v;
}

const std::vector<Prompt>& prompts() { return Prompts; }

// Takes only the message boxes; other prompts stay recorded, in order, for a later take_prompts().
std::vector<std::string> take_box_texts()
{
    std::vector<std::string> texts;
    std::vector<Prompt> rest;
    for (auto& p : Prompts) {
        if (p.kind == PROMPT_MESSAGEBOX)
            texts.push_back(p.text);
        else
            rest.push_back(p);
    }
    Prompts.swap(rest);
    return texts;
}

void answer(const Answer& a) { Answers.push_back(a); }

void answer_boxes(int result, int times)
{
    for (int i = 0; i < times; ++i)
        Answers.push_back(Answer{result, "", nullptr});
}

void clear_answers() { Answers.clear(); }

bool quit_seen(int* code)
{
    if (code)
        *code = Quit_code;
    return Quit_seen;
}

// Waits in short slices, so a condition another thread makes true is seen
// soon even when no message comes; each slice sleeps in the loop.
static bool pump(const std::function<bool()>& cond, int timeout_ms)
{
    using clock = std::chrono::steady_clock;
    // A steady clock keeps the timeout independent of changes to the system time.
    auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!cond()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0)
            break;
        MSG m;
        // Waits at most 20 ms, or less when the deadline is nearer, before `cond` is tested again.
        int r = UiWaitMessage(&m, (DWORD)std::min<long>(left.count(), 20));
        if (r < 0)
            continue;
        // Zero means quit: the code is kept for quit_seen() and pumping stops before the deadline.
        if (r == 0) {
            Quit_seen = true;
            Quit_code = (int)m.wParam;
            break;
        }
        // Modeless dialogs get the message first; one they handled must not be dispatched a second
        // time.
        if (!chk_modeless(&m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Tested once more because the last message, or another thread, may have made it true just as
    // the loop ended.
    return cond();
}

bool pump_until(const std::function<bool()>& cond, int timeout_ms)
{
    return pump(cond, timeout_ms);
}

void pump_for(int ms)
{
    pump([] { return false; }, ms);
}

void settle()
{
    int code = 0;
    if (settle_loop(true, &code)) {
        Quit_seen = true;
        Quit_code = code;
    }
}

// Advances the test clock from timer to timer instead of in one jump, so timers run in order and
// one that re-arms itself fires again. With a 30 ms repeating timer and ms = 100, it skips 30, 30
// and 30, then the last 10 with nothing due.
void let_time_pass(int ms)
{
    settle();
    long left = ms;
    for (;;) {
        long due = TimerNextDue();
        if (due < 0 || due > left) {
            TimerSkip((DWORD)left);
            settle();
            return;
        }
        TimerSkip((DWORD)due);
        left -= due;
        settle();
    }
}

// Gathers long messages until there are `n` or time runs out, so the result can be shorter;
// callers compare the contents. Taking empties the capture, and short messages taken along the way
// are dropped.
std::vector<std::vector<uint8_t>> collect(size_t n, int timeout_ms)
{
    std::vector<std::vector<uint8_t>> got;
    auto take = [&] {
        for (auto& m : sent_long())
            got.push_back(m);
    };
    pump(
        [&] {
            take();
            return got.size() >= n;
        },
        timeout_ms);
    // Lets pending work finish and takes again, so messages beyond the expected `n` are returned
    // too and an exact comparison notices them.
    settle();
    take();
    return got;
}

std::string text(HWND dlg, int id)
{
    char buf[1024] = "";
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

std::string title(HWND w)
{
    char buf[1024] = "";
    GetWindowText(w, buf, sizeof buf);
    return buf;
}

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

int thumb(HWND dlg, int id) { return UiScrollShown(dlg, id); }

std::vector<uint8_t> data_set(uint8_t dev, const std::vector<uint8_t>& addr,
                              const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> m = {0xF0, 0x41, dev, 0x46, 0x12};
    m.insert(m.end(), addr.begin(), addr.end());
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(roland_sum(std::vector<uint8_t>(m.begin() + 5, m.end())));
    m.push_back(0xF7);
    return m;
}

static std::vector<uint8_t> default_file()
{
    std::ifstream f(std::string(KESTRO_FIXTURES) + "/default_557.syx", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> default_common()
{
    std::vector<uint8_t> f = default_file();
    // The data follows 5 header and 4 address bytes. With 34 data bytes, a checksum and F7, this
    // message is 9 + 34 + 2 = 45 bytes long. A missing or wrongly sized file gives an empty
    // vector.
    return f.size() == 557 ? std::vector<uint8_t>(f.begin() + 9, f.begin() + 9 + 34)
                           : std::vector<uint8_t>();
}

std::vector<uint8_t> default_tone()
{
    std::vector<uint8_t> f = default_file();
    // Skips the 45-byte first message, then the next one's 9 leading bytes, to reach its 117 data
    // bytes.
    return f.size() == 557 ? std::vector<uint8_t>(f.begin() + 45 + 9, f.begin() + 45 + 9 + 117)
                           : std::vector<uint8_t>();
}

// Each run of digits makes one byte, so bytes need separators: "F0 41" gives two, while "F041"
// gives only 41, the low byte.
std::vector<uint8_t> hex(const std::string& text)
{
    std::vector<uint8_t> out;
    const char* s = text.c_str();
    while (*s) {
        while (*s == ' ' || *s == ',' || *s == '\n')
            ++s;
        if (!*s)
            break;
        char* end = nullptr;
        unsigned long v = std::strtoul(s, &end, 16);
        if (end == s)
            break;  // not hex: stop rather than loop
        out.push_back((uint8_t)v);
        s = end;
    }
    return out;
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02X", bytes[i]);
        if (i)
            out += ' ';
        out += b;
    }
    return out;
}

std::string hex_lines(const std::vector<std::vector<uint8_t>>& messages)
{
    std::string s;
    for (const auto& m : messages)
        s += hex(m) + "\n";
    return s;
}

uint8_t roland_sum(const std::vector<uint8_t>& covered)
{
    unsigned s = 0;
    for (uint8_t b : covered)
        s += b;
    // The outer % 128 turns 128 into 0 when the sum is already a multiple; a data byte inside a
    // SysEx message must stay below 80 hex. For 00 08 28 70 14 the sum is 180, 180 % 128 is 52,
    // and the result is 76 (4C).
    return (uint8_t)((128 - s % 128) % 128);
}

std::vector<uint8_t> data_set(int block, int offset, const std::vector<uint8_t>& data)
{
    // Built byte by byte: g++ 12 sees false array bounds in insert() here.
    std::vector<uint8_t> covered = {0x00, 0x08, (uint8_t)(0x20 + block), (uint8_t)offset};
    for (uint8_t d : data)
        covered.push_back(d);
    std::vector<uint8_t> m;
    for (uint8_t h : {0xF0, 0x41, 0x10, 0x46, 0x12})
        m.push_back(h);
    for (uint8_t c : covered)
        m.push_back(c);
    m.push_back(roland_sum(covered));
    m.push_back(0xF7);
    return m;
}

// Two-byte values are split into nibbles, high first: 200 (C8) becomes 0C 08. Otherwise only the
// low seven bits are kept.
std::vector<uint8_t> param_bytes(int size, int v)
{
    if (size == 2)
        return {(uint8_t)((v >> 4) & 0x0F), (uint8_t)(v & 0x0F)};
    return {(uint8_t)(v & 0x7F)};
}

std::vector<CAPTURED_MSG> sent_all() { return CaptureTake(); }

std::vector<std::vector<uint8_t>> sent_long()
{
    std::vector<std::vector<uint8_t>> out;
    for (auto& m : sent_all()) {
        if (m.is_long)
            out.push_back(m.bytes);
    }
    return out;
}

// Lists each differing column once, left to right. Pictures of different sizes also give an empty
// list, so compare sizes first when that matters.
std::vector<int> Picture::columns_differing(const Picture& other) const
{
    std::vector<int> cols;
    if (other.width != width || other.height != height)
        return cols;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (at(x, y) != other.at(x, y)) {
                cols.push_back(x);
                break;
            }
    return cols;
}

size_t Picture::colours() const
{
    // Works on a copy, since sorting the pixels in place would destroy the picture.
    std::vector<DWORD> v = px;
    std::sort(v.begin(), v.end());
    return (size_t)(std::unique(v.begin(), v.end()) - v.begin());
}

Picture grab(HWND hwnd)
{
    Picture p;
    const int max = 2048 * 2048;
    std::vector<DWORD> buf(max);
    int w = 0, h = 0;
    if (!UiGrabPixels(hwnd, &w, &h, buf.data(), max))
        return p;
    p.width = w;
    p.height = h;
    p.px.assign(buf.begin(), buf.begin() + (size_t)w * h);
    return p;
}

std::string temp_dir()
{
    char tmpl[] = "/tmp/kestro-test-XXXXXX";
    // The fallback /tmp is returned without being registered, so the clean-up at exit never
    // deletes it.
    if (!mkdtemp(tmpl))
        return "/tmp";
    // The list never shrinks, so the handler is registered just once, with the first directory.
    if (Temp_dirs.empty())
        std::atexit(remove_temp_dirs);
    Temp_dirs.push_back(tmpl);
    return tmpl;
}

// Resident memory in kB from Linux's /proc, or -1 when the file or its VmRSS line is unavailable.
long rss_kb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb;
}

}  // namespace harness
