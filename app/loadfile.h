// loadfile.h — reading a file whole into one locked global block, and turning a
// bar-separated filter text into the NUL-separated list the file dialogs take.
#pragma once

#include "platform/win.h"

#define FILEPATH_SIZE 260

struct file_info {
    DWORD bufr_siz;
    HGLOBAL hmem;
    char* bufr;
    char filepath[FILEPATH_SIZE];
};

int load_file(file_info* fi);
int REPLACECHARWITHNULL(char* text, char ch);
