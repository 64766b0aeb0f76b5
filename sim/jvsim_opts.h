// jvsim_opts.h — jvsim's options, one row each: the one list its command line
// is read against and its --help prints.
#pragma once

#include <string>

struct jvsim_option {
    const char* name;   // "--model"
    const char* value;  // what follows it ("MODEL"), null for none
    const char* help;   // one line
};

extern const jvsim_option Jvsim_options[];
extern const int N_jvsim_options;

// The row of an option, null for a word that is none.
const jvsim_option* jvsim_find_option(const char* name);
// What --help prints after the usage: every option with its line.
std::string jvsim_option_help();
