// menu.cpp — the main window's menu "KESTRO".
#include "resources/resources.h"

#include "resources/menuids.h"

// Classic menu template order: a popup's items follow it, and the last item of
// each level carries MF_END.
// clang-format off
static const MENU_ITEM kestro_menu[] = {
    {MF_POPUP, 0, "&File"},
        {MF_STRING, IDM_READ, "&Read Patch from disk"},
        {MF_STRING, IDM_WRITE, "&Write Patch to disk"},
        {MF_STRING, IDM_GET, "&Get Patch from JV"},
        {MF_STRING, IDM_PUT, "&Put Patch into JV"},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, IDM_ABOUT, "&About"},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING | MF_END, IDM_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Edit"},
        {MF_STRING, IDM_MIXER, "&Mixer"},
        {MF_STRING, IDM_CONFIG, "&Configure for your JV"},
        {MF_STRING, IDM_SELUNIT, "Select &Unit Number"},
        {MF_STRING, IDM_PORTS, "MIDI &Ports..."},
        {MF_STRING, IDM_LIBRARY, "&Library..."},
        {MF_STRING, IDM_ARCHIVE, "&Archive..."},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING | MF_GRAYED, IDM_UNDO, "U&ndo\tCtrl+Z"},
        {MF_STRING | MF_GRAYED, IDM_REDO, "&Redo\tCtrl+Y"},
        {MF_STRING, IDM_COMPARE, "Compare with &Original"},
        {MF_STRING, IDM_PERFORMANCE, "P&erformance..."},
        {MF_STRING, IDM_RHYTHM, "R&hythm Set..."},
        {MF_STRING, IDM_SYSTEM, "&System Settings..."},
        {MF_STRING, IDM_EXPLORE, "E&xplore..."},
        {MF_POPUP | MF_END, 0, "&Trouble shooting"},
            {MF_STRING, IDM_MIDIERRORS, "M&IDI Errors"},
            {MF_STRING | MF_END, IDM_XFERTIMES, "&Transfer Times"},
};
// clang-format on

// clang-format off
const MENU_TEMPLATE Kestro_menus[KESTRO_MENU_COUNT] = {
    {"KESTRO", kestro_menu, (int)(sizeof kestro_menu / sizeof kestro_menu[0])},
};
// clang-format on
