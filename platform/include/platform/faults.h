// faults.h — fault injection for tests: make memory and file calls fail the way
// a full heap or a full disk would. Program modules never include this.
#pragma once

// The next `count` GlobalAlloc calls, after `skip` successful ones, return 0.
void FaultGlobalAlloc(long skip, long count = 1);
// Writes through _lwrite store at most `bytes` more bytes in all; the write that
// crosses the limit comes up short, later ones store nothing. -1 lifts the limit.
void FaultFileWriteLimit(long bytes);
// MoveFileEx, and the rename of CloseReplacement, fail until cleared.
void FaultMoveFile(bool fail);
// Every _lwrite waits before it stores anything until the stall is lifted, so a
// test can act while a file is being written.
void FaultFileWriteStall(bool stall);
void FaultClear();
