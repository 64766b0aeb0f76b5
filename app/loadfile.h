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
// load_file with one spare byte after the file's bytes (set to NUL), so the last
// name of a file without a final line end can be ended in place; bufr_siz stays
// the file's length. Same results as load_file: 0, 1 open, 2 memory, 3 read.
int load_file_spare(file_info* fi);
int REPLACECHARWITHNULL(char* text, char ch);
