/*
 * Picks a method module from the program's name and holds a task's type against it. Both functions
 * use the same name table, whose index is the module code. Run gets the code before the switches
 * are checked; RunTask compares it once the task is loaded, and skips that for -1.
 */
#include "jobexec/ModuleName.h"

#include <algorithm>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CMUtil.h"
#include "morvkit/COSUtil.h"

namespace {

// Indexed by the module code, which is the task type of the method.
const char* const kModuleNames[] = {"DGO", "RSA", "DOE", "NGO"};
static_assert(kDGOTask == 0 && kRSATask == 1 && kDOETask == 2 && kNGOTask == 3);

const char* NameOf(int code) {
  // A task type outside the table gives an empty name, so the mismatch message can still be
  // printed.
  return code >= 0 && code < int(std::size(kModuleNames)) ? kModuleNames[code] : "";
}

} // namespace

// Works on the caller's string in place, so Run passes a copy. "C:\bin\dgo_run" becomes
// "C:/bin/dgo_run", its base starts with "dgo" and the result is 0; "jobexec" gives "JOB" and -1.
int DetermineModule(std::string& programName) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    COSUtil::NoCStrings(programName);
    const std::size_t first = programName.find('"');
    const std::size_t last = programName.rfind('"');
    if (first != std::string::npos && last != first) {
      // The later quote goes first, as erasing the earlier one would shift its position. A single
      // quote is left in place.
      programName.erase(last, 1);
      programName.erase(first, 1);
    }
    std::replace(programName.begin(), programName.end(), '\\', '/');
    const std::size_t slash = programName.rfind('/');
    const std::string base = slash == std::string::npos ? programName : programName.substr(slash + 1);
    std::string field = "   ";
    // Shorter names keep trailing blanks: "do" becomes "DO " and matches nothing.
    field.replace(0, std::min<std::size_t>(3, base.size()), base.substr(0, 3));
    CMUtil::ToUpper(field);
    for (int code = 0; code < int(std::size(kModuleNames)); ++code)
      if (field == kModuleNames[code])
        return code;
    return -1;
  });
}

void TaskMatchModule(int taskId, int taskType, int module, const char* dbName) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (taskType == module)
      return;
    LError("Specified task (ID=%d) in the database (%s) is a %s task.\n", taskId, dbName,
           NameOf(taskType));
    LPrint("       You are trying to run it using %s module.\n", NameOf(module));
    throw CInvalidSubject(__FILE__, __LINE__);
  });
}
