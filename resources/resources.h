// resources.h — the program's menu, dialog templates and icon, as constant tables.
#pragma once

#include <cstddef>

#include "platform/win.h"
#include "resources/comfortids.h"

extern const RESOURCE_DIRECTORY Kestro_resources;

// The tables the directory lists, one file each.
#define KESTRO_MENU_COUNT 1
#define KESTRO_ICON_COUNT 1
extern const MENU_TEMPLATE Kestro_menus[KESTRO_MENU_COUNT];
extern const ICON_TEMPLATE Kestro_icons[KESTRO_ICON_COUNT];

// The configuration windows' and the editor windows' templates, one file each.
extern const DLG_TEMPLATE Jvabout_template;
extern const DLG_TEMPLATE Jvconfig_template;
extern const DLG_TEMPLATE Midiports_template;
extern const DLG_TEMPLATE Selunit_template;
extern const DLG_TEMPLATE Jvmixer_template;
extern const DLG_TEMPLATE Jvwave_template;
extern const DLG_TEMPLATE Jvlibrary_template;
extern const DLG_TEMPLATE Jvcopy_template;
extern const DLG_TEMPLATE Jvexplore_template;
extern const DLG_TEMPLATE Jvperf_template;
extern const DLG_TEMPLATE Jvrhythm_template;
extern const DLG_TEMPLATE Jvsystem_template;
extern const DLG_TEMPLATE Jvarchive_template;
extern const DLG_TEMPLATE Jvtva_template;
extern const DLG_TEMPLATE Jvtvf_template;
extern const DLG_TEMPLATE Jvpit_template;
extern const DLG_TEMPLATE Jvlfo_template;
extern const DLG_TEMPLATE Jvxpr_template;

// Whether a template gives exactly the IDs of its window's list (besides the
// labels' -1 and the controls every editor shares): ties the template to the
// header that the window's code checks its own table against.
template <size_t N, size_t M>
constexpr bool template_gives(const DLG_ITEM (&items)[N], const int (&ids)[M])
{
    for (const DLG_ITEM& it : items) {
        if (it.id == -1 || it.id == IDC_ENV_PICTURE || it.id == IDC_PLAY)
            continue;
        bool listed = false;
        for (int id : ids)
            listed = listed || id == it.id;
        if (!listed)
            return false;
    }
    for (int id : ids) {
        int given = 0;
        for (const DLG_ITEM& it : items)
            given += it.id == id ? 1 : 0;
        if (given != 1)
            return false;
    }
    return true;
}

template <size_t N>
constexpr int times_given(const DLG_ITEM (&items)[N], int id)
{
    int given = 0;
    for (const DLG_ITEM& it : items)
        given += it.id == id ? 1 : 0;
    return given;
}

// The same for a template whose IDs two lists give between them (the mixer's:
// its parameters' controls and the rest).
template <size_t N, size_t M, size_t K>
constexpr bool template_gives(const DLG_ITEM (&items)[N], const int (&ids)[M],
                              const int (&others)[K])
{
    for (const DLG_ITEM& it : items) {
        if (it.id == -1)
            continue;
        bool listed = false;
        for (int id : ids)
            listed = listed || id == it.id;
        for (int id : others)
            listed = listed || id == it.id;
        if (!listed)
            return false;
    }
    for (int id : ids)
        if (times_given(items, id) != 1)
            return false;
    for (int id : others)
        if (times_given(items, id) != 1)
            return false;
    return true;
}
