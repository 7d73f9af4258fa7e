// The pieces the two rebuilds (MFileRebuild, MIndexRebuildCheck) share, not
// part of the library's face: the names of a database's files and of the
// rebuilds' work files, the run of every record class's index rebuild, a new
// index built and checked beside the old one, the keys the old index holds,
// the check of a new data file, the salvage file, and the replacement of the
// originals by the new files.
//
// A rebuild never writes into the database's own files. It writes new files
// beside them (<data>.new, <index>.new), checks them, and only then puts
// them in place by renaming; two files are replaced under the database's own
// journal <base>.mrj, which holds both originals whole until both new files
// are in place (store/vbJournal.h), so that whoever takes the lock after a
// crash rolls back to the originals, and a rebuild that got as far as the
// commit has replaced both.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "maintenance/Maintenance.h"
#include "store/vbDatabase.h"

namespace maintdetail {

// The files of the database a data file belongs to, and the work files.
struct StudyFiles {
  explicit StudyFiles(const std::string& dataFile);
  std::string data;     // as given (<base>.mrb)
  std::string index;    // <base>.mrx, where base is data less its last 4 characters
  std::string newData;  // data + ".new"
  std::string newIndex; // index + ".new"
  std::string backup;   // index + ".old"
  std::string journal;  // <base>.mrj, the database's own journal
  std::string salvage;  // <base>.salvage
  // The name the work database on the new files goes by: its lock
  // directory and its journal are named after it (newData less its last 4
  // characters, + ".lck" and ".mrj").
  std::string work;

  // Removes what a rebuild that was ended left of its work files (the new
  // files, the work database's journal and lock directory). The caller holds
  // the database's lock, so no other rebuild is using them.
  void ClearWork() const;
};

// The work database of a rebuild: data and index (new files, or the
// original data file read-only) opened with the parameters of the open
// database under the work lock (StudyFiles::work), so that the record
// classes can read and index them; closing it commits what it wrote. A
// missing index is created.
class WorkDatabase {
public:
  WorkDatabase(const StudyFiles& f, const std::string& data, const std::string& index,
               vbDatabaseAccessMode dataMode);
  POD& Pod() { return m_pod; }
  void Close() { m_pod.Close(); }

private:
  POD m_pod;
};

// Names, for every record set aside, the records of the new data file that
// refer to it: a task's records to their task, iterations to their design
// points, a result to its iterations.
void FindReferences(const StudyFiles& f, std::vector<MSetAside>& setAside);

// Runs every record class's RebuildIndex on pod, in slot order: adds every
// record's key (rebuild) or checks that it leads to the record; each(class,
// count) after each class.
void EachIndexClass(POD& pod, bool rebuild,
                    const std::function<void(const vbRecordClass&, int)>& each);

// Builds a new index file newIndex from the data file data, neither of them
// the database's own open files, and checks it from a fresh opening: every
// record of every class read through its class and its key leading to it,
// and no key besides. log: the "\t%d %s objects indexed\n" line of every
// class. Throws what the build or the check throws, after removing
// newIndex.
void BuildIndexBeside(const StudyFiles& f, const std::string& data, const std::string& newIndex,
                      bool log);

// The full check of a new data file, as the data-file check does it: the
// header (PreCheck, full), then every block whole, in use, with a matching
// checksum, back to back up to the end of file, objects blocks in all.
// CFileCorrupt when any of it fails.
void CheckNewDataFile(const std::string& file, long long objects);

// A record the old index holds: its class and key integers.
struct IndexedRecord {
  const vbRecordClass* cls = nullptr;
  std::array<long, 3> key{0, 0, 0};
};

// "CDPoint (1, 17)", "CDesignControl", "class 12345 (1)".
std::string RecordName(long classID, const std::vector<long>& key);
// The registered class of a class ID; null when there is none.
const vbRecordClass* ClassOf(long classID);

// The keys of the old index by object address, read through pod (the
// database opened read-only on the original files). Sound() when every tree
// was read whole, no two keys share an address, and the caller found every
// key leading to a block in use of the key's class (Confirm) or into damage
// (Unknown). Only a sound index names records: one kept from before a
// compaction reads whole, but its keys lead elsewhere.
class OldIndexKeys {
public:
  // Reads every tree; a tree that cannot be read whole leaves the keys read
  // so far, and the index unsound.
  void Read(POD& pod);
  bool Present() const { return m_bPresent; }
  const IndexedRecord* At(long long objectAddress) const;
  // The records whose objects lie in [from, to).
  std::vector<const IndexedRecord*> Within(long long from, long long to) const;
  // The block of the object at address is in use; when its checksum holds,
  // its object is of *classID and its key integers are *key (null: its bytes
  // cannot tell).
  void Confirm(long long objectAddress, const long* classID, const std::vector<long>* key);
  // No block could be found in [from, to): the keys leading there can be
  // neither confirmed nor refuted.
  void Unknown(long long from, long long to);
  bool Sound() const;

private:
  std::map<long long, IndexedRecord> m_Records;
  std::map<long long, bool> m_Confirmed;
  bool m_bPresent = false;
  bool m_bWhole = false;
};

// The salvage file <base>.salvage: every rebuild that sets something aside
// appends one section to it (text, the bytes as hex), synced. Undo cuts it
// back to what it was before, for a rebuild that did not complete.
class SalvageFile {
public:
  explicit SalvageFile(std::string path) : m_sPath(std::move(path)) {}
  void Append(const std::string& text);
  void Undo();

private:
  std::string m_sPath;
  long long m_nBefore = -1; // the length it had; -1: nothing appended yet
  bool m_bExisted = false;
};

// The section text of bytes set aside from offset on: "    %08llx" and 16
// bytes in hex per line.
std::string HexLines(const std::string& bytes, long long offset);

// Puts each new file in place of its original (first: new, second:
// original), all or none: with two files under a journal at journal that
// holds the originals whole; the new files take the originals' permissions.
// On failure the originals are rolled back at once (or, if that fails too,
// by whoever next takes the database's lock) and the exception passes on.
void ReplaceFiles(const std::string& journal,
                  const std::vector<std::pair<std::string, std::string>>& moves);

} // namespace maintdetail
