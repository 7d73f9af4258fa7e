// Opening files that the system creates by name.
//
// A log, a preferences file or any other file that the system names itself
// is never opened through a link that someone planted under that name: a new
// file is created exclusively (O_CREAT|O_EXCL), and appending refuses a
// symbolic link as the last component (O_NOFOLLOW). The names and contents
// written are those the callers give.
#pragma once

#include <cstdio>

namespace morv {

// Opens path for writing and returns a stream, or null (errno set).
//   "w": the file is created anew; an existing entry of that name (a file or
//        a link, never a directory) is removed first, so its old contents are
//        gone as with truncation but nothing it pointed to is touched.
//   "a": appends to an existing regular file or creates it; a symbolic link
//        or anything other than a regular file is refused.
// Any other mode returns null. When created is given it tells whether the
// open made a new file (always for "w"; for "a" only when no entry of that
// name existed), so that a caller removes only a file it made itself.
FILE* OpenCreatedFile(const char* path, const char* mode, bool* created = nullptr);

} // namespace morv
