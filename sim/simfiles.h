// simfiles.h — jvsim's own file reading and writing: a patch file read only when
// it is a regular file small enough to be one, and the dump replaced in one step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest file taken as a patch file; anything bigger is refused unread.
const size_t SIM_MAX_PATCH_FILE = 65535;

enum sim_read_result { SIM_READ_OK, SIM_READ_CANNOT, SIM_READ_TOO_LARGE };
// Reads a regular file of at most SIM_MAX_PATCH_FILE bytes; never blocks on a
// FIFO. SIM_READ_CANNOT with the reason in *why.
sim_read_result sim_read_patch_file(const std::string& path, std::vector<uint8_t>* out,
                                    std::string* why);

// Replaces the file at path (written through a symlink) with bytes, through an
// exclusively created temporary beside the file; a directory, device, FIFO or
// socket, a dangling link and a file without its owner's write bit are refused.
// An existing file keeps its mode and, where allowed, its owner. false with
// errno set when it could not be done; the old file is then as it was.
bool sim_replace_file(const std::string& path, const std::vector<uint8_t>& bytes);
