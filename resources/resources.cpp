// resources.cpp — the directory through which the platform finds every resource.
#include "resources/resources.h"

// Dialog templates join this directory as their dialogs are written.
const RESOURCE_DIRECTORY Kestro_resources = {
    Kestro_menus, KESTRO_MENU_COUNT,
    nullptr, 0,
    Kestro_icons, KESTRO_ICON_COUNT,
};
