// main.cpp — hands the program's resources and WINMAIN to the platform; --help,
// --version and a command line it cannot take are answered first, without a window.
#include <cstdio>
#include <cstring>

#include "kestro_version.h"
#include "resources/resources.h"
#include "shell/builtin.h"
#include "shell/kestro.h"

static const char Usage[] =
    "usage: kestro [--midi-out NAME] [--midi-in NAME] [--midi-api alsa|jack]\n"
    "              [--virtual[=MODEL]] | --list-midi | --help | --version\n"
    "\n"
    "  --midi-out NAME       send to the output port whose name contains NAME\n"
    "  --midi-in NAME        listen only on input ports whose name contains NAME\n"
    "  --midi-api alsa|jack  the MIDI system to use\n"
    "  --virtual[=MODEL]     use the built-in simulated instrument\n"
    "                        (JV-80, JV-880, JV-90 or JV-1000)\n"
    "  --list-midi           print the MIDI ports and exit\n"
    "  --help                show this text\n"
    "  --version             show the version\n"
    "\n"
    "Qt's own options are passed on to Qt: -platform NAME, -platformtheme NAME,\n"
    "-platformpluginpath PATH, -plugin NAME, -display DISPLAY, -geometry GEOMETRY,\n"
    "-qwindowgeometry GEOMETRY, -qwindowtitle TITLE, -title TITLE, -qwindowicon FILE,\n"
    "-session ID, -style NAME, -stylesheet FILE, -reverse, -widgetcount.\n"
    "Anything else is refused with this text and exit status 2.\n"
    "\n"
    "The same choices from the environment: KESTRO_MIDI_OUT, KESTRO_MIDI_IN,\n"
    "KESTRO_MIDI_API. kestro-cli runs the transfers from the command line.\n";

int main(int argc, char** argv)
{
    // --help and --version win over anything else on the line; the values of
    // options are skipped, so a port may be named "--help".
    for (int i = 1; i < argc;) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kestro " KESTRO_VERSION "\n");
            return 0;
        }
        int n = PlatformOptionLength(argc, argv, i);
        i += n > 0 ? n : 1;
    }
    for (int i = 1; i < argc;) {
        int n = PlatformOptionLength(argc, argv, i);
        if (n == 0) {
            const char* what = argv[i][0] == '-' ? "unknown option" : "unexpected argument";
            std::fprintf(stderr, "kestro: %s '%s'\n", what, argv[i]);
            std::fputs(Usage, stderr);
            return 2;
        }
        i += n;
    }
    MidiSetInstrument(&Builtin_instrument);
    return PlatformRun(argc, argv, &Kestro_resources, WINMAIN);
}
