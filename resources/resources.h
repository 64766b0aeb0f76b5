// resources.h — the program's menu, dialog templates and icon, as constant tables.
#pragma once

#include "platform/win.h"

extern const RESOURCE_DIRECTORY Kestro_resources;
