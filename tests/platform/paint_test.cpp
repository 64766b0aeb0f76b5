// paint_test.cpp — windows of the program's own classes in dialogs and
// windows, WM_PAINT and the drawing calls (what the user sees: texts and
// pixels), and the mouse messages with the capture.
#include <cstdio>
#include <cstring>

#include "dialog_fixture.h"

namespace {

// Everything the "Picture" procedure received, and what it paints.
std::vector<LoggedMsg> Pic_log;
// Called between BeginPaint and EndPaint, for each window of the class. When empty, the window is
// still validated but nothing is drawn. Test lambdas capture locals by reference, so it must be
// cleared before these go out of scope and a paint can follow.
std::function<void(HWND, HDC, const PAINTSTRUCT&)> Pic_paint;
// Sees each message before the normal handling. A result other than zero is returned at once; zero
// means "go on", so a hook cannot itself end a message with the answer zero.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Pic_hook;
// Copy of the structure from the latest WM_CREATE, so it describes just the window created last.
// The name is kept apart as a string, because the pointer inside is good only during the message.
CREATESTRUCT Pic_created{};
std::string Pic_created_text;

LRESULT pic_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Pic_log.push_back({h, msg, wp, lp});
    // Calls a copy, so the hook may replace Pic_hook while it runs.
    if (auto hook = Pic_hook) {
        if (LRESULT r = hook(h, msg, wp, lp))
            return r;
    }
    switch (msg) {
    case WM_CREATE:
        Pic_created = *(LPCREATESTRUCT)lp;
        Pic_created_text = Pic_created.lpszName ? Pic_created.lpszName : "";
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Done even without a Pic_paint: BeginPaint is what validates the window, and without it
        // WM_PAINT would keep coming back.
        HDC dc = BeginPaint(h, &ps);
        if (Pic_paint)
            Pic_paint(h, dc, ps);
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

int pic_count(UINT msg, HWND h)
{
    int n = 0;
    // Adds 1 when both message and window match. The count runs from the last Pic_log.clear().
    for (auto& m : Pic_log)
        n += m.msg == msg && m.hwnd == h;
    return n;
}

// The mouse messages a window got, as "down 5,6 1" (x, y, MK_ flags).
std::vector<std::string> mouse_of(HWND h)
{
    std::vector<std::string> out;
    for (auto& m : Pic_log) {
        const char* name = m.msg == WM_LBUTTONDOWN     ? "down"
                           : m.msg == WM_LBUTTONUP     ? "up"
                           : m.msg == WM_MOUSEMOVE     ? "move"
                           : m.msg == WM_LBUTTONDBLCLK ? "dbl"
                                                       : nullptr;
        // Other messages have no name here and are passed over, so expected lists hold mouse
        // messages alone.
        if (!name || m.hwnd != h)
            continue;
        char b[64];
        // The GET_ macros keep the sign. A drag to x = -20 prints as -20, where a plain low word
        // would give 65516.
        std::snprintf(b, sizeof b, "%s %d,%d %d", name, GET_X_LPARAM(m.lp), GET_Y_LPARAM(m.lp),
                      (int)m.wp);
        out.push_back(b);
    }
    return out;
}

// Returns the texts of the window's painting, one per line in drawing order. The tests swap
// Pic_paint and read again without invalidating, so they rely on the call showing what the present
// procedure draws.
std::string painted(HWND h)
{
    char b[512];
    UiPaintedText(h, b, sizeof b);
    return b;
}

class PaintTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // These globals outlive a test, so leftovers of the previous one are dropped before a
        // window of this one exists.
        Pic_log.clear();
        Pic_paint = nullptr;
        Pic_hook = nullptr;
        WNDCLASS wc{};
        wc.lpfnWndProc = pic_proc;
        wc.hInstance = inst;
        wc.lpszClassName = "PICTURE";
        RegisterClass(&wc);  // once per process
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, since windows still open then could call
        // lambdas whose locals are gone.
        Pic_paint = nullptr;
        Pic_hook = nullptr;
        DialogTest::TearDown();
    }
    // Opens the dialog and pumps until neither picture waits for a paint. With the log cleared
    // afterwards, the counts in a test start at zero and hold no opening messages.
    HWND open()
    {
        HWND d = open_modeless("PAINTDLG");
        harness::pump_until([&] { return !GetUpdateFlags(d); });
        Pic_log.clear();
        return d;
    }
    // TRUE while a picture of the dialog still waits for its WM_PAINT.
    static bool GetUpdateFlags(HWND d)
    {
        MSG m;
        // The filter admits WM_PAINT alone, and PM_NOREMOVE leaves the message to be dispatched by
        // the pump that asks.
        return PeekMessage(&m, GetDlgItem(d, IDC_T_PIC), WM_PAINT, WM_PAINT, PM_NOREMOVE) ||
               PeekMessage(&m, GetDlgItem(d, IDC_T_PIC2), WM_PAINT, WM_PAINT, PM_NOREMOVE);
    }
};

}  // namespace

TEST_F(PaintTest, TemplateItemsOfARegisteredClassAreItsWindows)
{
    // Opened directly, because open() would also pump and clear the log, which this test does not
    // need.
    HWND d = open_modeless("PAINTDLG");
    HWND pic = GetDlgItem(d, IDC_T_PIC), pic2 = GetDlgItem(d, IDC_T_PIC2);
    ASSERT_TRUE(pic);
    ASSERT_TRUE(pic2) << "the class name is matched without regard to case";
    EXPECT_EQ(GetDlgCtrlID(pic), IDC_T_PIC);
    EXPECT_EQ(GetParent(pic), d);
    // For a child window the hMenu field carries the control id.
    EXPECT_EQ((int)(uintptr_t)Pic_created.hMenu, IDC_T_PIC2) << "the last one created";
    EXPECT_EQ(Pic_created.hwndParent, d);
    char text[32];
    GetWindowText(pic, text, sizeof text);
    EXPECT_STREQ(text, "Envelope");
    // Its rectangle is the item's, in the dialog's units: 100 x 50 and 40 x 30 here.
    RECT r1, r2;
    GetClientRect(pic, &r1);
    GetClientRect(pic2, &r2);
    EXPECT_GT(r1.right, 100);
    // The widths stand as 100 to 40 in dialog units. With 175 and 70 pixels, for example, the left
    // side is 175 * 300 / (70 * 50) = 15, and the right side is 30000 / 2000 = 15. The factor ten
    // saves one decimal from the integer division.
    EXPECT_EQ(r1.right * 30 * 10 / (r2.right * 50), 30 * 100 * 10 / (40 * 50)) << "widths scale";
    // The size passed at creation equals the client area, so the item has no frame that takes
    // room.
    EXPECT_EQ(Pic_created.cx, r2.right);
    EXPECT_EQ(Pic_created.cy, r2.bottom);
    EXPECT_TRUE(IsWindowVisible(pic));

    // Messages reach its procedure; it follows ShowWindow and EnableWindow.
    Pic_log.clear();
    EXPECT_EQ(SendMessage(pic, WM_USER + 7, 1, 2), 0);
    // The result 0 alone could also come from a message that was lost; the log proves that it
    // reached the procedure.
    EXPECT_EQ(pic_count(WM_USER + 7, pic), 1);
    ShowWindow(pic2, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(pic2));
    EnableWindow(pic, FALSE);
    EXPECT_FALSE(IsWindowEnabled(pic));
    // Counted without pumping, so WM_ENABLE is sent during EnableWindow rather than queued.
    EXPECT_EQ(pic_count(WM_ENABLE, pic), 1);

    // It goes with the dialog, told as every window is.
    Pic_log.clear();
    DestroyWindow(d);
    EXPECT_FALSE(IsWindow(pic));
    std::vector<UINT> got;
    // The second picture is destroyed too and logs into the same list, so its messages are left
    // out.
    for (auto& m : Pic_log)
        if (m.hwnd == pic)
            got.push_back(m.msg);
    EXPECT_EQ(got, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(PaintTest, CreateWindowMakesChildWindows)
{
    HWND d = open();
    struct Case {
        const char* what;
        HWND parent;
    } cases[] = {{"in a top window", owner}, {"in a dialog", d}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pic_log.clear();
        // With WS_CHILD the menu argument is the control id, here 77. The address of owner is just
        // a recognizable pointer, to see that lpCreateParams arrives unchanged.
        HWND ch = CreateWindow("Picture", "child", WS_CHILD | WS_VISIBLE, 10, 12, 60, 40, c.parent,
                               (HMENU)(uintptr_t)77, inst, (LPVOID)&owner);
        ASSERT_TRUE(ch);
        EXPECT_EQ(GetParent(ch), c.parent);
        EXPECT_EQ(GetDlgItem(c.parent, 77), ch);
        EXPECT_EQ(GetDlgCtrlID(ch), 77);
        EXPECT_EQ(Pic_created.lpCreateParams, (LPVOID)&owner);
        EXPECT_EQ(Pic_created_text, "child");
        RECT r;
        GetClientRect(ch, &r);
        // The style asks for no border, so the client area is the full size requested.
        EXPECT_EQ(r.right, 60);
        EXPECT_EQ(r.bottom, 40);
        EXPECT_TRUE(IsWindowVisible(ch));
        EXPECT_TRUE(harness::pump_until([&] { return pic_count(WM_PAINT, ch) == 1; }))
            << "a new window is painted";
        DestroyWindow(ch);
        EXPECT_FALSE(IsWindow(ch));
        // The id must stop leading to the window once it is destroyed.
        EXPECT_EQ(GetDlgItem(c.parent, 77), 0u);
    }
    // A procedure that refuses WM_CREATE leaves no window.
    Pic_hook = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_CREATE ? -1 : 0; };
    // The hook's -1 from WM_CREATE makes the creation fail, so the caller gets 0 and not a handle.
    // An unknown class gives the same result.
    EXPECT_EQ(CreateWindow("Picture", "", WS_CHILD, 0, 0, 5, 5, d, 0, inst, nullptr), 0u);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_CHILD, 0, 0, 5, 5, d, 0, inst, nullptr), 0u);
}

TEST_F(PaintTest, InvalidatingPaintsOnceThroughTheLoop)
{
    HWND d = open();
    HWND pic = GetDlgItem(d, IDC_T_PIC), pic2 = GetDlgItem(d, IDC_T_PIC2);
    RECT got{};
    // Neither TRUE nor FALSE, so the check further down fails if the paint lambda never stored a
    // value.
    BOOL erase_left = -1;
    Pic_paint = [&](HWND h, HDC, const PAINTSTRUCT& ps) {
        if (h == pic) {
            got = ps.rcPaint;
            erase_left = ps.fErase;
        }
    };
    // The paint must cover both areas with one bounding rectangle: left min(2, 20) = 2, top min(3,
    // 5) = 3, right max(10, 30) = 30, bottom max(12, 8) = 12.
    RECT a{2, 3, 10, 12}, b{20, 5, 30, 8};
    InvalidateRect(pic, &a, FALSE);
    InvalidateRect(pic, &b, FALSE);
    EXPECT_EQ(pic_count(WM_PAINT, pic), 0) << "not at once";
    EXPECT_TRUE(harness::pump_until([&] { return pic_count(WM_PAINT, pic) == 1; }));
    // Keeps the loop going after the first paint, so that a second one would have time to arrive
    // and be counted.
    harness::settle();
    EXPECT_EQ(pic_count(WM_PAINT, pic), 1) << "two invalidations, one paint";
    EXPECT_EQ(pic_count(WM_PAINT, pic2), 0) << "only what was invalidated";
    EXPECT_EQ(got.left, 2);
    EXPECT_EQ(got.top, 3);
    EXPECT_EQ(got.right, 30);
    EXPECT_EQ(got.bottom, 12);
    // Both calls passed FALSE for erasing, so no background message may be sent.
    EXPECT_EQ(pic_count(WM_ERASEBKGND, pic), 0);

    // Erasing: the class has no brush, so DefWindowProc clears it and says so.
    InvalidateRect(pic, nullptr, TRUE);
    UpdateWindow(pic);
    EXPECT_EQ(pic_count(WM_PAINT, pic), 2) << "UpdateWindow paints at once";
    EXPECT_EQ(pic_count(WM_ERASEBKGND, pic), 1);
    // BeginPaint sent the erase message and it was answered as done, so fErase tells the procedure
    // that no erasing is left.
    EXPECT_FALSE(erase_left);
    // The area became valid with the paint before, so this call finds nothing to do.
    UpdateWindow(pic);
    EXPECT_EQ(pic_count(WM_PAINT, pic), 2) << "nothing left to paint";

    // A hidden window is not painted until it shows.
    ShowWindow(pic2, SW_HIDE);
    // The invalid area of a hidden window is held back rather than turned into a message.
    InvalidateRect(pic2, nullptr, TRUE);
    harness::settle();
    EXPECT_EQ(pic_count(WM_PAINT, pic2), 0);
    ShowWindow(pic2, SW_SHOW);
    EXPECT_TRUE(harness::pump_until([&] { return pic_count(WM_PAINT, pic2) == 1; }));
}

TEST_F(PaintTest, PaintedTextsAreWhatTheProcedureDrew)
{
    HWND d = open();
    HWND pic = GetDlgItem(d, IDC_T_PIC);
    // Each row draws with its own function and names the text that should be readable afterwards,
    // with several texts joined by line breaks.
    struct Case {
        const char* what;
        std::function<void(HDC, RECT)> draw;
        std::string want;
    } cases[] = {
        {"text out", [](HDC dc, RECT) { TextOut(dc, 2, 2, "Attack 64", 9); }, "Attack 64"},
        {"text out takes its length", [](HDC dc, RECT) { TextOut(dc, 2, 2, "Decay", 3); }, "Dec"},
        {"draw text to the NUL, prefix shown underlined",
         [](HDC dc, RECT r) { DrawText(dc, "&Level", -1, &r, DT_SINGLELINE | DT_CENTER); },
         "Level"},
        {"no prefix", [](HDC dc, RECT r) { DrawText(dc, "A&B", -1, &r, DT_NOPREFIX); }, "A&B"},
        {"doubled ampersand", [](HDC dc, RECT r) { DrawText(dc, "L && R", -1, &r, 0); }, "L & R"},
        {"in drawing order",
         [](HDC dc, RECT r) {
             TextOut(dc, 0, 0, "T1", 2);
             DrawText(dc, "T2", 2, &r, DT_RIGHT);
             TextOut(dc, 0, 20, "T3", 2);
         },
         "T1\nT2\nT3"},
        {"measuring draws nothing",
         [](HDC dc, RECT r) { DrawText(dc, "calc", -1, &r, DT_CALCRECT); }, ""},
        {"ellipsis",
         [](HDC dc, RECT) {
             // Thirty pixels are too few for the whole text, so DrawText has to shorten it.
             RECT narrow{0, 0, 30, 20};
             DrawText(dc, "A very long tone name", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
         },
         "\xE2\x80\xA6"},  // checked below: ends in the ellipsis, shorter than the text
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Captures c by reference, which is enough because painted() is called within the same
        // round.
        Pic_paint = [&](HWND, HDC dc, const PAINTSTRUCT&) {
            RECT r;
            // Uses the whole client area and not ps.rcPaint, so the layout does not depend on
            // which part was invalid.
            GetClientRect(pic, &r);
            c.draw(dc, r);
        };
        std::string got = painted(pic);
        // How many letters fit depends on the font, so this row is checked by its ending: the
        // ellipsis is one character of three UTF-8 bytes, and the result must be shorter than the
        // 21 bytes given.
        if (c.want == "\xE2\x80\xA6") {
            ASSERT_GE(got.size(), 3u);
            EXPECT_EQ(got.substr(got.size() - 3), c.want);
            EXPECT_LT(got.size(), std::strlen("A very long tone name"));
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
    // With nothing to draw, the text of the round before must not linger.
    Pic_paint = nullptr;
    EXPECT_EQ(painted(pic), "");
    // Texts drawn on a measuring DC are not shown.
    HDC m = GetDC(pic);
    // Drawn outside WM_PAINT, so it is no part of what the window shows.
    TextOut(m, 0, 0, "x", 1);
    ReleaseDC(pic, m);
    EXPECT_EQ(painted(pic), "");
}

TEST_F(PaintTest, DrawingShowsItsColoursWhereItWasDrawn)
{
    HWND d = open();
    HWND pic = GetDlgItem(d, IDC_T_PIC);
    // Made once outside the paint lambda, because that may run several times before the test ends.
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    Pic_paint = [&](HWND, HDC dc, const PAINTSTRUCT&) {
        RECT all;
        GetClientRect(pic, &all);
        // A known white ground, so that pixels beside the shapes have a definite colour to check.
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        // SelectObject returns the object it replaces. The old ones are kept so that the line
        // below gets the first pen again, and red and blue do not stay selected.
        HGDIOBJ old_pen = SelectObject(dc, red);
        HGDIOBJ old_brush = SelectObject(dc, blue);
        // Right and bottom are exclusive: the shape covers x 10 to 29 and y 10 to 19, so pixel 29
        // is still red and pixel 30 white.
        Rectangle(dc, 10, 10, 30, 20);  // red outline, blue inside
        SelectObject(dc, GetStockObject(NULL_PEN));
        // Covers x 40 to 48 and y 10 to 18, which is why pixel 49 is expected to be white.
        Rectangle(dc, 40, 10, 50, 20);  // no outline: one pixel smaller
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        MoveToEx(dc, 0, 40, nullptr);
        LineTo(dc, 60, 40);  // black, the DC's first pen
        // Goes right along y = 50 and then down along x = 20; the check at 20,55 lies on the
        // second leg.
        POINT pts[] = {{0, 50}, {20, 50}, {20, 60}};
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Polyline(dc, pts, 3);
        RECT frame{70, 10, 80, 20};
        // Draws just the border, with a brush and not the pen, so the middle stays white.
        FrameRect(dc, &frame, (HBRUSH)GetStockObject(GRAY_BRUSH));
        SetBkColor(dc, RGB(0, 255, 0));  // opaque by default: the text's box is green
        TextOut(dc, 90, 40, "W", 1);
    };
    // Points lie on edges and just past them, to catch a shape that is off by one pixel. A point
    // outside the window reads as CLR_INVALID.
    struct Case {
        const char* what;
        int x, y;
        COLORREF want;
    } cases[] = {
        {"outline left", 10, 15, RGB(255, 0, 0)},
        {"outline right edge is inside", 29, 15, RGB(255, 0, 0)},
        {"past the right edge", 30, 15, RGB(255, 255, 255)},
        {"outline bottom is inside", 20, 19, RGB(255, 0, 0)},
        {"inside", 20, 15, RGB(0, 0, 255)},
        {"no pen: filled from the corner", 40, 10, RGB(0, 0, 255)},
        {"no pen: one pixel short", 49, 15, RGB(255, 255, 255)},
        {"line", 30, 40, RGB(0, 0, 0)},
        {"polyline down", 20, 55, RGB(0, 0, 0)},
        {"frame", 70, 15, RGB(128, 128, 128)},
        {"inside the frame", 75, 15, RGB(255, 255, 255)},
        {"opaque text box", 90, 41, RGB(0, 255, 0)},
        {"background", 5, 5, RGB(255, 255, 255)},
        {"outside", -1, 5, CLR_INVALID},
    };
    InvalidateRect(pic, nullptr, TRUE);  // painted once the test reads it
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UiPixel(pic, c.x, c.y), c.want);
    }
    // A grab to a file renders the painting as well.
    std::string png = ::testing::TempDir() + "pictures.png";
    EXPECT_TRUE(UiGrab(d, png.c_str()));
    FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_TRUE(f);
    std::fclose(f);
    // The dialog shows the picture's painting where the picture is.
    RECT pr, dr;
    GetWindowRect(pic, &pr);
    GetWindowRect(d, &dr);
    // The difference of the two window origins gives the picture's place in the dialog. Adding
    // 20,15 reaches the blue inside of the first rectangle.
    EXPECT_EQ(UiPixel(d, pr.left - dr.left + 20, pr.top - dr.top + 15), RGB(0, 0, 255));
    // Objects: selected ones are not deleted; stock ones never are.
    HDC dc = GetDC(pic);
    // Selecting red into this DC is what makes the delete below fail. After the first pen is put
    // back, red can be deleted.
    HGDIOBJ first = SelectObject(dc, red);
    EXPECT_EQ(first, GetStockObject(BLACK_PEN)) << "a DC starts with the black pen";
    EXPECT_FALSE(DeleteObject(red)) << "still selected";
    EXPECT_EQ(SelectObject(dc, first), red);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
    // An unknown handle is refused with 0, which no real previous object would be.
    EXPECT_EQ(SelectObject(dc, 0x7777), 0u) << "no such object";
    ReleaseDC(pic, dc);
    // The lambda still draws with red and blue, so it goes before they are deleted.
    Pic_paint = nullptr;
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_FALSE(DeleteObject(blue)) << "gone";
    // Deleting a stock object reports success although the object stays.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(CreatePen(99, 1, 0), 0u) << "no such style";
}

TEST_F(PaintTest, TextColoursModesAndMetrics)
{
    HWND d = open();
    HWND pic = GetDlgItem(d, IDC_T_PIC);
    HDC dc = GetDC(pic);
    // Each setter returns the value it replaces: the first call reveals the default, black, and
    // the second the colour set by the first.
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(dc, RGB(9, 9, 9)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    // An unknown mode gives 0, while a valid call gives the previous mode.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(SetTextColor(0x7777, 0), CLR_INVALID);

    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    SIZE s;
    ASSERT_TRUE(GetTextExtentPoint32(dc, "Wave", 4, &s));
    // The height comes from the font and not from the letters, so it matches tmHeight for any text
    // on one line.
    EXPECT_EQ(s.cy, tm.tmHeight);
    SIZE s2;
    GetTextExtentPoint32(dc, "WaveWave", 8, &s2);
    EXPECT_NEAR(s2.cx, 2 * s.cx, 1);  // advances are fractional

    // The DC starts with the dialog's font: selecting it changes nothing.
    const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE own, dialog, gui;
    GetTextExtentPoint32(dc, abc, 52, &own);
    HFONT dlg_font = (HFONT)SendMessage(d, WM_GETFONT, 0, 0);
    ASSERT_TRUE(dlg_font);
    SelectObject(dc, dlg_font);
    GetTextExtentPoint32(dc, abc, 52, &dialog);
    EXPECT_EQ(own.cx, dialog.cx);
    // The main window's DC starts with the GUI font.
    HDC top = GetDC(owner);
    // The picture's DC takes the GUI font to give a width to compare with; own is reused for the
    // main window's DC.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32(dc, abc, 52, &gui);
    GetTextExtentPoint32(top, abc, 52, &own);
    EXPECT_EQ(own.cx, gui.cx);
    ReleaseDC(owner, top);

    // Measuring: one line grows to its text; a word-wrapped one keeps its width
    // and grows down.
    RECT one{5, 5, 6, 6};
    // The GUI font is still selected here, so the test asks only for a height above zero.
    int h = DrawText(dc, "Wave", 4, &one, DT_SINGLELINE | DT_CALCRECT);
    // Back to the dialog's font, since tm was read with it and the checks below compare with
    // tm.tmHeight.
    SelectObject(dc, dlg_font);
    GetTextExtentPoint32(dc, "Wave", 4, &s);
    EXPECT_GT(h, 0);
    // A rectangle of one pixel has to grow. Left and top stay at 5, so the right edge ends at 5
    // plus the text width and the bottom at 5 plus the line height.
    RECT again{5, 5, 6, 6};
    h = DrawText(dc, "Wave", 4, &again, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(again.right, 5 + s.cx);
    EXPECT_EQ(again.bottom, 5 + tm.tmHeight);
    EXPECT_EQ(h, tm.tmHeight);
    // Three word widths leave no room for the spaces, so at most two words fit on a line and the
    // six words need several lines.
    RECT wrap{0, 0, 3 * s.cx, 1};
    h = DrawText(dc, "Wave Wave Wave Wave Wave Wave", -1, &wrap, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(wrap.right, 3 * s.cx);
    EXPECT_GE(wrap.bottom, 2 * tm.tmHeight);
    // The rectangle starts at 0, so the returned height and the bottom edge are the same number.
    EXPECT_EQ(h, wrap.bottom);
    ReleaseDC(pic, dc);

    // WM_SETFONT gives a window another font, which WM_GETFONT returns.
    SendMessage(pic, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), TRUE);
    EXPECT_EQ((HFONT)SendMessage(pic, WM_GETFONT, 0, 0), GetStockObject(DEFAULT_GUI_FONT));
    // A new DC is taken after WM_SETFONT, to see that it starts with the window's new font.
    dc = GetDC(pic);
    GetTextExtentPoint32(dc, abc, 52, &own);
    EXPECT_EQ(own.cx, gui.cx);
    ReleaseDC(pic, dc);
}

TEST_F(PaintTest, MouseMessagesAndTheCapture)
{
    HWND d = open();
    HWND pic = GetDlgItem(d, IDC_T_PIC), pic2 = GetDlgItem(d, IDC_T_PIC2);
    // The control follows a drag: it takes the capture on the press and lets go on the release.
    Pic_hook = [](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_LBUTTONDOWN)
            SetCapture(h);
        // Releases just a capture this window holds itself. The hook returns 0 throughout, so the
        // messages go on to the normal handling.
        if (msg == WM_LBUTTONUP && GetCapture() == h)
            ReleaseCapture();
        return 0;
    };
    RECT r2;
    GetWindowRect(pic2, &r2);
    RECT r1;
    GetWindowRect(pic, &r1);
    // Offset from pic2's pixels to pic's. It is added when pic receives an event aimed at pic2,
    // and subtracted the other way round.
    int dx = r2.left - r1.left, dy = r2.top - r1.top;  // pic2 in pic's client pixels
    // The steps form one drag and depend on their order, as each begins with the capture the
    // previous one left. Where want is null, the event is aimed at pic2 and the expected text for
    // pic is computed in the loop.
    struct Step {
        HWND at;
        UINT msg;
        int x, y;
        const char* want;  // what pic gets; null: nothing
        HWND capture;
    } steps[] = {
        {pic, WM_MOUSEMOVE, 3, 4, "move 3,4 0", 0},
        {pic, WM_LBUTTONDOWN, 5, 6, "down 5,6 1", pic},
        {pic, WM_MOUSEMOVE, 9, 8, "move 9,8 1", pic},
        {pic, WM_MOUSEMOVE, -20, 300, "move -20,300 1", pic},  // dragged outside
        {pic2, WM_MOUSEMOVE, 1, 2, nullptr, pic},              // over another window
        {pic2, WM_LBUTTONUP, 2, 2, nullptr, 0},                // released over it
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.want ? s.want : "over pic2");
        // Each step is judged on its own messages alone.
        Pic_log.clear();
        EXPECT_TRUE(UiMouse(s.at, s.msg, s.x, s.y));
        std::vector<std::string> want;
        char b[64];
        if (s.want) {
            want.push_back(s.want);
        } else {
            const char* n = s.msg == WM_MOUSEMOVE ? "move" : "up";
            // The captured window gets the point in its own pixels: with an offset of 200,0, for
            // example, a move at 1,2 over pic2 reads "move 201,2 1". A release reports 0, because
            // the button is already up.
            std::snprintf(b, sizeof b, "%s %d,%d %d", n, s.x + dx, s.y + dy,
                          s.msg == WM_MOUSEMOVE ? MK_LBUTTON : 0);
            want.push_back(b);
        }
        EXPECT_EQ(mouse_of(pic), want);
        EXPECT_EQ(mouse_of(pic2), std::vector<std::string>{}) << "the capture has them";
        EXPECT_EQ(GetCapture(), s.capture);
    }

    // A capture the program sets without a press takes plain moves too.
    Pic_hook = nullptr;
    // No window held the capture before, so 0 comes back.
    EXPECT_EQ(SetCapture(pic2), 0u);
    Pic_log.clear();
    UiMouse(pic, WM_MOUSEMOVE, 1, 1);
    // The reverse of the drag: the point 1,1 of pic lies at 1 - dx, 1 - dy for pic2. The flag is 0
    // because no button was pressed.
    EXPECT_EQ(mouse_of(pic2), std::vector<std::string>{"move " + std::to_string(1 - dx) + "," +
                                                       std::to_string(1 - dy) + " 0"});
    EXPECT_EQ(SetCapture(pic), pic2) << "returns the previous capture";
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), 0u);

    // A double click: press, release, double click, release.
    Pic_log.clear();
    // The second press comes as WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN, so a control
    // that handles presses alone would miss it.
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        UiMouse(pic, m, 7, 7);
    EXPECT_EQ(mouse_of(pic),
              (std::vector<std::string>{"down 7,7 1", "up 7,7 0", "dbl 7,7 1", "up 7,7 0"}));
    // The wheel: the delta in the high word, the pointer in client pixels.
    Pic_log.clear();
    EXPECT_TRUE(UiMouse(pic, WM_MOUSEWHEEL, 11, 12));
    ASSERT_EQ(pic_count(WM_MOUSEWHEEL, pic), 1);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Pic_log.back().wp), WHEEL_DELTA);
    // The low word holds the key and button flags, and none are down.
    EXPECT_EQ(LOWORD(Pic_log.back().wp), 0);
    EXPECT_EQ(GET_X_LPARAM(Pic_log.back().lp), 11);
    EXPECT_EQ(GET_Y_LPARAM(Pic_log.back().lp), 12);
    // A window the user cannot reach takes nothing.
    Pic_log.clear();
    EnableWindow(pic, FALSE);
    // The return value tells that the message was not delivered; the empty list at the end
    // confirms it for pic.
    EXPECT_FALSE(UiMouse(pic, WM_LBUTTONDOWN, 7, 7));
    ShowWindow(pic2, SW_HIDE);
    EXPECT_FALSE(UiMouse(pic2, WM_LBUTTONDOWN, 7, 7));
    EXPECT_FALSE(UiMouse(owner, WM_USER, 7, 7)) << "no such mouse message";
    EXPECT_EQ(mouse_of(pic), std::vector<std::string>{});
}

TEST_F(PaintTest, TopWindowsPaintAndGetTheMouseInClientPixels)
{
    // The logging class of the fixture: a top window made with CreateWindow.
    HWND top = make_window(0, "Top");
    // Waits for the first paint and then clears the log, so that just the clicks are examined.
    ASSERT_TRUE(harness::pump_until([&] { return count_of(WM_PAINT, top) > 0; }));
    Log.clear();
    EXPECT_TRUE(UiMouse(top, WM_LBUTTONDOWN, 12, 34));
    EXPECT_TRUE(UiMouse(top, WM_LBUTTONUP, 12, 34));
    std::vector<std::string> got;
    // This window belongs to the fixture's class, so its messages are in Log and not in Pic_log.
    for (auto& m : Log) {
        if (m.hwnd == top && (m.msg == WM_LBUTTONDOWN || m.msg == WM_LBUTTONUP)) {
            got.push_back(std::to_string(m.msg) + " " + std::to_string(GET_X_LPARAM(m.lp)) + "," +
                          std::to_string(GET_Y_LPARAM(m.lp)) + " " + std::to_string(m.wp));
        }
    }
    // 513 and 514 are WM_LBUTTONDOWN and WM_LBUTTONUP. The point arrives as 12,34, with no shift
    // for the frame or title bar, and the flag falls from 1 to 0 on release.
    EXPECT_EQ(got, (std::vector<std::string>{"513 12,34 1", "514 12,34 0"}));
    // Its class has no brush: erasing leaves it clear, and nothing it did not draw shows.
    EXPECT_EQ(painted(top), "");
}
