// controls.cpp — the controls' own handling of the messages sent to them.
#include "qt/view.h"

namespace kp {

LRESULT control_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProc(w->hwnd, msg, wp, lp);
}

}  // namespace kp
