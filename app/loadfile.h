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

// Reads fi->filepath whole into a new locked block: fi->bufr holds the file's
// bufr_siz bytes and one NUL after them. 0, or 1 open, 2 memory, 3 read (or a
// file of 64 KB or more); on a failure the record is left as it was.
int load_file(file_info* fi);
int REPLACECHARWITHNULL(char* text, char ch);
