// resources.cpp — the directory through which the platform finds every resource.
#include "resources/resources.h"

// Copies of the templates each dialog's own file defines; filled before main().
// clang-format off
static const DLG_TEMPLATE Kestro_dialogs[] = {
    Jvconfig_template,
    Selunit_template,
    Jvabout_template,
    Jvmixer_template,
    Jvtva_template,
    Jvtvf_template,
    Jvpit_template,
    Jvlfo_template,
    Jvwave_template,
    Jvxpr_template,
    Midiports_template,
    Jvlibrary_template,
    Jvcopy_template,
    Jvexplore_template,
    Jvperf_template,
    Jvrhythm_template,
    Jvsystem_template,
    Jvarchive_template,
};
// clang-format on

// Dialog templates join this directory as their dialogs are written.
// clang-format off
const RESOURCE_DIRECTORY Kestro_resources = {
    Kestro_menus, KESTRO_MENU_COUNT,
    Kestro_dialogs, int(sizeof Kestro_dialogs / sizeof Kestro_dialogs[0]),
    Kestro_icons, KESTRO_ICON_COUNT,
};
// clang-format on
