// General entry points: initialisation, the executable search path of the
// process and the summary that sizes a user program's arrays.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArgText.h"
#include "Frame.h"
#include "MORV_C_API.h"
#include "RandomParams.h"
#include "journal/MorvErr.h"
#include "results/CGPoint.h"
#include "session/CInput.h"
#include "session/CResp.h"

using namespace capi;

namespace {

// A directory as the search path compares it: "/" for "\", and without one
// trailing "/" (the root keeps its "/": an empty entry would mean the working
// directory).
void DropTrailingSlash(std::string& dir) {
  if (dir.size() > 1 && dir.back() == '/')
    dir.pop_back();
}

bool Lists(const std::string& path, const std::string& dir) {
  std::size_t from = 0;
  while (true) {
    const std::size_t to = path.find(':', from);
    std::string entry = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
    DropTrailingSlash(entry);
    if (entry == dir)
      return true;
    if (to == std::string::npos)
      return false;
    from = to + 1;
  }
}

// The IDs of all stored records of one study class (word: "input",
// "response"), in a block of their own.
int CollectIDs(const Call& c, POD* pod, void (*allIDs)(POD*, std::vector<int>&), const char* word,
               std::vector<int>& ids) {
  return c.Region(Header(c.Function()) + "Could not get IDs of all the " + word +
                      " objects from the database.\n",
                  [&] { allIDs(pod, ids); });
}

// Reads every record of ids: info[main] counts the random ones that carry
// the random quantity itself (isMain of their parameter code), info[plain]
// those that are not an extra parameter of a random group.
template <class Rec, class IsMain>
int CountRandom(const Call& c, POD* pod, const std::vector<int>& ids, const char* word,
                IsMain isMain, int& main, int& plain) {
  const std::string header = Header(c.Function());
  for (int id : ids) {
    Rec rec(pod);
    rec.DB_ID = id;
    bool found = false;
    if (const int rc =
            c.Region(header + "Could not get the " + word + " object from the database.\n",
                     [&] { found = rec.GetObject(); });
        rc != MORV_OK)
      return rc;
    // No blank before "from": the interface's text.
    if (!found)
      return c.Fail(MORV_ERR_NOT_FOUND, std::string("Could not get the ") + word +
                                            " object with ID = " + std::to_string(id) +
                                            "from the database.\n");
    if (long(rec.IsRandomFlag) == 0) {
      ++plain;
    } else if (isMain(long(rec.RandParam))) {
      ++main;
      ++plain;
    }
  }
  return MORV_OK;
}

} // namespace

extern "C" {

int MORV_Initialize(void) { return MORV_OK; }

int MORV_Set_Path(const char* directory) {
  return Entry("MORV_Set_Path", [&](const Call& c) {
    if (!directory)
      return c.Refuse(NullPointer(Arg::Only));
    std::string dir = directory;
    const char* current = std::getenv("PATH");
    // Built from a copy: the environment is changed only by setenv below,
    // which copies the new value, so earlier entries survive every call.
    std::string path = current ? current : "";
    std::replace(dir.begin(), dir.end(), '\\', '/');
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!dir.empty() && (dir.back() == ':' || dir.back() == ';'))
      dir.pop_back();
    DropTrailingSlash(dir);
    // Nothing to add: an empty entry would put the working directory on the
    // search path.
    if (dir.empty() || Lists(path, dir))
      return MORV_OK;
    const std::string updated = path.empty() ? dir : dir + ":" + path;
    if (setenv("PATH", updated.c_str(), 1) != 0)
      throw CMemoryAlloc(__FILE__, __LINE__);
    return MORV_OK;
  });
}

int MORV_Get_Current_Info(int* info) {
  return Entry("MORV_Get_Current_Info", [&](const Call& c) {
    if (!info)
      return c.Refuse(NullPointer(Arg::Only));
    std::fill(info, info + 9, 0);
    return OnSingleton<CGPoint>(c, GettingText("GPoint"), [&](CGPoint& gp) {
      POD* pod = gp.GetDatabase();
      std::vector<std::vector<double>> dv;
      gp.GetDVMatrix(dv);
      info[2] = gp.GetNumColsDVMatrix();
      info[3] = static_cast<int>(dv.size());
      std::vector<int> inputs, responses;
      if (const int rc = CollectIDs(c, pod, CInput::GetAllInputIDs, "input", inputs); rc != MORV_OK)
        return rc;
      info[0] = static_cast<int>(inputs.size());
      if (const int rc = CollectIDs(c, pod, CResp::GetAllRespIDs, "response", responses);
          rc != MORV_OK)
        return rc;
      info[1] = static_cast<int>(responses.size());
      MORV_Get_N_Discr_Sets(&info[4]); // its code is not looked at
      // A random variable is carried by its input with the mean or the first
      // distribution parameter, a random response by its response with the
      // mean; the other members of each group are its extra parameters.
      const auto carriesResponse = [](long code) { return code == kRandMean; };
      if (const int rc =
              CountRandom<CInput>(c, pod, inputs, "input", CarriesRandomVariable, info[5],
                                  info[6]);
          rc != MORV_OK)
        return rc;
      if (const int rc =
              CountRandom<CResp>(c, pod, responses, "response", carriesResponse, info[7], info[8]);
          rc != MORV_OK)
        return rc;
      return MORV_OK;
    });
  });
}

} // extern "C"
