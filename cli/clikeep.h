// clikeep.h — the archive's keeper for the commands that fetch, read or write
// sounds (get, put, backup, restore): installed for the command's run.
#pragma once

#include <string>

// archive_file: --archive FILE, or "" for KESTRO.CFG's choice.
void cli_keep_begin(const std::string& archive_file);
void cli_keep_end();
