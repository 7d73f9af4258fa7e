// CDB::Dump: the text dump of the whole problem copy, in member order. Every
// array goes through the CDebugUtil dumps (blank line, caption, five values
// a line); a kind the task does not have is left out.
#include <string>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "morvkit/CDebugUtil.h"
#include "runstore/CDB.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// The references of linked or synthetic entries, then per entry its
// argument rows under "<label> %d".
void ReferenceBlocks(FILE* out, const std::string& caption, const std::valarray<int>& refs,
                     const char* label, std::initializer_list<std::pair<const char*, const Rows*>> rows) {
  // Empty references end the block before the caption, so a task without such entries gets no bare
  // heading.
  if (refs.size() == 0)
    return;
  CDebugUtil::DumpIntegerArray(caption, out, refs);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    // The number printed is the position in refs, counted from 0, and not the reference stored
    // there; that value stands in the array dumped above.
    std::fprintf(out, "\n%s %d\n", label, static_cast<int>(i));
    // Each list should hold one row per reference, but a shorter one is tolerated. With three
    // references and a list of two rows, entry 2 still gets its title, followed by an empty
    // vector, so every entry shows the same titles. The lists come in as pointers, so building the
    // argument copies no rows.
    for (const auto& [title, list] : rows)
      CDebugUtil::DumpIntegerVector(title, out, i < list->size() ? (*list)[i] : std::vector<int>());
  }
}

// The caption is left out together with the values, so a missing caption in the dump means a
// length of zero and not a run of zero values.
void DoubleIfAny(FILE* out, const char* caption, const std::valarray<double>& v) {
  if (v.size())
    CDebugUtil::DumpDoubleArray(caption, out, v);
}

// The method, print, sense and probabilistic lines and the 24 optimizer
// parameters that gradient and response-surface tasks share.
void OptimizerLines(FILE* out, const CDB& db, const CANLControl& rbo) {
  // Method, print and sense come from the getters of the problem copy; the rbo argument supplies
  // just the two probabilistic lines below.
  std::fprintf(out, "KEP Optimization algorithm flag = %d\n", db.GetKEPMethod());
  std::fprintf(out, "Debug print flag = %d\n", db.GetKEPPrint());
  std::fprintf(out, "Minimization/maximization flag = %d\n", db.GetKEPMinimize());
  std::fprintf(out, "Probabilistic analysis method flag = %d\n", int(rbo.RBOMethod));
  std::fprintf(out, "Probabilistic simulation point count = %d\n", int(rbo.RBONumPoints));
  // IPRM(1..4) and IPRM(6..12): IWRITE (5) is fixed.
  static const std::pair<const char*, int> ints[] = {
      {"IGRAD  = %i\n", 1}, {"ISCAL  = %i\n", 2},  {"ITMAX  = %i\n", 3},  {"ITRMOP = %i\n", 4},
      {"NGMAX  = %i\n", 6}, {"IGMAX  = %i\n", 7},  {"JTMAX  = %i\n", 8},  {"ITRMST = %i\n", 9},
      {"JPRINT = %i\n", 10}, {"IPRNT1 = %i\n", 11}, {"IPRNT2 = %i\n", 12}};
  // Slots are counted from 1 as in IPRM, the vector from 0: IGRAD with slot 1 reads element 0,
  // IPRNT2 with slot 12 reads element 11. The vector must therefore hold at least 12 values;
  // LoadTask gives it 20. Every format in the table has to take exactly one int, since nothing
  // checks it against the argument.
  for (const auto& [format, slot] : ints)
    std::fprintf(out, format, db.m_vnIPRM[std::size_t(slot - 1)]);
  // The position in this table is the index into m_vdRPRM, so the order must stay that of the list
  // LoadTask copies for gradient tasks: CT at 0 up to DELSTR at 12. For response-surface tasks
  // LoadTask fills only the first four, and the other nine keep the zeros it starts with.
  static const char* const reals[] = {"CT     = %g\n", "CTMIN  = %g\n", "DABOBJ = %g\n",
                                      "DELOBJ = %g\n", "DOBJ1  = %g\n", "DOBJ2  = %g\n",
                                      "DX1    = %g\n", "DX2    = %g\n", "FDCH   = %g\n",
                                      "FDCHM  = %g\n", "RMVLMZ = %g\n", "DABSTR = %g\n",
                                      "DELSTR = %g\n"};
  for (std::size_t k = 0; k < std::size(reals); ++k)
    std::fprintf(out, reals[k], db.m_vdRPRM[k]);
}

// The task type decides which control block of the task is read, so the settings of the other
// blocks never show up in the dump.
void MethodSettings(FILE* out, const CDB& db) {
  const CTask& t = db.m_Task;
  // One buffer serves both flag lists and both task types that have them; each list must be
  // written out before the next getter refills it.
  std::valarray<int> flags;
  switch (int(t.TaskType)) {
  case kDGOTask:
    OptimizerLines(out, db, t.m_DGOControl.RBO);
    break;
  case kRSATask: {
    const CRSAControl& c = t.m_RSAControl;
    // The casts here and below matter because fprintf does not convert its variable arguments: a
    // field that is not an int would not match %d.
    std::fprintf(out, "Type of the DOE = %d\n", int(c.InitDOE));
    std::fprintf(out, "DOE option = %d\n", int(c.SubModelCode));
    std::fprintf(out, "Model order = %d\n", int(c.ModelOrder));
    std::fprintf(out, "Minimum number of points to evaluate = %d\n", int(c.MinPoints));
    t.GetAnalyzeFlags(flags);
    CDebugUtil::DumpIntegerArray("Analyze Flags", out, flags);
    std::fprintf(out, "Maximum number of points to evaluate = %d\n", int(c.MaxPoints));
    std::fprintf(out, "Relative move limit when linear to bilinear model is available = %g\n", double(c.RelLinearML));
    std::fprintf(out, "Absolute move limit when linear to bilinear model is available = %g\n", double(c.AbsLinearML));
    std::fprintf(out, "Relative move limit when bilinear up to full quadratic model is available = %g\n", double(c.RelMixedML));
    std::fprintf(out, "Absolute move limit when bilinear up to full quadratic model is available = %g\n", double(c.AbsMixedML));
    std::fprintf(out, "Relative move limit when full quadratic model is available = %g\n", double(c.RelQuadML));
    std::fprintf(out, "Absolute move limit when full quadratic model is available = %g\n", double(c.AbsQuadML));
    std::fprintf(out, "Number of global approximate optimizations for convergence = %d\n", int(c.NumIterCnv));
    std::fprintf(out, "Relative hard convergence     = %g\n", double(c.RelHardCnv));
    std::fprintf(out, "Relative soft convergence     = %g\n", double(c.RelSoftCnv));
    std::fprintf(out, "Relative KEP soft convergence = %g\n", double(c.RelKEPSoftCnv));
    std::fprintf(out, "Absolute hard convergence     = %g\n", double(c.AbsHardCnv));
    std::fprintf(out, "Absolute soft convergence     = %g\n", double(c.AbsSoftCnv));
    std::fprintf(out, "Absolute KEP soft convergence = %g\n", double(c.AbsKEPSoftCnv));
    // The surface's own move limits and convergence limits come first, then the same optimizer
    // lines that a gradient task prints.
    OptimizerLines(out, db, c.RBO);
    break;
  }
  case kDOETask: {
    const CDOEControl& c = t.m_DOEControl;
    const long method = c.Method;
    // The method doubles as the index into Options, so its range is checked first. The test for a
    // negative value must come before the cast: -1 turned into size_t would be a huge number and
    // not a recognisable negative one.
    const bool known = method >= 0 && std::size_t(method) < c.Options.size();
    std::fprintf(out, "Type of the DOE = %d\n", int(method));
    // A method outside the table prints option 0, which looks the same as a stored option of 0;
    // the method line above tells the two apart.
    std::fprintf(out, "DOE option = %d\n", known ? int(c.Options[std::size_t(method)]) : 0);
    std::fprintf(out, "Model order = %d\n", int(c.Model));
    std::fprintf(out, "DOE Task = %d\n", int(c.Action));
    std::fprintf(out, "D-Optimal Design Flag = %d\n", int(c.DOptimalFlag));
    std::fprintf(out, "Number of points for a doptimal design = %d\n", int(c.DOptimalPoints));
    std::fprintf(out, "DVar constraint flag = %d\n", int(c.DVarConstFlag));
    t.GetAnalyzeFlags(flags);
    CDebugUtil::DumpIntegerArray("Analyze Flags", out, flags);
    t.GetLockedFlags(flags);
    CDebugUtil::DumpIntegerArray("Locked Flags ", out, flags); // the trailing blank is the dump's own
    break;
  }
  // Analysis tasks run no optimizer lines: only the two probabilistic settings are taken, straight
  // from their own control block.
  case kANLTask:
    std::fprintf(out, "Probabilistic analysis method flag = %d\n", int(t.m_ANLControl.RBOMethod));
    std::fprintf(out, "Probabilistic simulation point count = %d\n", int(t.m_ANLControl.RBONumPoints));
    break;
  default: // non-gradient tasks: their settings are not dumped
    break;
  }
}

} // namespace

// Sections follow a fixed order: header and counts, raw parameters, method settings, design
// variables, responses, objectives, constraints, then link, equation and set specifications. Only
// members are read and nothing is fetched from the database tables here, so the text shows the
// state of the copy at the moment of the call.
void CDB::Dump(FILE* out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    int major = 0, minor = 0, build = 0;
    GetDBVersion(&major, &minor, &build);
    std::fprintf(out, "\n%s\n", std::string(80, '*').c_str());
    std::fprintf(out, "DB Object v%d.%d  (%d)\n", major, minor, build);
    std::fprintf(out, "Task ID = %d\n", int(m_Task.TaskID));
    std::fprintf(out, "Task Type = %d\n", int(m_Task.TaskType));
    std::fprintf(out, "Debug output level = %d\n", m_nDebug);
    // These counts come from the task record and not from the arrays, so comparing them with the
    // lengths dumped further down shows whether the two agree.
    const std::pair<const char*, unsigned long> counts[] = {
        {"independent design variables", m_Task.NumIndDV},
        {"linked design variables", m_Task.NumLinkDV},
        {"synthetic design variables", m_Task.NumSynDV},
        {"constant design variables", m_Task.NumConstDV},
        {"random design variables", m_Task.NumRandomDV},
        {"independent responses", m_Task.NumIndResp},
        {"linked responses", m_Task.NumLinkResp},
        {"synthetic responses", m_Task.NumSynResp},
        {"random responses", m_Task.NumRandomResp},
        {"user defined design points", m_Task.NumUserPoints}};
    for (const auto& [what, n] : counts)
      std::fprintf(out, "Number of %s = %d\n", what, int(n));
    std::fprintf(out, "Design variable transfer file name: %s\n", m_Task.DVTransferFile.c_str());
    std::fprintf(out, "Response transfer file name: %s\n", m_Task.RespTransferFile.c_str());
    std::fprintf(out, "Analysis program file name: %s\n", m_Task.AnalysisProgram.c_str());
    std::fprintf(out, "Analysis program's command line: %s\n", m_Task.ProgramArguments.c_str());
    // Both vectors are written raw and in full, 20 values each as LoadTask sizes them. The penalty
    // values in RPRM(14..17) appear only here, because the named lines of OptimizerLines stop at
    // RPRM(13).
    CDebugUtil::DumpDoubleVector("RPRM", out, m_vdRPRM);
    CDebugUtil::DumpIntegerVector("IPRM", out, m_vnIPRM);
    MethodSettings(out, *this);

    // Independent variables and their bounds and scales are written even when empty; the other
    // kinds depend on their length.
    CDebugUtil::DumpDoubleArray("IDVar values", out, m_valdIDVar);
    DoubleIfAny(out, "LDVar values", m_valdLDVar);
    DoubleIfAny(out, "SDVar values", m_valdSDVar);
    DoubleIfAny(out, "CDVar values", m_valdCDVar);
    CDebugUtil::DumpDoubleArray("Lower bounds on IDVars", out, m_valdLower);
    CDebugUtil::DumpDoubleArray("Upper bounds on IDVars", out, m_valdUpper);
    CDebugUtil::DumpDoubleArray("Scale factors on IDVars", out, m_valdScale);
    // The values decide for the bounds as well: a task with linked variables but no stored link
    // bounds still gets both captions.
    if (m_valdLDVar.size()) {
      CDebugUtil::DumpDoubleArray("Lower bounds on LDVars", out, m_valdLinkLower);
      CDebugUtil::DumpDoubleArray("Upper bounds on LDVars", out, m_valdLinkUpper);
    }
    if (m_valdSDVar.size()) {
      CDebugUtil::DumpDoubleArray("Lower bounds on SDVars", out, m_valdSynLower);
      CDebugUtil::DumpDoubleArray("Upper bounds on SDVars", out, m_valdSynUpper);
    }
    // Read these two arrays side by side: entry n of the type flags belongs to entry n of the
    // indices.
    CDebugUtil::DumpIntegerArray("Indices into DVar arrays", out, m_valnDVarSeq);
    CDebugUtil::DumpIntegerArray("Type flags for each index", out, m_valnDVarType);
    // The rows printed under reference i are those LoadDVar stored for position i, so the
    // reference array and its lists must be changed together.
    ReferenceBlocks(out, "Link Indices for LDVars", m_valnDVarLinkRef, "Link Reference",
                    {{"Link Subject Indices", &m_mnDVarLinkSubj},
                     {"Link Subject Types", &m_mnDVarLinkType}});
    // Synthetic entries carry a third list, the subject lengths, which linked entries do not have.
    ReferenceBlocks(out, "Eqn Indices for SDVars", m_valnDVarSynRef, "Synthetic Reference",
                    {{"Synthetic Subject Indices", &m_mnDVarSynSubj},
                     {"Synthetic Subject Types", &m_mnDVarSynType},
                     {"Synthetic Subject Lengths", &m_mnDVarSynLen}});
    if (m_valnDiscreteRef.size())
      CDebugUtil::DumpIntegerArray("Set indices for IDVars", out, m_valnDiscreteRef);
    // The random parameters stand for the whole group: without them the indices and distributions
    // are left out too, even if those hold values.
    if (m_valnDVarRBOParams.size()) {
      CDebugUtil::DumpIntegerArray("DVar random indices", out, m_valnDVarRBOIndices);
      CDebugUtil::DumpIntegerArray("DVar random parameters", out, m_valnDVarRBOParams);
      CDebugUtil::DumpIntegerArray("DVar random distributions", out, m_valnDVarRBODists);
    }

    CDebugUtil::DumpDoubleArray("IResp values", out, m_valdIResp);
    DoubleIfAny(out, "LResp values", m_valdLResp);
    DoubleIfAny(out, "SResp values", m_valdSResp);
    CDebugUtil::DumpIntegerArray("Indices into DResp arrays", out, m_valnRespSeq);
    CDebugUtil::DumpIntegerArray("Type flags for each index", out, m_valnRespType);
    ReferenceBlocks(out, "Link Indices for LResp", m_valnRespLinkRef, "Link Reference",
                    {{"Link Subject Indices", &m_mnRespLinkSubj},
                     {"Link Subject Types", &m_mnRespLinkType}});
    ReferenceBlocks(out, "Synthetic Indices for SResp", m_valnRespSynRef, "Synthetic Reference",
                    {{"Synthetic Subject Indices", &m_mnRespSynSubj},
                     {"Synthetic Subject Types", &m_mnRespSynType},
                     {"Synthetic Subject Lengths", &m_mnRespSynLen}});
    // Same rule as for the random design variables, except that responses have no list of
    // distributions.
    if (m_valnRespRBOParams.size()) {
      CDebugUtil::DumpIntegerArray("Response random indices", out, m_valnRespRBOIndices);
      CDebugUtil::DumpIntegerArray("Response random parameters", out, m_valnRespRBOParams);
    }

    // The subject indices decide for all seven objective arrays.
    if (m_valnObjSubj.size()) {
      CDebugUtil::DumpDoubleArray("Worst Objective Values", out, m_valdObjWorst);
      CDebugUtil::DumpDoubleArray("Target Objective Values", out, m_valdObjTarget);
      CDebugUtil::DumpDoubleArray("Objective Weights", out, m_valdObjWeight);
      CDebugUtil::DumpIntegerArray("Objective Goal Flags", out, m_valnObjGoal);
      CDebugUtil::DumpIntegerArray("Worst Defined Values", out, m_valnObjWorstDefined);
      CDebugUtil::DumpIntegerArray("Objective Subject Indices", out, m_valnObjSubj);
      CDebugUtil::DumpIntegerArray("Objective Subject Types", out, m_valnObjSubjType);
    }
    // LoadDCons sizes the values from the bounds, so this test amounts to asking whether there are
    // bounds. Three bounds give three values, which show as zeros until something has set them.
    if (m_valdConsValue.size()) {
      CDebugUtil::DumpDoubleArray("Constraint Bounds", out, m_valdConsBound);
      CDebugUtil::DumpDoubleArray("Constraint Scales", out, m_valdConsScale);
      CDebugUtil::DumpIntegerArray("Constraint Type Flags", out, m_valnConsMult);
      CDebugUtil::DumpDoubleArray("Constraints", out, m_valdConsValue);
      CDebugUtil::DumpIntegerArray("Constraint Subject Indices", out, m_valnConsSubj);
      CDebugUtil::DumpIntegerArray("Constraint Subject Types", out, m_valnConsSubjType);
    }
    // The coefficient vectors all carry the same caption, without their ID; the first belongs to
    // the first ID above, the second to the second, and so on.
    if (!m_vnLinkIDs.empty()) {
      CDebugUtil::DumpIntegerVector("Link Spec IDs", out, m_vnLinkIDs);
      for (const std::vector<double>& coef : m_mdLinkCoef)
        CDebugUtil::DumpDoubleVector("Link Specification", out, coef);
    }
    // The IDs open the section but the names drive the loop, and arguments and expressions are
    // indexed by the name's position without a check. That rests on LoadDEqn giving the three text
    // lists one length. A name f with arguments x,y and expression x+y prints as f(x,y) = x+y.
    if (!m_vnEqnIDs.empty()) {
      CDebugUtil::DumpIntegerVector("Synthetic Spec IDs", out, m_vnEqnIDs);
      // Stored texts go through "%s", never as the format.
      for (std::size_t i = 0; i < m_vstrEqnName.size(); ++i)
        std::fprintf(out, "%s(%s) = %s\n", m_vstrEqnName[i].c_str(), m_vstrEqnArgs[i].c_str(),
                     m_vstrEqnExpr[i].c_str());
    }
    // As with the links, each set of values is matched to its ID by position alone.
    if (m_valnSetIDs.size()) {
      CDebugUtil::DumpIntegerArray("Set Spec IDs", out, m_valnSetIDs);
      for (const std::vector<double>& set : m_mdSets)
        CDebugUtil::DumpDoubleVector("Set values", out, set);
    }
    // Flushing hands the text to the system now, so it is not lost in the buffer if the process
    // dies later. The stream stays open; closing it is left to the caller.
    std::fflush(out);
  });
}
