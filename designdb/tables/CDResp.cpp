/*
 * Gives access to a task's response lists and derives two things from them: the transfer entries
 * grouped by response record, and the constrained sides of the responses. The constraints are not
 * held here but fetched from the task's constraint table on each call. VisitConstrSides does the
 * checking and filtering, and both ForEachConstrSide and GetConstrBounds are built on it, so they
 * agree on which constraints count. A response is addressed by its kind and its position within
 * that kind; the kind minus kFirstRespType picks the slot in the local three-element arrays.
 */
#include "tables/CDResp.h"

#include "MorvCodes.h"
#include "tables/CDCons.h"
#include "tables/TableSupport.h"

using tables::CopyList;

// CopyList takes the destination first, so the setters name the member first and the getters name
// the argument first. Swapping the two in a setter would not compile, as v is const.
void CDResp::SetLinkRef(const std::vector<int>& v) { CopyList(m_vnLinkRef, v); }
void CDResp::SetSynRef(const std::vector<int>& v) { CopyList(m_vnSynRef, v); }
void CDResp::IsPassFail(std::vector<int>& v) const { CopyList(v, m_vnPassFail); }
void CDResp::IsPassFail(std::valarray<int>& v) const { CopyList(v, m_vnPassFail); }
void CDResp::SetIsPassFail(const std::vector<int>& v) { CopyList(m_vnPassFail, v); }

// Only the name list changes here; the ID and reference lists of the same kind are left as they
// are, so an insertion must be matched there by the caller.
void CDResp::SetIndName(const std::string& name, int i) { tables::SetNameAt(IndName, name, i); }
void CDResp::SetLinkName(const std::string& name, int i) { tables::SetNameAt(LinkName, name, i); }
void CDResp::SetSynName(const std::string& name, int i) { tables::SetNameAt(SynName, name, i); }

std::string CDResp::GetName(int type, int i) const {
  switch (type) {
  case kIndResp: return tables::NameAt(IndName, i);
  case kLinkResp: return tables::NameAt(LinkName, i);
  case kSynResp: return tables::NameAt(SynName, i);
  default: return std::string();
  }
}

int CDResp::NameCount(int type) const {
  switch (type) {
  case kIndResp: return static_cast<int>(IndName.size());
  case kLinkResp: return static_cast<int>(LinkName.size());
  case kSynResp: return static_cast<int>(SynName.size());
  default: return 0;
  }
}

void CDResp::IDRespObjects(std::vector<int>& last, std::vector<int>& count, std::vector<int>& seq,
                           std::vector<int>& type, std::vector<int>& param) const {
  morv::Relog(__FILE__, __LINE__, [&] {
    // The outputs are emptied before anything can throw, so a bad type leaves no results of an
    // earlier call behind.
    last.clear(), count.clear(), seq.clear(), type.clear(), param.clear();
    // The ID lists stand in the order of the type numbers counted from kIndResp: type 24 selects
    // the independent IDs, 25 the linked and 26 the synthetic ones. A new kind would have to keep
    // this order.
    const std::vector<int> ids =
        tables::TransferIDs(m_vnSeq, m_vnType, kIndResp, {&m_vnIndIDs, &m_vnLinkIDs, &m_vnSynIDs});
    tables::GroupTransfer(ids, m_vnSeq, m_vnType, m_vnRBOParams, last, count, seq, type, param);
  });
}

void CDResp::ForEachConstrSide(const std::function<void(const ConstrSide&)>& visit) const {
  morv::Relog(__FILE__, __LINE__, [&] { VisitConstrSides(visit); });
}

void CDResp::VisitConstrSides(const std::function<void(const ConstrSide&)>& visit) const {
  const CDCons cons = tables::Fetch<CDCons>(m_pDatabase, TaskID);
  // Ordered by kind like the ID lists, so that type - kFirstRespType indexes it; a linked response
  // (25) is checked against sizes[1].
  const std::size_t sizes[3] = {m_vnIndIDs.size(), m_vnLinkIDs.size(), m_vnSynIDs.size()};
  std::vector<int> subj, subjType, mult;
  std::vector<double> bound, scale;
  cons.GetSubj(subj), cons.GetSubjType(subjType), cons.GetMult(mult);
  cons.GetBound(bound), cons.GetScale(scale);
  for (std::size_t c = 0; c < subj.size(); ++c) {
    // A type list shorter than the subject list yields -1 here, which is no valid kind and so ends
    // in CInvalidType below instead of being skipped.
    const int type = tables::At(subjType, static_cast<long>(c), -1);
    if (type == kLinkDVar || type == kSynDVar)
      continue;
    if (type < kFirstRespType || type > kLastRespType)
      throw CInvalidType(__FILE__, __LINE__);
    // A subject outside its kind, or a constraint whose lists are cut
    // short, names no response: it is passed over rather than visited.
    const int s = subj[c];
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // value. The type was confined to the response kinds above, which keeps the index into sizes
    // within 0..2.
    if (s < 0 || static_cast<std::size_t>(s) >= sizes[type - kFirstRespType] ||
        c >= mult.size() || c >= bound.size() || c >= scale.size())
      continue;
    // A multiplier below 1 marks a lower bound, anything else an upper one: -1 gives lower = true,
    // 1 gives lower = false.
    visit({type, static_cast<std::size_t>(s), mult[c] < 1, bound[c], scale[c]});
  }
}

void CDResp::GetConstrBounds(std::vector<double>& indLower, std::vector<double>& indLowerScale,
                             std::vector<double>& indUpper, std::vector<double>& indUpperScale,
                             std::vector<double>& linkLower, std::vector<double>& linkLowerScale,
                             std::vector<double>& linkUpper, std::vector<double>& linkUpperScale,
                             std::vector<double>& synLower, std::vector<double>& synLowerScale,
                             std::vector<double>& synUpper,
                             std::vector<double>& synUpperScale) const {
  morv::Relog(__FILE__, __LINE__, [&] {
    // One group of four outputs per response kind: lower, lower scale,
    // upper, upper scale. Scale -1.0 marks a side without a constraint.
    struct Side {
      std::vector<double>*lower, *lowerScale, *upper, *upperScale;
    };
    const Side outputs[3] = {{&indLower, &indLowerScale, &indUpper, &indUpperScale},
                             {&linkLower, &linkLowerScale, &linkUpper, &linkUpperScale},
                             {&synLower, &synLowerScale, &synUpper, &synUpperScale}};
    const std::size_t sizes[3] = {m_vnIndIDs.size(), m_vnLinkIDs.size(), m_vnSynIDs.size()};
    for (int k = 0; k < 3; ++k) {
      // resize fills only the elements it adds. Entries already in a caller's vector keep their
      // values, so empty vectors must be passed to get the defaults throughout.
      outputs[k].lower->resize(sizes[k], 0.0);
      outputs[k].upper->resize(sizes[k], 0.0);
      outputs[k].lowerScale->resize(sizes[k], -1.0);
      outputs[k].upperScale->resize(sizes[k], -1.0);
    }
    // When several constraints name the same side of one response, the last in table order wins,
    // as each visit overwrites the bound and its scale together.
    VisitConstrSides([&](const ConstrSide& c) {
      const Side& out = outputs[c.kind - kFirstRespType];
      (*(c.lower ? out.lower : out.upper))[c.s] = c.bound;
      (*(c.lower ? out.lowerScale : out.upperScale))[c.s] = c.scale;
    });
  });
}

void CDResp::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDResp table(pod);
    // The task ID is the key GetObject looks up, so it has to be set before the call.
    table.TaskID = task;
    if (table.GetObject() && !table.m_vnSeq.empty())
      table.Report(out);
  });
}
