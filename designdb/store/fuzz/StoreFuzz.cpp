/*
 * Turns one byte string into a data file and an index file and drives the store over both. The
 * entry function splits the input and writes the files, then DataFile and IndexFile open and
 * exercise them, with the input's last byte as a salt that varies sizes and keys. Guarded swallows
 * CMorvErr around single steps, so a refusal in one need not stop the next. The folder and log
 * sink are made once and serve every input of the process.
 */
#include "StoreFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "journal/Journal.h"
#include "store/MorvBaseKey.h"
#include "journal/MorvErr.h"
#include "store/vBtree.h"
#include "store/vbDatabase.h"
#include "store/vbStats.h"

namespace {

// Caps that keep one input fast; the store bounds its own walks.
constexpr int kMaxObjects = 200;
constexpr int kMaxReports = 8;
constexpr int kMaxTraversal = 200;
constexpr int kSlots = 3;
constexpr int kSlotSize = 40;

struct Scratch {
  std::string dir;
  FILE* sink;
  Scratch() {
    const char* tmp = getenv("TMPDIR");
    // The process ID keeps fuzzers running side by side out of each other's files.
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/morv_store_fuzz_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    sink = fopen("/dev/null", "w");
    fMLog = sink; // every exception logs itself; keep that off the terminal
  }
  ~Scratch() {
    std::remove((dir + "/f.mrb").c_str());
    std::remove((dir + "/f.mrx").c_str());
    // Comes after the files are removed, since rmdir takes only an empty folder.
    rmdir(dir.c_str());
  }
};

Scratch& Where() {
  static Scratch s;
  return s;
}

bool Put(const std::string& path, const std::uint8_t* bytes, std::size_t n) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  // With no bytes the file is still created or truncated, so nothing of the previous input stays
  // in it.
  const bool ok = n == 0 || fwrite(bytes, 1, n, f) == n;
  return fclose(f) == 0 && ok;
}

std::string KeyName(int v) {
  char b[16];
  // Padding with spaces on the left makes byte order follow number order for the non-negative
  // values used here: 9 sorts before 10.
  snprintf(b, sizeof b, "%11d", v);
  return b;
}

template <class F> void Guarded(F&& body) {
  try {
    body();
  } catch (const CMorvErr&) {
  }
}

void DataFile(const std::string& path, FILE* sink, std::uint8_t salt) {
  vbDatabase db;
  Guarded([&] {
    db.Open(path, vbDBReadWrite);
    VBDStats(sink, &db);
    vbINT32 d, r;
    db.VBDeleted(&d, &r);
    long last = 0;
    int n = 0;
    // The walk's own calls have only the outer Guarded, so a throw from FindNextObject skips the
    // rest of DataFile, while a bad checksum costs just that object.
    for (long o = db.FindFirstObject(0); o != 0 && n < kMaxObjects; o = db.FindNextObject(o), ++n) {
      Guarded([&] { db.ReadObjectChecksum(o, nullptr, nullptr); });
      last = o;
    }
    if (last != 0) Guarded([&] { db.FindPrevObject(last); });
    int reports = 0;
    for (long b = db.FindFirstVB(0); b != 0 && reports < kMaxReports; b = db.FindNextVB(b), ++reports)
      Guarded([&] { VBStats(sink, &db, b); });
    // A few writes: allocation by each method, a record, delete and undelete.
    for (int method = 0; method < 3; ++method) {
      Guarded([&] {
        // Salt 60 gives sizes 60, 23 and 83; salt 0 gives three empty records, for which the write
        // is skipped.
        const unsigned long size = (salt * (method + 1)) % 97;
        const vbINT32 o = db.Alloc(size, static_cast<vbDatabaseReclaimMethod>(method));
        std::string bytes(size, static_cast<char>(salt));
        if (size) db.Write(bytes.data(), size, o, false, true);
        db.WriteObjectChecksum(o);
        if (method == 1) {
          db.Delete(o, false);
          db.UnDelete(o);
        } else if (method == 2) {
          db.Remove(o);
        }
      });
    }
    db.VBTotal();
    db.Close();
  });
}

void IndexFile(const std::string& path, std::uint8_t salt) {
  vbDatabase file;
  Guarded([&] {
    file.Open(path, vbDBReadWrite);
    for (int slot = 0; slot < kSlots; ++slot) {
      Guarded([&] {
        MorvBaseKey proto;
        vBtree tree(proto, POD_DEFAULT_ORDER, slot);
        // Passing 0 for create reads the header already in the slot; if it is refused, the loop
        // goes on to the next slot.
        tree.InitBtree(&file, 0, file.FileHeaderSize() + kSlotSize * slot);
        for (int v = 1; v <= 12; ++v) {
          MorvBaseKey k(KeyName(v).c_str(), 0, 0), s;
          tree.Find(k, s, true);
        }
        MorvBaseKey k, s;
        int n = 0;
        for (bool ok = tree.FindFirst(k, true); ok && n < kMaxTraversal; ok = tree.FindNext(k, s, true))
          ++n;
        Guarded([&] { tree.FindLast(k, true); });
        for (int v = 0; v < 3; ++v) {
          // Salt 200 inserts 200, 207 and 214; the steps below then delete 200 and lazily delete
          // 207. Each has its own Guarded, as a duplicate or absent key throws.
          MorvBaseKey add(KeyName(salt + v * 7).c_str(), 100 + v, 3000), scratch;
          Guarded([&] { tree.Insert(add, scratch, true); });
        }
        MorvBaseKey gone(KeyName(salt).c_str(), 0, 0), scratch;
        Guarded([&] { tree.Delete(gone, scratch, true); });
        MorvBaseKey lazy(KeyName(salt + 7).c_str(), 0, 0);
        Guarded([&] { tree.LazyDelete(lazy, scratch, true); });
        tree.TestTree(false);
        tree.Close();
      });
    }
    file.Close();
  });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& w = Where();
  std::size_t n = 0;
  if (size >= 4) n = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::size_t>(data[3]) << 24);
  // An input under 4 bytes has no length field: n stays 0 and all of it becomes the index file.
  const std::uint8_t* rest = size >= 4 ? data + 4 : data;
  const std::size_t left = size >= 4 ? size - 4 : size;
  if (n > left) n = left;
  const std::string dataPath = w.dir + "/f.mrb", indexPath = w.dir + "/f.mrx";
  if (!Put(dataPath, rest, n) || !Put(indexPath, rest + n, left - n)) return 0;
  const std::uint8_t salt = size ? data[size - 1] : 0;
  DataFile(dataPath, w.sink, salt);
  IndexFile(indexPath, salt);
  return 0;
}
