// icon.cpp — the program's icon "Kestr": the letters "JV" in white on kestrel russet.
#include "resources/resources.h"

// clang-format off
static const char* const kestr_xpm[] = {
    "32 32 4 1",
    ". c None",
    "k c #3A2414",
    "r c #B5562A",
    "w c #FFF8EE",
    "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrwwwwwwwwrwwwrrrrrrrwwwrrk.",
    ".krrrrwwwwwwwwrwwwrrrrrrrwwwrrk.",
    ".krrrrrrrrwwwrrrwwwrrrrrwwwrrrk.",
    ".krrrrrrrrwwwrrrwwwrrrrrwwwrrrk.",
    ".krrrrrrrrwwwrrrwwwrrrrrwwwrrrk.",
    ".krrrrrrrrwwwrrrwwwrrrrrwwwrrrk.",
    ".krrrrrrrrwwwrrrrwwwrrrwwwrrrrk.",
    ".krrrrrrrrwwwrrrrwwwrrrwwwrrrrk.",
    ".krrrrrrrrwwwrrrrwwwrrrwwwrrrrk.",
    ".krrrrrrrrwwwrrrrrwwwrwwwrrrrrk.",
    ".krrrrrrrrwwwrrrrrwwwrwwwrrrrrk.",
    ".krrrrrrrrwwwrrrrrwwwrwwwrrrrrk.",
    ".krrrrrrrrwwwrrrrrwwwrwwwrrrrrk.",
    ".krrwwwrrrwwwrrrrrrwwwwwrrrrrrk.",
    ".krrwwwrrrwwwrrrrrrwwwwwrrrrrrk.",
    ".krrwwwrrrwwwrrrrrrwwwwwrrrrrrk.",
    ".krrwwwrrrwwwrrrrrrwwwwwrrrrrrk.",
    ".krrwwwwwwwwrrrrrrrrwwwrrrrrrrk.",
    ".krrwwwwwwwwrrrrrrrrwwwrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    ".krrkrrkrrkrrkrrkrrkrrkrrkrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "................................",
};
// clang-format on

// clang-format off
const ICON_TEMPLATE Kestro_icons[KESTRO_ICON_COUNT] = {
    {"Kestr", kestr_xpm},
};
// clang-format on
