/*
 * Converts between one full vector in transfer order and the separate arrays per kind. Each public
 * function builds a Family, the list of arrays ordered by type code, and hands it to Assemble,
 * Split or CheckCovered. All three first resolve the maps through Places, which throws on a bad
 * entry before any value moves. InitLocalTypeOrder applies the strictest test, that the maps cover
 * the problem copy's arrays exactly.
 */
#include "evalkit/Vectors.h"

#include <cstddef>
#include <vector>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

namespace {

// The value arrays of one family by subject type: arrays[k] holds the values
// of subject type first + k.
struct Family {
  // The arrays are borrowed by pointer, so they must outlive the Family and keep their size while
  // places are in use.
  int first;
  std::vector<std::valarray<double>*> arrays;
};

// Where entry i of the maps lives: its array and the index in it.
struct Place {
  std::valarray<double>* array;
  std::size_t index;
};

Place Locate(const Family& f, const std::valarray<int>& seq, const std::valarray<int>& type,
             std::size_t i) {
  // Signed, so a type below first turns negative and is refused. With first 5 and three arrays,
  // types 5 to 7 give k 0 to 2, and type 8 throws.
  const long k = long(type[i]) - f.first;
  if (k < 0 || k >= long(f.arrays.size()))
    throw CInvalidSubject(__FILE__, __LINE__);
  std::valarray<double>* a = f.arrays[std::size_t(k)];
  if (seq[i] < 0 || std::size_t(seq[i]) >= a->size())
    throw CInvalidSubject(__FILE__, __LINE__);
  return {a, std::size_t(seq[i])};
}

// Every place, checked before anything is read or written.
std::vector<Place> Places(const Family& f, const std::valarray<int>& seq,
                          const std::valarray<int>& type) {
  if (seq.size() != type.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  std::vector<Place> places;
  places.reserve(seq.size());
  for (std::size_t i = 0; i < seq.size(); ++i)
    places.push_back(Locate(f, seq, type, i));
  return places;
}

void Assemble(const Family& f, const std::valarray<int>& seq, const std::valarray<int>& type,
              std::valarray<double>& out) {
  const std::vector<Place> places = Places(f, seq, type);
  // Resizing a valarray discards its contents, which is harmless because the loop sets each
  // element. It also means out must not be one of the family's own arrays.
  if (out.size() != places.size())
    out.resize(places.size());
  for (std::size_t i = 0; i < places.size(); ++i)
    out[i] = (*places[i].array)[places[i].index];
}

void Split(const Family& f, const std::valarray<double>& full, const std::valarray<int>& seq,
           const std::valarray<int>& type) {
  const std::vector<Place> places = Places(f, seq, type);
  // A longer full vector is accepted and its tail ignored. If two entries name the same place, the
  // later one wins.
  if (full.size() < places.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  for (std::size_t i = 0; i < places.size(); ++i)
    (*places[i].array)[places[i].index] = full[i];
}

// Each value of every array of the family is named by exactly one entry.
void CheckCovered(const Family& f, const std::valarray<int>& seq, const std::valarray<int>& type) {
  const std::vector<Place> places = Places(f, seq, type);
  for (const std::valarray<double>* a : f.arrays) {
    // Counts how often each index is named. For an array of three values, indices 0, 2, 2 give
    // counts 1, 0, 2, and the 0 at index 1 throws. An empty array passes without entries.
    std::vector<int> named(a->size(), 0);
    for (const Place& p : places)
      if (p.array == a)
        ++named[p.index];
    for (int n : named)
      if (n != 1)
        throw CInvalidSubject(__FILE__, __LINE__);
  }
}

} // namespace

void SetXVector(std::valarray<double>& ind, std::valarray<double>& link,
                std::valarray<double>& syn, std::valarray<double>& constant,
                std::valarray<int>& seq, std::valarray<int>& type, std::valarray<double>& out) {
  Assemble({kIndDVar, {&ind, &link, &syn, &constant}}, seq, type, out);
}

void ExtractAllTypeDV(std::valarray<double>& full, std::valarray<int>& seq,
                      std::valarray<int>& type, std::valarray<double>& ind,
                      std::valarray<double>& constant, std::valarray<double>& link,
                      std::valarray<double>& syn) {
  // The parameters put constants before linked variables, but the list here must follow the type
  // codes, with constants last, or values would land in the wrong arrays.
  Split({kIndDVar, {&ind, &link, &syn, &constant}}, full, seq, type);
}

void SetRVector(std::valarray<double>& ind, std::valarray<double>& link,
                std::valarray<double>& syn, std::valarray<int>& seq, std::valarray<int>& type,
                std::valarray<double>& out) {
  Assemble({kIndResp, {&ind, &link, &syn}}, seq, type, out);
}

void ExtractAllTypeResp(std::valarray<double>& full, std::valarray<int>& seq,
                        std::valarray<int>& type, std::valarray<double>& ind,
                        std::valarray<double>& link, std::valarray<double>& syn) {
  Split({kIndResp, {&ind, &link, &syn}}, full, seq, type);
}

void InitLocalTypeOrder() {
  morv::Relog(__FILE__, __LINE__, [] {
    CDB& db = RunCopy();
    CheckCovered({kIndDVar, {&db.m_valdIDVar, &db.m_valdLDVar, &db.m_valdSDVar, &db.m_valdCDVar}},
                 db.m_valnDVarSeq, db.m_valnDVarType);
    CheckCovered({kIndResp, {&db.m_valdIResp, &db.m_valdLResp, &db.m_valdSResp}},
                 db.m_valnRespSeq, db.m_valnRespType);
  });
}
