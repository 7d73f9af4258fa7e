// The one open database of the process. OpenDatabase closes any database
// already open, opens or creates <base>.mrb and <base>.mrx and makes sure the
// three one-per-database records exist (CDBCtrl, CDesignControl, CGPoint).
// On the way it brings an existing database up to date with the maintenance
// tools: a data file of another store format is rebuilt in the current one
// (its index dropped), and a missing index is rebuilt from the data file.
// GetPOD hands the open database to every caller; CloseDatabase destroys it.
#pragma once

#include <string>

class POD;

// The open database; null when none is open.
extern POD* pPOD;

// Makes name the process's open database, creating its files when missing.
// name may carry the extension ".mrb" or ".MRB". Any failure closes the
// database and is rethrown.
void OpenDatabase(const std::string& name);
void CloseDatabase();
bool IsOpen();
POD* GetPOD();
void GetMorvBaseVersion(int* major, int* minor, int* patch);
// The store format version in a data file's header; -1 when the file does
// not exist.
int GetDBVersion(const std::string& dataFileName);

// Base, data and index names of a database name (the base loses a trailing
// ".mrb" or ".MRB").
struct DatabaseNames {
  std::string base, data, index;
};
DatabaseNames MakeDatabaseNames(const std::string& name);

// For programs that refuse a locked database before they open it: true when
// the database's lock directory is there and no owner can be found for it
// (session/LockDir.h: made by hand, left by a program that records no owner,
// or held from another machine). A live owner's lock is momentary and is
// waited for by the opening itself, a gone owner's is taken over; neither is
// a reason to refuse.
bool LockOwnerUnknown(const std::string& name);
