// jvports.cpp — the MIDI Ports dialog: lists the system's ports, reopens the MIDI
// devices with the ports chosen and remembers them in KESTRO.CFG.
#include "config/jvports.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "config/cfgfile.h"
#include "config/cfgports.h"
#include "jv/sysexown.h"
#include "midi/mmmidi.h"
#include "platform/mididrv.h"
#include "platform/portchoice.h"

namespace {

using Names = std::vector<std::string>;

// What the open dialog keeps: the MIDI system shown and the inputs chosen, so
// that a ninth choice can be taken back.
struct ports_state {
    std::string api;
    std::vector<int> chosen_ins;
};

ports_state* state_of(HWND dlg) { return (ports_state*)GetWindowLongPtr(dlg, DWLP_USER); }

std::string list_text(HWND dlg, int id, int i)
{
    char buf[256] = "";
    LRESULT n = SendDlgItemMessage(dlg, id, LB_GETTEXTLEN, (WPARAM)i, 0);
    if (n < 0 || n >= (LRESULT)sizeof buf)
        return "";
    SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
    return buf;
}

std::vector<int> chosen_inputs(HWND dlg)
{
    int n = (int)SendDlgItemMessage(dlg, IDC_PORTS_IN, LB_GETSELCOUNT, 0, 0);
    std::vector<int> v(n > 0 ? (size_t)n : 0);
    if (n > 0)
        SendDlgItemMessage(dlg, IDC_PORTS_IN, LB_GETSELITEMS, (WPARAM)n, (LPARAM)v.data());
    return v;
}

Names chosen_input_names(HWND dlg)
{
    Names v;
    for (int i : chosen_inputs(dlg))
        v.push_back(list_text(dlg, IDC_PORTS_IN, i));
    return v;
}

std::string chosen_output_name(HWND dlg)
{
    int i = (int)SendDlgItemMessage(dlg, IDC_PORTS_OUT, LB_GETCURSEL, 0, 0);
    return i == LB_ERR ? "" : list_text(dlg, IDC_PORTS_OUT, i);
}

// The ports the MIDI devices use now, by the names they are remembered by.
void ports_in_use(const std::string& api, std::string* out, Names* ins)
{
    out->clear();
    if (hMidiOut)
        *out = PortRememberName(MidiOutPortName(), api);
    ins->clear();
    for (int i = 0; i < NumMidiInDevs && i < MAX_MIDI_IN; i++)
        if (hMidiIn[i])
            ins->push_back(PortRememberName(MidiInPortName(i), api));
}

// Lists the system's ports anew, choosing the ones named.
void fill_lists(HWND dlg, const std::string& out, const Names& ins)
{
    ports_state* st = state_of(dlg);
    Names sys_ins, sys_outs;
    MidiSystemPorts(&sys_ins, &sys_outs, st->api);
    SendDlgItemMessage(dlg, IDC_PORTS_OUT, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dlg, IDC_PORTS_IN, LB_RESETCONTENT, 0, 0);
    for (const std::string& n : sys_outs) {
        if (PortIsOurs(n))
            continue;
        std::string name = PortRememberName(n, st->api);
        LRESULT i = SendDlgItemMessage(dlg, IDC_PORTS_OUT, LB_ADDSTRING, 0, (LPARAM)name.c_str());
        if (name == out)
            SendDlgItemMessage(dlg, IDC_PORTS_OUT, LB_SETCURSEL, (WPARAM)i, 0);
    }
    for (const std::string& n : sys_ins) {
        if (PortIsOurs(n))
            continue;
        std::string name = PortRememberName(n, st->api);
        LRESULT i = SendDlgItemMessage(dlg, IDC_PORTS_IN, LB_ADDSTRING, 0, (LPARAM)name.c_str());
        bool chosen = std::find(ins.begin(), ins.end(), name) != ins.end();
        if (chosen && chosen_inputs(dlg).size() < PORT_MAX_INPUTS)
            SendDlgItemMessage(dlg, IDC_PORTS_IN, LB_SETSEL, TRUE, i);
    }
    st->chosen_ins = chosen_inputs(dlg);
}

// Closes the MIDI devices and opens them with these settings; the main window
// then shows the new ports.
void reopen(const MIDI_SETTINGS& s)
{
    endmidi();
    MidiSelectDriver(s);
    initmidi();  // tells its own failures
    InvalidateRect(App_hwnd, nullptr, TRUE);
}

// The devices must not change under a transfer that waits for their replies.
bool refused_now(HWND dlg)
{
    if (!transfer_running())
        return false;
    windmsg(dlg, TRANSFER_BUSY_TEXT);
    return true;
}

void choose(HWND dlg)
{
    // The built-in instrument, or a system without ports: nothing to choose, and
    // the ports remembered for another day stay remembered.
    bool no_ports = SendDlgItemMessage(dlg, IDC_PORTS_OUT, LB_GETCOUNT, 0, 0) <= 0 &&
                    SendDlgItemMessage(dlg, IDC_PORTS_IN, LB_GETCOUNT, 0, 0) <= 0;
    if (no_ports || MidiCurrentSettings().driver == MIDI_DRIVER_VIRTUAL) {
        EndDialog(dlg, 0);
        return;
    }
    if (refused_now(dlg))
        return;
    ports_state* st = state_of(dlg);
    std::string out = chosen_output_name(dlg);
    Names ins = chosen_input_names(dlg);
    MIDI_SETTINGS s = MidiCurrentSettings();
    s.api = st->api;
    s.out_port = out;
    s.in_port.clear();
    // No input chosen: listen on every input, as without a choice.
    s.in_ports = ins;
    s.api_remembered = s.out_remembered = s.ins_remembered = true;
    reopen(s);
    int rc = save_midi_ports(st->api, out, ins);
    if (rc != CFG_OK)
        show_config_failure(dlg, rc);
    EndDialog(dlg, 1);
}

void rescan(HWND dlg)
{
    if (refused_now(dlg))
        return;
    std::string out = chosen_output_name(dlg);
    Names ins = chosen_input_names(dlg);
    reopen(MidiCurrentSettings());  // a fresh look at the system: ports that came back are used
    fill_lists(dlg, out, ins);
}

// A ninth input is taken back: the devices hold eight.
void inputs_changed(HWND dlg)
{
    ports_state* st = state_of(dlg);
    std::vector<int> now = chosen_inputs(dlg);
    if (now.size() <= PORT_MAX_INPUTS) {
        st->chosen_ins = now;
        return;
    }
    for (int i : now)
        if (std::find(st->chosen_ins.begin(), st->chosen_ins.end(), i) == st->chosen_ins.end())
            SendDlgItemMessage(dlg, IDC_PORTS_IN, LB_SETSEL, FALSE, i);
    windmsg(dlg, "Up to eight input ports can be chosen.");
}

void choose_api(HWND dlg, const std::string& api)
{
    ports_state* st = state_of(dlg);
    if (st->api == api)
        return;
    std::string out = chosen_output_name(dlg);
    Names ins = chosen_input_names(dlg);
    st->api = api;
    fill_lists(dlg, out, ins);
}

void init_dialog(HWND dlg)
{
    ports_state* st = new ports_state;
    SetWindowLongPtr(dlg, DWLP_USER, (LONG_PTR)st);
    st->api = MidiApiInUse();
    Names apis = MidiAvailableApis();
    auto has = [&](const char* a) { return std::find(apis.begin(), apis.end(), a) != apis.end(); };
    EnableWindow(GetDlgItem(dlg, IDC_PORTS_ALSA), has("alsa"));
    EnableWindow(GetDlgItem(dlg, IDC_PORTS_JACK), has("jack"));
    if (st->api == "alsa" || st->api == "jack")
        CheckRadioButton(dlg, IDC_PORTS_ALSA, IDC_PORTS_JACK,
                         st->api == "alsa" ? IDC_PORTS_ALSA : IDC_PORTS_JACK);
    std::string out;
    Names ins;
    ports_in_use(st->api, &out, &ins);
    fill_lists(dlg, out, ins);
}

}  // namespace

INT_PTR MIDIPORTSDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    (void)lp;
    switch (msg) {
    case WM_INITDIALOG:
        init_dialog(dlg);
        return TRUE;
    case WM_DESTROY:
        delete state_of(dlg);
        SetWindowLongPtr(dlg, DWLP_USER, 0);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            choose(dlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        case IDC_PORTS_RESCAN:
            rescan(dlg);
            return TRUE;
        case IDC_PORTS_ALSA:
            choose_api(dlg, "alsa");
            return TRUE;
        case IDC_PORTS_JACK:
            choose_api(dlg, "jack");
            return TRUE;
        case IDC_PORTS_IN:
            if (HIWORD(wp) == LBN_SELCHANGE)
                inputs_changed(dlg);
            return TRUE;
        case IDC_PORTS_OUT:
            return TRUE;
        }
        break;
    }
    return FALSE;
}
