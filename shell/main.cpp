// main.cpp — hands the program's resources and WINMAIN to the platform.
#include "resources/resources.h"
#include "shell/kestro.h"

int main(int argc, char** argv)
{
    return PlatformRun(argc, argv, &Kestro_resources, WINMAIN);
}
