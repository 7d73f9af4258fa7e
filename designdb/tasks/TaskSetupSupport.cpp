/*
 * Numbers the entries of a new task's design tables and gathers the lists those tables store. For
 * each entry, TransferOrder::Add first gives the position q in the whole transfer vector, then
 * KindLists::Add gives the index k within one kind and writes it back at q through Place.
 * ResolveArgs can then look arguments up in the ID lists, and SetTransferLists hands the finished
 * lists to the table. Overfull lists and unequal group lengths print an error and throw CMakeTask.
 */
#include "tasks/TaskSetupSupport.h"

#include <cctype>
#include <cstdio>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "tasks/CTask.h"

namespace tasksetup {

POD* Database(const CTask& task) {
  POD* pod = task.GetDatabase();
  if (!pod)
    throw CNoDatabaseOpen(__FILE__, __LINE__);
  return pod;
}

std::string ElementName(const std::string& name, unsigned long length, unsigned long e) {
  if (length < 2)
    return name;
  // Room for the underscore, the 20 digits of the largest 64-bit value and the terminating null.
  char suffix[24];
  snprintf(suffix, sizeof suffix, "_%lu", e);
  return name + suffix;
}

namespace {
struct Words {
  int subjectType;
  const char* singular;
  const char* plural;
};
// Searched by subjectType, not indexed by it, so the order of rows is free; a type without a row
// gets the general words.
constexpr Words kWords[] = {
    {kIndDVar, "independent design variable", "independent design variables"},
    {kLinkDVar, "linked design variable", "linked design variables"},
    {kSynDVar, "synthetic design variable", "synthetic design variables"},
    {kConstDVar, "constant design variable", "constant design variables"},
    {kIndResp, "independent response", "independent responses"},
    {kLinkResp, "linked response", "linked responses"},
    {kSynResp, "synthetic response", "synthetic responses"},
};
const Words* Find(int subjectType) {
  for (const Words& w : kWords)
    if (w.subjectType == subjectType)
      return &w;
  return nullptr;
}
} // namespace

const char* SubjectWords(int subjectType) {
  const Words* w = Find(subjectType);
  return w ? w->plural : "entries";
}

const char* OwnerWords(int subjectType) {
  const Words* w = Find(subjectType);
  return w ? w->singular : "entry";
}

std::size_t Slots::Take(const std::string& owner) {
  // Checked before m_next moves: a list of size 2 gives 0 and 1, and the third call throws with
  // Used() still 2.
  if (m_next >= m_size) {
    LError("(Make Task) : %s gives more %s than the study counts (%d).\n", owner.c_str(),
           m_what.c_str(), static_cast<int>(m_size));
    LPrint("     Check the transfer indexes and lengths of the study.\n\n");
    throw CMakeTask(__FILE__, __LINE__);
  }
  return m_next++;
}

TransferOrder::TransferOrder(std::size_t n, int nRandom, int paramDefault,
                             const char* entryWords, const char* randomWords)
    : seq(n), type(n), rboIndices(n, -1), rboParams(nRandom > 0 ? n : 0, paramDefault),
      m_entries(n, entryWords), m_random(Size(nRandom), randomWords) {}

std::size_t TransferOrder::Add(const CStudyEntry& member, bool opensRandom,
                               const std::string& owner) {
  const std::size_t q = m_entries.Take(owner);
  if (long(member.IsRandomFlag) == 0)
    return q;
  // The walk hands over a random member only in a group that an opening
  // member leads, and taking a number succeeded only when random variables
  // were counted, so there is a number and RBOParams has its n slots.
  if (opensRandom)
    m_random.Take(owner);
  // Used() - 1 is the number taken last, so children share their parent's: the first opening
  // member and its children get 0, the next opening member gets 1.
  rboIndices[q] = static_cast<int>(m_random.Used()) - 1;
  rboParams[q] = member.RandParam;
  return q;
}

// For an independent, a linked and another independent entry, seq becomes 0, 0, 1; only together
// with type does it identify an entry.
void TransferOrder::Place(std::size_t q, int subjectType, std::size_t k) {
  seq[q] = static_cast<int>(k);
  type[q] = subjectType;
}

KindLists::KindLists(int count, int subjectType)
    : subjectType(subjectType), ids(Size(count)), names(Size(count)),
      slots(Size(count), SubjectWords(subjectType)) {}

std::size_t KindLists::Add(TransferOrder& order, std::size_t q, const CStudyEntry& rec,
                           unsigned long e, const std::string& owner) {
  // Every element of an array takes its own slot with the same DB_ID, so a length of 3 repeats the
  // ID three times and only the names differ.
  const std::size_t k = slots.Take(owner);
  ids[k] = rec.DB_ID;
  names[k] = ElementName(rec.Name, rec.Length, e);
  order.Place(q, subjectType, k);
  return k;
}

void RefuseLength(const char* word, const CStudyEntry& child, const CStudyEntry& parent) {
  std::string lower(word);
  // The word moves into mid-sentence, hence the small letter; the cast is needed because tolower
  // is undefined for negative char values.
  if (!lower.empty())
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  LError("(Make Task) : Random %s %s has %d elements, but its random parent\n", lower.c_str(),
         child.Name.c_str(), static_cast<int>(static_cast<unsigned long>(child.Length)));
  LPrint("     %s has %d.  Every member of a random group must be as long as its parent.\n\n",
         parent.Name.c_str(), static_cast<int>(static_cast<unsigned long>(parent.Length)));
  throw CMakeTask(__FILE__, __LINE__);
}

ArgRows ResolveArgs(CTask& task, int ownerType, const CStudyEntry& owner,
                    const std::vector<Lookup>& lookups, ArgLengths lengths) {
  std::vector<int> args, starts, given;
  owner.GetArgs(args);
  owner.GetIdx(starts);
  ArgRows rows;
  rows.subjects.assign(args.size(), 0);
  rows.types.assign(args.size(), 0);
  rows.lengths.assign(args.size(), 0);
  std::vector<int> none;
  if (lengths == ArgLengths::Given)
    owner.GetLen(given);
  // A reference, not a copy: with Zeros the same vector goes to ID2Index as argument lengths and
  // as the lengths to fill.
  std::vector<int>& in = lengths == ArgLengths::Zeros ? rows.lengths
                         : lengths == ArgLengths::None ? none
                                                       : given;
  // All lookups work on the same rows, so each adds its kind's results to those of the earlier
  // ones.
  for (const Lookup& l : lookups)
    task.ID2Index(ownerType, owner.Name, *l.ids, l.type, l.subjectType, args, starts, in,
                  rows.subjects, rows.types, rows.lengths);
  return rows;
}

void SetTransferLists(tables::TransferLists& table, const TransferOrder& order,
                      const KindLists& ind, const KindLists& link, const KindLists& syn,
                      const ArgumentRows& rows) {
  table.SetSeq(order.seq);
  table.SetType(order.type);
  table.SetIndIDs(ind.ids);
  table.SetLinkIDs(link.ids);
  table.SetSynIDs(syn.ids);
  table.SetLinkSubj(rows.linkSubj);
  table.SetLinkSubjType(rows.linkType);
  table.SetSynSubj(rows.synSubj);
  table.SetSynSubjType(rows.synType);
  table.SetSynSubjLength(rows.synLen);
  table.SetRBOIndices(order.rboIndices);
  // Empty when no random variables were counted, whereas the random indices still have one slot
  // per entry, all -1.
  table.SetRBOParams(order.rboParams);
}

} // namespace tasksetup
