// Writes the seed corpus of the store fuzz target into the folder given:
// well-formed data and index files of a few shapes (built with the store
// itself), each packed as the target reads its input.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/MorvBaseKey.h"
#include "store/vBtree.h"
#include "store/vbDatabase.h"

namespace {

std::vector<char> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

void Pack(const std::string& out, const std::vector<char>& data, const std::vector<char>& index) {
  std::ofstream f(out, std::ios::binary);
  const std::size_t n = data.size();
  const char len[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
  f.write(len, 4);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  f.write(index.data(), static_cast<std::streamsize>(index.size()));
}

// A data file of records of growing size, some deleted or removed.
std::vector<char> Data(const std::string& path, char revision, int records) {
  vbDatabase db;
  db.Create(path, 0, revision);
  std::vector<vbINT32> objects;
  for (int i = 0; i < records; ++i) {
    const unsigned long size = 8 + 12ul * static_cast<unsigned long>(i);
    const vbINT32 o = db.Alloc(size, vbDBFirstFit);
    const vbINT32 header[2] = {vbINT32(3000L + i), o}; // class ID, own address
    db.Write(header, sizeof header, o, false, true);
    objects.push_back(o);
  }
  // Blocks of revision A carry the old check word; this store writes only
  // the new one, so the seed patches it in.
  if (revision == 'A')
    for (const vbINT32 o : objects) db.Write(&vbCheckWordOld, 4, o - db.VBHeaderSize(), false, true);
  for (const vbINT32 o : objects) db.WriteObjectChecksum(o);
  if (revision != 0)
    for (std::size_t i = 1; i < objects.size(); i += 3) db.Delete(objects[i], i % 2 == 0);
  db.Close();
  return Slurp(path);
}

// An index file with three trees in its static area.
std::vector<char> Index(const std::string& path, int keys) {
  vbDatabase file;
  file.Create(path, 3 * 40, 'C');
  MorvBaseKey proto;
  for (int slot = 0; slot < 3; ++slot) {
    vBtree tree(proto, POD_DEFAULT_ORDER, slot);
    tree.InitBtree(&file, 1, file.FileHeaderSize() + 40 * slot);
    for (int v = 1; v <= keys / (slot + 1); ++v) {
      char name[16];
      snprintf(name, sizeof name, "%11d", v * (slot + 1));
      MorvBaseKey k(name, 100 * v, 3000 + slot), s;
      tree.Insert(k, s, false);
    }
    for (int v = 2; v <= keys / (slot + 1); v += 5) {
      char name[16];
      snprintf(name, sizeof name, "%11d", v * (slot + 1));
      MorvBaseKey k(name, 0, 0), s;
      tree.Delete(k, s, false);
    }
    tree.Close();
  }
  file.Close();
  return Slurp(path);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 1;
  }
  const std::string dir = argv[1];
  const std::string d = dir + "/seed.mrb", x = dir + "/seed.mrx";
  Pack(dir + "/small", Data(d, 'C', 4), Index(x, 10));
  Pack(dir + "/split-trees", Data(d, 'C', 12), Index(x, 80));
  Pack(dir + "/revision-a", Data(d, 'A', 5), Index(x, 3));
  Pack(dir + "/no-checksums", Data(d, 0, 5), {});
  Pack(dir + "/empty-store", Data(d, 'C', 0), Index(x, 0));
  Pack(dir + "/nothing", {}, {});
  std::remove(d.c_str());
  std::remove(x.c_str());
  return 0;
}
