// resources.h — the program's menu, dialog templates and icon, as constant tables.
#pragma once

#include "platform/win.h"

extern const RESOURCE_DIRECTORY Kestro_resources;

// The tables the directory lists, one file each.
#define KESTRO_MENU_COUNT 1
#define KESTRO_ICON_COUNT 1
extern const MENU_TEMPLATE Kestro_menus[KESTRO_MENU_COUNT];
extern const ICON_TEMPLATE Kestro_icons[KESTRO_ICON_COUNT];

// The editor windows' templates, one file each.
extern const DLG_TEMPLATE Jvmixer_template;
extern const DLG_TEMPLATE Jvwave_template;
extern const DLG_TEMPLATE Jvlibrary_template;
extern const DLG_TEMPLATE Jvcopy_template;
extern const DLG_TEMPLATE Jvtva_template;
extern const DLG_TEMPLATE Jvtvf_template;
extern const DLG_TEMPLATE Jvpit_template;
extern const DLG_TEMPLATE Jvlfo_template;
extern const DLG_TEMPLATE Jvxpr_template;
