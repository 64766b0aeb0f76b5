// clicmds.h — kestro-cli's commands: each runs the program's own transfer, file
// and configuration code and returns the exit status.
#pragma once

#include <string>

#include "cli/cliopts.h"
#include "jv/jvmem.h"

int cli_ports(int argc, char** argv, const cli_options& o);
int cli_get(int argc, char** argv, const cli_options& o);
int cli_put(int argc, char** argv, const cli_options& o);
int cli_check(int argc, char** argv, const cli_options& o);
int cli_config(int argc, char** argv, const cli_options& o);
int cli_detect(int argc, char** argv, const cli_options& o);
// What each of o.files holds (cliinfo.cpp): 0 when every file was read, 1 when
// one could not be; damage inside a file is told, not a failure.
int cli_info(int argc, char** argv, const cli_options& o);
struct reader_result;
// The block of text info prints for the file at path, which r holds; with
// ranges, each sound's values outside their rows' ranges too.
std::string cli_info_text(const std::string& path, const reader_result& r, bool ranges = false);
// convert --model MODEL IN OUT (cliconvert.cpp).
int cli_convert(int argc, char** argv, const cli_options& o);
// archive import/list/tag/export/delete (cliarchive.cpp).
int cli_archive(int argc, char** argv, const cli_options& o);
// The librarian's commands (clibank.cpp); get and put with --slot go there too.
int cli_backup(int argc, char** argv, const cli_options& o);
int cli_restore(int argc, char** argv, const cli_options& o);
int cli_list(int argc, char** argv, const cli_options& o);
int cli_get_slot(int argc, char** argv, const cli_options& o);
int cli_put_slot(int argc, char** argv, const cli_options& o);
// The whole-instrument file (cliwhole.cpp): backup --all, and restore of such a file.
int cli_backup_all(int argc, char** argv, const cli_options& o);
int cli_restore_whole(int argc, char** argv, const cli_options& o);
// A restore's stop: the signal that came (0: none), and the check that stops
// the job under way once one has (clibank.cpp).
int cli_stop_signal();
void cli_stop_when_signalled();
// Performances, rhythm sets, the system settings and the mode (cliareas.cpp).
int cli_get_area(int argc, char** argv, const cli_options& o);
int cli_put_area(int argc, char** argv, const cli_options& o);
int cli_mode(int argc, char** argv, const cli_options& o);

// Writes the patch as "Write Patch to disk" does, into a temporary file beside
// path that then replaces path in one step: 0, or -1 with path untouched.
int cli_write_patch_file(const char* path, const patchref* patch);
// The box for a file that was not written, then on a line of its own the
// system's reason err, which the box has no room for.
void cli_write_error(const char* path, int err);
// Whether path can be replaced, tried the way the write will try it, before
// anything is read that could not be kept; when not, cli_write_error says why.
bool cli_target_replaceable(const char* path);

// random, mutate and morph (cliexplore.cpp): patch files in, a patch file out.
int cli_explore(int argc, char** argv, const cli_options& o);
