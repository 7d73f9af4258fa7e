/*
 * Wraps stdio streams in heap-allocated handles and turns stdio outcomes into small result codes.
 * Creating and opening both pass through Adopt, which sets the buffering and pairs the stream with
 * a handle, closing the stream again if no handle can be allocated. The two queries by name need
 * no handle.
 */
#include "store/vbdFPTR.h"

#include <new>
#include <sys/stat.h>

bool isNoBufSet = false;

namespace {

vbdFPTR* Adopt(FILE* fp) {
  if (fp == nullptr) return nullptr;
  // setvbuf must precede every other operation on the stream, so it runs directly after fopen.
  if (isNoBufSet) setvbuf(fp, nullptr, _IONBF, 0);
  vbdFPTR* h = new (std::nothrow) vbdFPTR{fp};
  if (h == nullptr) fclose(fp);
  return h;
}

} // namespace

vbdFPTR* vbdFPTRCreate(const char* name) { return Adopt(fopen(name, "w+b")); }

vbdFPTR* vbdFPTROpen(const char* name, int mode) {
  return Adopt(fopen(name, mode == 0 ? "rb" : "r+b"));
}

int vbdFPTRClose(vbdFPTR* h) {
  if (h == nullptr) return 0;
  // fclose releases the stream even when it reports a failure; the handle is
  // kept then so that the caller can still see what it held.
  if (fclose(h->fp) != 0) {
    // With the pointer cleared, later reads, writes, seeks and size queries on the kept handle
    // return their error codes instead of using a released stream.
    h->fp = nullptr;
    return 1;
  }
  delete h;
  return 0;
}

int vbdFPTRFlush(vbdFPTR* h) {
  if (h == nullptr || h->fp == nullptr) return 1;
  return fflush(h->fp) == 0 ? 0 : 1;
}

int vbdFPTRRead(vbdFPTR* h, void* buffer, unsigned long n) {
  if (h == nullptr || h->fp == nullptr) return 1;
  // Items of size 1 make the result a byte count: with 10 bytes left and n = 16 it is 10, giving
  // 2, and those 10 bytes are already in the buffer.
  return fread(buffer, 1, n, h->fp) == n ? 0 : 2;
}

int vbdFPTRWrite(vbdFPTR* h, const void* buffer, unsigned long n) {
  if (h == nullptr || h->fp == nullptr) return 1;
  return fwrite(buffer, 1, n, h->fp) == n ? 0 : 1;
}

int vbdFPTRSeek(vbdFPTR* h, long offset, int mode) {
  if (h == nullptr || h->fp == nullptr) return 1;
  return fseek(h->fp, offset, mode == 0 ? SEEK_SET : SEEK_CUR) == 0 ? 0 : -1;
}

long vbdFPTRTell(vbdFPTR* h) {
  if (h == nullptr || h->fp == nullptr) return -1;
  return ftell(h->fp);
}

long vbdFPTRLength(vbdFPTR* h) {
  if (h == nullptr || h->fp == nullptr) return -1;
  struct stat st;
  if (fstat(fileno(h->fp), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

bool vbdFPTRExists(const char* name) {
  struct stat st;
  return stat(name, &st) == 0;
}

long vbdFPTRFileSize(const char* name) {
  struct stat st;
  if (stat(name, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}
