// The stream layer under the block file: a handle owning one buffered file
// stream, used only through the functions below. None of them throws; each
// reports by its result (the codes are part of the interface).
#pragma once

#include <cstdio>

// Set by the open database when MORV_NOIOBUF is in the environment: streams
// opened afterwards are unbuffered, so every write reaches the file at once.
extern bool isNoBufSet;

struct vbdFPTR {
  FILE* fp;
};

// "w+b": created or truncated. Null on failure.
vbdFPTR* vbdFPTRCreate(const char* name);
// mode 0: "rb"; any other: "r+b". Null on failure.
vbdFPTR* vbdFPTROpen(const char* name, int mode);
// 0 on success or for a null handle; 1 when closing fails (the handle is kept).
int vbdFPTRClose(vbdFPTR* h);
// 0 on success, 1 on failure.
int vbdFPTRFlush(vbdFPTR* h);
// 0 when all n bytes were read, 2 on a short read, 1 for a null handle.
int vbdFPTRRead(vbdFPTR* h, void* buffer, unsigned long n);
// 0 when all n bytes were written, 1 otherwise or for a null handle.
int vbdFPTRWrite(vbdFPTR* h, const void* buffer, unsigned long n);
// mode 0 from the start, 1 from the current position; 0 on success, -1 on
// failure, 1 for a null handle.
int vbdFPTRSeek(vbdFPTR* h, long offset, int mode);
// The current position; -1 for a null handle.
long vbdFPTRTell(vbdFPTR* h);
// Size in bytes of the open stream's file as the system sees it (writes still
// in the stream's buffer are not counted: call it after a positioning, which
// flushes them); -1 for a null handle or when it cannot be read.
long vbdFPTRLength(vbdFPTR* h);
// True when the file's status can be read.
bool vbdFPTRExists(const char* name);
// Size in bytes; -1 when the file's status cannot be read.
long vbdFPTRFileSize(const char* name);
