// A database file that is no longer the file the open database has: its
// name was removed, or now names another file (a copy moved over it, a
// rebuild by another process). Everything written from then on would go to
// a file nobody can open again, so the lock scope that notices it fails.
#pragma once

#include <string>

#include "journal/MorvErr.h"

class CFileReplaced : public CEngErr {
public:
  CFileReplaced(const char* file, const int line, const std::string& path)
      : CEngErr(file, line,
                ("The database file (" + path + ") was removed or replaced while it was open")
                    .c_str()) {}
};
