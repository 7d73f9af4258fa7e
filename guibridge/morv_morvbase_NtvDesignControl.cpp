// The natives of morv.morvbase.NtvDesignControl: the current design control
// (task-level settings and the five method controls) moved between the
// database and six Java objects of the front end: the design-control
// object, the gradient, response-surface, experiment and non-gradient
// objects, each ending with the probabilistic block, and the
// probabilistic-analysis object.
//
// Every carried setting is one row of one table, in the order in which the
// get native calls its setter. Three orders leave the table's:
//   lookups (both init natives): ExeCmdArgs right after ApproxID, the
//     experiment lists right after Model, MinIter before ConvIter;
//   the put native's getters: ExeCmdArgs right after ApproxID, FDSaveFlag
//     before GradExe.
// Fields no row carries (the reuse-design-points flag, the point
// tolerance, the check-task list, NDSCRT, the response-surface sub-model,
// the first population word) are stored with their defaults by the put
// native, which starts from a default design control.
#include "morv_morvbase_NtvDesignControl.h"

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "ArrayReads.h"
#include "AuxiliaryNatives.h"
#include "morv_util.h"
#include "tasks/CDesignControl.h"

namespace {

using namespace bridge;

// The object number of a row runs from 0 to 5 and indexes the array that each native builds as dc,
// dgo, rsa, doe, ngo, anl. A change of that order, or a seventh object, has to be made in the
// table, in the four natives and here together.
constexpr int kObjects = 6;
using Ref = std::variant<vbINT32*, vbFLOAT64*, std::string*>;
using FieldOf = Ref (*)(CDesignControl&);

// kOptions: setDesignOptions (both lists) and getDesignOptions;
// kIndices: getSelections only.
enum class Kind { kInt, kDouble, kText, kOptions, kIndices };

// One row drives both directions: its setter is looked up and called by the get natives, its
// getter by the put natives. The position of the row in the table is also its slot in both
// method-ID caches, so code elsewhere refers to a row by its index or finds it by stem.
struct Row {
  int object;
  // Has to be unique in the table, because At returns the first match. Accessor names cannot serve
  // as the key, since objects share them: setPrintLevel belongs to the row DGOPrint on object 1
  // and to RSAPrint on object 2.
  std::string stem;   // names the row; the cache names' stem
  std::string setter; // empty: no setter
  std::string getter; // empty: no getter
  Kind kind;
  // Gives the address of the setting inside whichever record is passed, so the same row reads from
  // a loaded record and writes into one being filled. It is null for the two list rows, which Give
  // and Take handle without calling it.
  FieldOf field;
  std::string getText, putText; // text rows: the failure texts of the two sides
  std::string putLookupText;    // a lookup text that is not the usual one
};

// The default covers kOptions, whose setter takes two int arrays in one call. A kIndices row also
// falls there, but its setter name is empty, so that signature is not looked up.
const char* SetterSig(Kind k) {
  switch (k) {
  case Kind::kInt: return "(I)V";
  case Kind::kDouble: return "(D)V";
  case Kind::kText: return "(Ljava/lang/String;)V";
  default: return "([I[I)V";
  }
}

// Both list kinds share the default: unlike the setter, which takes the two lists together, each
// list has a getter of its own returning one int array.
const char* GetterSig(Kind k) {
  switch (k) {
  case Kind::kInt: return "()I";
  case Kind::kDouble: return "()D";
  case Kind::kText: return "()Ljava/lang/String;";
  default: return "()[I";
  }
}

// The lambda captures nothing, so it converts to the plain function pointer FieldOf. Being a macro
// lets the path be nested, as in m_DGOControl.RBO.RBOMethod. The type of the member decides which
// alternative of Ref comes back, and that alternative must agree with the row's kind.
#define FIELD(path) [](CDesignControl& d) -> Ref { return &d.path; }

class Rows {
public:
  std::vector<Row> rows;

  void Int(int o, const char* accessor, const char* stem, FieldOf f) { Add(o, accessor, stem, Kind::kInt, f); }
  void Dbl(int o, const char* accessor, const char* stem, FieldOf f) { Add(o, accessor, stem, Kind::kDouble, f); }
  // The two sides may name the same item differently. For TaskTitle the get side fails with
  // "GetDesignControl could not get the task title" and the put side with "PutDesignControl could
  // not get the task name"; without putItem both use getItem.
  void Text(int o, const char* accessor, const char* stem, FieldOf f, const char* getItem,
            const char* putItem = nullptr) {
    Add(o, accessor, stem, Kind::kText, f);
    rows.back().getText = std::string("GetDesignControl could not get the ") + getItem;
    rows.back().putText = std::string("PutDesignControl could not get the ") + (putItem ? putItem : getItem);
  }
  // Both Java names come from one accessor: "TaskTitle" gives setTaskTitle and getTaskTitle. The
  // three texts start empty, and an empty putLookupText makes LookupText build the usual wording.
  void Add(int o, const char* accessor, const char* stem, Kind k, FieldOf f) {
    rows.push_back({o, stem, std::string("set") + accessor, std::string("get") + accessor, k, f,
                    "", "", ""});
  }
  // The probabilistic block of object o under the stem prefix.
  void Block(int o, const std::string& prefix, std::array<FieldOf, 4> f) {
    // The prefix goes into the stem only. With prefix "DGO" the first row has the stem
    // DGORBOMethod but the accessors setRBOMethod and getRBOMethod, the same as on the other
    // objects. The four functions in f must come in the order of these names, because they are
    // paired by position.
    const char* names[4] = {"RBOMethod", "RBONumPoints", "RBOSimSaveFlag", "RBOFixedSeedFlag"};
    for (int i = 0; i < 4; ++i)
      rows.push_back({o, prefix + names[i], std::string("set") + names[i],
                      std::string("get") + names[i], Kind::kInt, f[i], "", "", ""});
  }
  // Meant for adjusting a row directly after it was added. The reference points into the vector,
  // so adding another row may invalidate it.
  Row& Last() { return rows.back(); }
};

// Built once, on first use, and constant from then on. The caches take their size from it and the
// orders hold indices into it, so a row's index has to stay the same for the life of the process.
// A new setting needs just a new row here, unless it also has to leave table order for lookups or
// puts.
const std::vector<Row>& Table() {
  static const std::vector<Row> table = [] {
    Rows t;
    // 1. the design-control object
    t.Text(0, "TaskTitle", "TaskTitle", FIELD(TaskTitle), "task title", "task name");
    t.Text(0, "ExeName", "ExeName", FIELD(ExeName), "exe name", "exe filename");
    // Third in the table, so setExeCmdArgs is the third setter called on a get. Lookups and the
    // put side move this row behind ApproxID, which makes both stems part of those orders:
    // renaming either one here means renaming it there.
    t.Text(0, "ExeCmdArgs", "ExeCmdArgs", FIELD(ExeCmdArgs), "command line arguments");
    t.Int(0, "UsrExeLinkFlag", "UsrExeLinkFlag", FIELD(UsrExeLinkFlag));
    t.Int(0, "ApproxAnaFlag", "ApproxAnaFlag", FIELD(ApproxAnaFlag));
    t.Int(0, "ApproxID", "ApproxID", FIELD(ApproxID));
    t.Text(0, "ExeInFile", "ExeInFile", FIELD(ExeInFile), "input filename");
    t.Text(0, "ExeOutFile", "ExeOutFile", FIELD(ExeOutFile), "output filename");
    t.Int(0, "TaskType", "TaskType", FIELD(TaskType));
    t.Int(0, "RmtRunFlag", "RmtRunFlag", FIELD(RmtRunFlag));
    t.Int(0, "SSHConnectionFlag", "SSHConnectionFlag", FIELD(SSHConnectionFlag));
    t.Text(0, "SSHConnect", "SSHConnect", FIELD(SSHConnect), "SSH connect template");
    t.Text(0, "SCPCopyTo", "SCPCopyTo", FIELD(SCPCopyTo), "SCP copy to template");
    t.Text(0, "SCPCopyFrom", "SCPCopyFrom", FIELD(SCPCopyFrom), "SCP copy from template");
    t.Text(0, "RSHConnect", "RSHConnect", FIELD(RSHConnect), "RSH connect template");
    t.Text(0, "RCPCopyTo", "RCPCopyTo", FIELD(RCPCopyTo), "RCP copy to template");
    t.Text(0, "RCPCopyFrom", "RCPCopyFrom", FIELD(RCPCopyFrom), "RCP copy from template");
    t.Text(0, "UserName", "UserName", FIELD(UserName), "username");
    t.Text(0, "HostName", "HostName", FIELD(HostName), "hostname");
    t.Text(0, "RemoteDir", "RemoteDir", FIELD(RemoteDir), "remote directory");
    t.Int(0, "TimeOut", "TimeOut", FIELD(TimeOut));

    // 2. gradient optimization
    t.Int(1, "PrintLevel", "DGOPrint", FIELD(m_DGOControl.Print));
    t.Int(1, "MinFlag", "DGOMinimize", FIELD(m_DGOControl.Minimize));
    // The same accessor can lead to different fields on different objects. RelKEPSoftConv carries
    // RelSoftCnv here, but RelKEPSoftCnv on the response-surface object, where RelSoftCnv is
    // reached through RelDVarTolerance instead. Copying rows from one object to another therefore
    // needs a check of each path.
    t.Dbl(1, "RelKEPSoftConv", "DGORelSoftCnv", FIELD(m_DGOControl.RelSoftCnv));
    t.Dbl(1, "AbsKEPSoftConv", "DGOAbsSoftCnv", FIELD(m_DGOControl.AbsSoftCnv));
    t.Int(1, "ConsMethod", "DGOConsMethod", FIELD(m_DGOControl.ConsMethod));
    t.Int(1, "UnConsMethod", "DGOUnconsMethod", FIELD(m_DGOControl.UnconsMethod));
    t.Int(1, "SkipIterCnt", "DGOSkipIterCnt", FIELD(m_DGOControl.SkipIterCnt));
    t.Int(1, "MultiPointFlag", "DGOMultiPoint", FIELD(m_DGOControl.MultiPoint));
    t.Int(1, "IGRAD", "DGOIGRAD", FIELD(m_DGOControl.IGRAD));
    t.Int(1, "ISCAL", "DGOISCAL", FIELD(m_DGOControl.ISCAL));
    t.Int(1, "ITMAX", "DGOITMAX", FIELD(m_DGOControl.ITMAX));
    t.Int(1, "ITRMOP", "DGOITRMOP", FIELD(m_DGOControl.ITRMOP));
    t.Int(1, "NGMAX", "DGONGMAX", FIELD(m_DGOControl.NGMAX));
    t.Int(1, "IGMAX", "DGOIGMAX", FIELD(m_DGOControl.IGMAX));
    t.Int(1, "JTMAX", "DGOJTMAX", FIELD(m_DGOControl.JTMAX));
    t.Int(1, "ITRMST", "DGOITRMST", FIELD(m_DGOControl.ITRMST));
    t.Int(1, "JPRINT", "DGOJPRINT", FIELD(m_DGOControl.JPRINT));
    t.Int(1, "IPRNT1", "DGOIPRNT1", FIELD(m_DGOControl.IPRNT1));
    t.Int(1, "IPRNT2", "DGOIPRNT2", FIELD(m_DGOControl.IPRNT2));
    t.Dbl(1, "CT", "DGOCT", FIELD(m_DGOControl.CT));
    t.Dbl(1, "CTMIN", "DGOCTMIN", FIELD(m_DGOControl.CTMIN));
    t.Dbl(1, "DABOBJ", "DGODABOBJ", FIELD(m_DGOControl.DABOBJ));
    t.Dbl(1, "DELOBJ", "DGODELOBJ", FIELD(m_DGOControl.DELOBJ));
    // The interface's spelling of this lookup text, kept.
    t.Last().putLookupText = "PuttDesignControl could not load the getDELOBJ method";
    t.Dbl(1, "DOBJ1", "DGODOBJ1", FIELD(m_DGOControl.DOBJ1));
    t.Dbl(1, "DOBJ2", "DGODOBJ2", FIELD(m_DGOControl.DOBJ2));
    t.Dbl(1, "DX1", "DGODX1", FIELD(m_DGOControl.DX1));
    t.Dbl(1, "DX2", "DGODX2", FIELD(m_DGOControl.DX2));
    t.Dbl(1, "FDCH", "DGOFDCH", FIELD(m_DGOControl.FDCH));
    t.Dbl(1, "FDCHM", "DGOFDCHM", FIELD(m_DGOControl.FDCHM));
    t.Dbl(1, "RMVLMZ", "DGORMVLMZ", FIELD(m_DGOControl.RMVLMZ));
    t.Dbl(1, "DABSTR", "DGODABSTR", FIELD(m_DGOControl.DABSTR));
    t.Dbl(1, "DELSTR", "DGODELSTR", FIELD(m_DGOControl.DELSTR));
    t.Dbl(1, "PENALT", "DGOPENALT", FIELD(m_DGOControl.PENALT));
    t.Dbl(1, "PMULT", "DGOPMULT", FIELD(m_DGOControl.PMULT));
    t.Dbl(1, "PENLTD", "DGOPENLTD", FIELD(m_DGOControl.PENLTD));
    t.Dbl(1, "PMULTD", "DGOPMULTD", FIELD(m_DGOControl.PMULTD));
    t.Text(1, "GradExe", "DGOGradExe", FIELD(m_DGOControl.GradExe), "gradient exe filename");
    t.Int(1, "UsrGradLinkFlag", "DGOUsrGradLinkFlag", FIELD(m_DGOControl.UsrGradLinkFlag));
    t.Text(1, "GradCmd", "DGOGradCmd", FIELD(m_DGOControl.GradCmd),
           "gradient exe command line arguments");
    // "intput" is the interface's spelling, kept.
    t.Text(1, "GradIn", "DGOGradIn", FIELD(m_DGOControl.GradIn), "gradient input filename",
           "gradient intput filename");
    t.Text(1, "GradOut", "DGOGradOut", FIELD(m_DGOControl.GradOut), "gradient output filename");
    // The get side sets this after the four gradient texts, following the table; PutOrder moves
    // its getter in front of the one for GradExe.
    t.Int(1, "FDSaveFlag", "DGOFDSaveFlag", FIELD(m_DGOControl.FDSaveFlag));
    t.Block(1, "DGO", {FIELD(m_DGOControl.RBO.RBOMethod), FIELD(m_DGOControl.RBO.RBONumPoints),
                       FIELD(m_DGOControl.RBO.RBOSimSaveFlag), FIELD(m_DGOControl.RBO.RBOFixedSeedFlag)});

    // 3. response surface
    t.Int(2, "PrintLevel", "RSAPrint", FIELD(m_RSAControl.Print));
    t.Int(2, "MinFlag", "RSAMinimize", FIELD(m_RSAControl.Minimize));
    t.Dbl(2, "RelKEPSoftConv", "RSARelKEPSoftCnv", FIELD(m_RSAControl.RelKEPSoftCnv));
    t.Dbl(2, "AbsKEPSoftConv", "RSAAbsKEPSoftCnv", FIELD(m_RSAControl.AbsKEPSoftCnv));
    t.Int(2, "ConsMethod", "RSAConsMethod", FIELD(m_RSAControl.ConsMethod));
    t.Int(2, "UnConsMethod", "RSAUnconsMethod", FIELD(m_RSAControl.UnconsMethod));
    t.Int(2, "ISCAL", "RSAISCAL", FIELD(m_RSAControl.ISCAL));
    t.Int(2, "ITMAX", "RSAITMAX", FIELD(m_RSAControl.ITMAX));
    t.Int(2, "ITRMOP", "RSAITRMOP", FIELD(m_RSAControl.ITRMOP));
    t.Int(2, "JTMAX", "RSAJTMAX", FIELD(m_RSAControl.JTMAX));
    t.Int(2, "ITRMST", "RSAITRMST", FIELD(m_RSAControl.ITRMST));
    t.Dbl(2, "CT", "RSACT", FIELD(m_RSAControl.CT));
    t.Dbl(2, "CTMIN", "RSACTMIN", FIELD(m_RSAControl.CTMIN));
    t.Dbl(2, "DABOBJ", "RSADABOBJ", FIELD(m_RSAControl.DABOBJ));
    t.Dbl(2, "DELOBJ", "RSADELOBJ", FIELD(m_RSAControl.DELOBJ));
    // This changes the row added just before it, so it has to stay directly behind the DELOBJ row;
    // a row inserted between them would receive the text instead.
    t.Last().putLookupText = "PuttDesignControl could not load the getDELOBJ method";
    t.Dbl(2, "PENALT", "RSAPENALT", FIELD(m_RSAControl.PENALT));
    t.Dbl(2, "PMULT", "RSAPMULT", FIELD(m_RSAControl.PMULT));
    t.Dbl(2, "PENLTD", "RSAPENLTD", FIELD(m_RSAControl.PENLTD));
    t.Dbl(2, "PMULTD", "RSAPMULTD", FIELD(m_RSAControl.PMULTD));
    t.Int(2, "InitialDOE", "RSAInitDOE", FIELD(m_RSAControl.InitDOE));
    t.Int(2, "ModelOrder", "RSAModelOrder", FIELD(m_RSAControl.ModelOrder));
    t.Int(2, "MinNumPointsFlag", "RSAMinPointsFlag", FIELD(m_RSAControl.MinPointsFlag));
    t.Int(2, "MinNumPoints", "RSAMinPoints", FIELD(m_RSAControl.MinPoints));
    t.Int(2, "MaxNumPointsFlag", "RSAMaxPointsFlag", FIELD(m_RSAControl.MaxPointsFlag));
    t.Int(2, "MaxNumPoints", "RSAMaxPoints", FIELD(m_RSAControl.MaxPoints));
    t.Int(2, "NumApproxIterConv", "RSANumIterCnv", FIELD(m_RSAControl.NumIterCnv));
    t.Dbl(2, "RelObjTolerance", "RSARelHardCnv", FIELD(m_RSAControl.RelHardCnv));
    t.Dbl(2, "AbsObjTolerance", "RSAAbsHardCnv", FIELD(m_RSAControl.AbsHardCnv));
    t.Dbl(2, "RelDVarTolerance", "RSARelSoftCnv", FIELD(m_RSAControl.RelSoftCnv));
    t.Dbl(2, "AbsDVarTolerance", "RSAAbsSoftCnv", FIELD(m_RSAControl.AbsSoftCnv));
    t.Dbl(2, "RelLinMoveLimit", "RSARelLinearML", FIELD(m_RSAControl.RelLinearML));
    t.Dbl(2, "RelMixedMoveLimit", "RSARelMixedML", FIELD(m_RSAControl.RelMixedML));
    t.Dbl(2, "RelQuadMoveLimit", "RSARelQuadML", FIELD(m_RSAControl.RelQuadML));
    t.Dbl(2, "AbsLinMoveLimit", "RSAAbsLinearML", FIELD(m_RSAControl.AbsLinearML));
    t.Dbl(2, "AbsMixedMoveLimit", "RSAAbsMixedML", FIELD(m_RSAControl.AbsMixedML));
    t.Dbl(2, "AbsQuadMoveLimit", "RSAAbsQuadML", FIELD(m_RSAControl.AbsQuadML));
    t.Dbl(2, "PValueEnter", "RSAPValueEnter", FIELD(m_RSAControl.PValueEnter));
    t.Dbl(2, "PValueDrop", "RSAPValueDrop", FIELD(m_RSAControl.PValueDrop));
    t.Block(2, "RSA", {FIELD(m_RSAControl.RBO.RBOMethod), FIELD(m_RSAControl.RBO.RBONumPoints),
                       FIELD(m_RSAControl.RBO.RBOSimSaveFlag), FIELD(m_RSAControl.RBO.RBOFixedSeedFlag)});

    // 4. experiment design, with its two lists
    t.Int(3, "Design", "DOEMethod", FIELD(m_DOEControl.Method));
    t.Int(3, "Model", "DOEModel", FIELD(m_DOEControl.Model));
    t.Int(3, "Action", "DOETaskType", FIELD(m_DOEControl.Action));
    t.Int(3, "DOptimalFlag", "DOEDOptimalFlag", FIELD(m_DOEControl.DOptimalFlag));
    t.Int(3, "DOptPoints", "DOEDOptimalPoints", FIELD(m_DOEControl.DOptimalPoints));
    t.Int(3, "DvarConstraintFlag", "DOEDVarConstFlag", FIELD(m_DOEControl.DVarConstFlag));
    // One setter call, setDesignOptions, passes both lists, while getDesignOptions returns the
    // options alone. That is why the row has no single field and why its kind differs from that of
    // the next row.
    t.Add(3, "DesignOptions", "DOEDesignOptions", Kind::kOptions, nullptr);
    t.Add(3, "Selections", "DOEDesignGUIIndices", Kind::kIndices, nullptr);
    // The indices already reach Java as the second argument of setDesignOptions. With the setter
    // name empty, HasAccessor keeps this row out of the get side's lookups, checks and calls; the
    // put side still uses getSelections.
    t.Last().setter.clear();
    t.Block(3, "DOE", {FIELD(m_DOEControl.RBO.RBOMethod), FIELD(m_DOEControl.RBO.RBONumPoints),
                       FIELD(m_DOEControl.RBO.RBOSimSaveFlag), FIELD(m_DOEControl.RBO.RBOFixedSeedFlag)});

    // 5. non-gradient optimization
    t.Int(4, "Method", "NGOMethod", FIELD(m_NGOControl.Method));
    t.Int(4, "RandSize", "NGORandSize", FIELD(m_NGOControl.RandSize));
    t.Int(4, "MaxIter", "NGOMaxIter", FIELD(m_NGOControl.MaxIter));
    t.Int(4, "FixedSeedFlag", "NGOFixedSeedFlag", FIELD(m_NGOControl.FixedSeedFlag));
    t.Int(4, "RandSeed", "NGORandSeed", FIELD(m_NGOControl.RandSeed));
    // Table order calls setConvIter before setMinIter, whereas LookupOrder looks up the MinIter
    // accessor first. If both methods were missing, the text raised would be the one for MinIter.
    t.Int(4, "ConvIter", "NGOIterConv", FIELD(m_NGOControl.IterConv));
    t.Int(4, "MinIter", "NGOMinIter", FIELD(m_NGOControl.MinIter));
    t.Int(4, "MinimizeFlag", "NGOMinimize", FIELD(m_NGOControl.Minimize));
    t.Dbl(4, "VioConstTol", "NGOVioConsTol", FIELD(m_NGOControl.VioConsTol));
    // A separate setting from RandSeed above: this one is a double stored in RandomSeed, the other
    // an int stored in RandSeed.
    t.Dbl(4, "RandomSeed", "NGORandomSeed", FIELD(m_NGOControl.RandomSeed));
    t.Dbl(4, "AbsObjTol", "NGOAbsObjTol", FIELD(m_NGOControl.AbsObjTol));
    t.Dbl(4, "RelObjTol", "NGORelObjTol", FIELD(m_NGOControl.RelObjTol));
    t.Dbl(4, "AbsDVTol", "NGOAbsDVTol", FIELD(m_NGOControl.AbsDVTol));
    t.Dbl(4, "RelDVTol", "NGORelDVTol", FIELD(m_NGOControl.RelDVTol));
    t.Dbl(4, "InertiaWeight", "NGOInertia", FIELD(m_NGOControl.Inertia));
    t.Dbl(4, "TrustParam1", "NGOTrustParam1", FIELD(m_NGOControl.TrustParam1));
    t.Dbl(4, "TrustParam2", "NGOTrustParam2", FIELD(m_NGOControl.TrustParam2));
    t.Int(4, "CrossOver", "NGOCrossOverType", FIELD(m_NGOControl.CrossOverType));
    t.Dbl(4, "ProbCrossOver", "NGOCrossOverProb", FIELD(m_NGOControl.CrossOverProb));
    t.Dbl(4, "ProbMutation", "NGOMutationProb", FIELD(m_NGOControl.MutationProb));
    t.Dbl(4, "NSGAProbCrossOver", "NSGACrossOverProb", FIELD(m_NGOControl.NSGACrossOverProb));
    t.Dbl(4, "NSGAProbMutation", "NSGAMutationProb", FIELD(m_NGOControl.NSGAMutationProb));
    t.Int(4, "DisIndexCrossOver", "CrossOverDis", FIELD(m_NGOControl.CrossOverDis));
    t.Int(4, "DisIndexMutation", "MutationDis", FIELD(m_NGOControl.MutationDis));
    // The interface's spelling of this lookup text, kept.
    t.Last().putLookupText = "PutDesignControl could not load the getDisInexMutation method";
    t.Block(4, "NGO", {FIELD(m_NGOControl.RBO.RBOMethod), FIELD(m_NGOControl.RBO.RBONumPoints),
                       FIELD(m_NGOControl.RBO.RBOSimSaveFlag), FIELD(m_NGOControl.RBO.RBOFixedSeedFlag)});
    // Placed behind the probabilistic block, so setInitialDOE is the last setter called on this
    // object. On the response-surface object the accessor of the same name comes before the block.
    t.Int(4, "InitialDOE", "NGOInitDOE", FIELD(m_NGOControl.InitDOE));

    // 6. the probabilistic-analysis object
    t.Block(5, "ANL", {FIELD(m_ANLControl.RBOMethod), FIELD(m_ANLControl.RBONumPoints),
                       FIELD(m_ANLControl.RBOSimSaveFlag), FIELD(m_ANLControl.RBOFixedSeedFlag)});
    return t.rows;
  }();
  return table;
}

#undef FIELD

// Finds the table index of a stem by linear search, which is cheap enough because the two orders
// are computed once each. An unknown stem gives the table's size, which is not a valid row.
std::size_t At(const char* stem) {
  const auto& t = Table();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].stem == stem)
      return i;
  return t.size();
}

// Table order with row `moved` placed right after (or before) `anchor`.
struct Move {
  const char* moved;
  const char* anchor;
  bool after;
};

// The result holds table indices in a new sequence, so IDs can be visited in any order and still
// land in their row's slot. Moving ExeCmdArgs (index 2) behind ApproxID (index 5) turns 0 1 2 3 4
// 5 6 into 0 1 3 4 5 2 6. Moves apply one after another, each to the outcome of the one before.
// Both stems of a move must name existing rows, since the moved one is erased at the position
// found.
std::vector<std::size_t> Order(std::initializer_list<Move> moves) {
  std::vector<std::size_t> order(Table().size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  for (const Move& m : moves) {
    const std::size_t moved = At(m.moved);
    order.erase(std::find(order.begin(), order.end(), moved));
    // The anchor is searched for after the erase, because erasing shifts the later entries and
    // invalidates iterators to them.
    auto anchor = std::find(order.begin(), order.end(), At(m.anchor));
    order.insert(m.after ? anchor + 1 : anchor, moved);
  }
  return order;
}

// The order decides which missing method is reported when several are. Both experiment lists are
// placed right after DOEModel, and the later move lands closer to it: the outcome is DOEModel,
// DOEDesignOptions, DOEDesignGUIIndices. Swapping those two moves would swap the lists.
const std::vector<std::size_t>& LookupOrder() {
  static const std::vector<std::size_t> order =
      Order({{"ExeCmdArgs", "ApproxID", true},
             {"DOEDesignGUIIndices", "DOEModel", true},
             {"DOEDesignOptions", "DOEModel", true},
             {"NGOMinIter", "NGOIterConv", false}});
  return order;
}

// The order in which the put native calls the getters, and so which failure ends it first. The
// experiment lists and MinIter keep their table positions here, unlike in LookupOrder.
const std::vector<std::size_t>& PutOrder() {
  static const std::vector<std::size_t> order =
      Order({{"ExeCmdArgs", "ApproxID", true}, {"DGOFDSaveFlag", "DGOGradExe", false}});
  return order;
}

// The caches of one direction: an ID per row (null where the row has no
// accessor on that side) and the classes of the six objects they came from.
struct Caches {
  // Indexed by table row, not by position in LookupOrder or PutOrder.
  std::vector<jmethodID> ids;
  // Global references, null until an Init of this direction has succeeded. A method ID is valid
  // only while its class stays loaded, and holding the class ensures that between calls.
  jclass classes[kObjects] = {};
};

// Used by the get natives, which call setters on the Java objects; the put natives use
// GetterCaches. The flag setters in the functions below follows the same rule: true means the
// database-to-Java direction and the operation name GetDesignControl.
Caches& SetterCaches() {
  static Caches c{std::vector<jmethodID>(Table().size()), {}};
  return c;
}

Caches& GetterCaches() {
  static Caches c{std::vector<jmethodID>(Table().size()), {}};
  return c;
}

// For the TaskTitle row this gives "GetDesignControl could not load the setTaskTitle method" or
// "PutDesignControl could not load the getTaskTitle method". The special text of a row applies to
// the put side only.
std::string LookupText(const Row& r, bool setters) {
  if (!setters && !r.putLookupText.empty())
    return r.putLookupText;
  return std::string(setters ? "GetDesignControl" : "PutDesignControl") + " could not load the " +
         (setters ? r.setter : r.getter) + " method";
}

// False only for the setter of the Selections row. Init, Fit and the two transfer loops share this
// test, so the null ID left in that slot is not taken for a missing method.
bool HasAccessor(const Row& r, bool setters) {
  return !(setters ? r.setter : r.getter).empty();
}

// Looks up the IDs of one direction and then remembers the classes they came from. It can be run
// again: a complete run replaces the IDs and the classes. A run that stops at a missing method
// leaves a null ID in that slot, and Fit refuses the direction until a later run fills it.
void Init(JNIEnv* env, const std::array<jobject, kObjects>& objects, bool setters) {
  const char* op = setters ? "GetDesignControl" : "PutDesignControl";
  // Checked before anything else, because GetObjectClass must not be given a null object.
  for (jobject o : objects)
    if (!o) {
      JNU_ThrowDBExcp(env, Failed(op).c_str(), __FILE__, __LINE__);
      return;
    }
  Hold hold;
  Caches& c = setters ? SetterCaches() : GetterCaches();
  jclass classes[kObjects];
  for (int i = 0; i < kObjects; ++i)
    classes[i] = env->GetObjectClass(objects[std::size_t(i)]);
  bool filled = true;
  for (std::size_t i : LookupOrder()) {
    const Row& r = Table()[i];
    if (!HasAccessor(r, setters))
      continue;
    const std::string& name = setters ? r.setter : r.getter;
    c.ids[i] = env->GetMethodID(classes[r.object], name.c_str(),
                                setters ? SetterSig(r.kind) : GetterSig(r.kind));
    if (!c.ids[i]) {
      JNU_ThrowDBExcp(env, LookupText(r, setters).c_str(), __FILE__, __LINE__);
      filled = false;
      // The lookups stop at the first failure, since a failed GetMethodID leaves a Java exception
      // raised and further lookups are not allowed in that state.
      break;
    }
  }
  // The class references change only when the whole set of lookups succeeded. The old global
  // reference is released before it is replaced, so repeated calls do not pile them up, and the
  // local references are dropped in either case.
  for (int i = 0; i < kObjects; ++i) {
    if (filled) {
      if (c.classes[i])
        env->DeleteGlobalRef(c.classes[i]);
      c.classes[i] = static_cast<jclass>(env->NewGlobalRef(classes[i]));
    }
    env->DeleteLocalRef(classes[i]);
  }
}

// The caches of the direction are filled and the objects are of the
// classes they came from; else the first missing lookup's text or "<op>
// failed" is raised.
bool Fit(JNIEnv* env, const std::array<jobject, kObjects>& objects, bool setters) {
  const char* op = setters ? "GetDesignControl" : "PutDesignControl";
  Caches& c = setters ? SetterCaches() : GetterCaches();
  // Scans in the same order as Init, so it raises the text of the lookup that failed there. If
  // Init has not run, the first slot is already null and the text names the TaskTitle accessor.
  for (std::size_t i : LookupOrder()) {
    const Row& r = Table()[i];
    if (HasAccessor(r, setters) && !c.ids[i]) {
      JNU_ThrowDBExcp(env, LookupText(r, setters).c_str(), __FILE__, __LINE__);
      return false;
    }
  }
  for (int i = 0; i < kObjects; ++i) {
    jobject o = objects[std::size_t(i)];
    // The null test is needed on its own, because JNI's IsInstanceOf answers true for a null
    // object. Objects of a subclass pass, and the cached IDs work on them; an object of an
    // unrelated class must not be called through these IDs.
    if (!o || !c.classes[i] || !env->IsInstanceOf(o, c.classes[i])) {
      JNU_ThrowDBExcp(env, Failed(op).c_str(), __FILE__, __LINE__);
      return false;
    }
  }
  return true;
}

// Database to Java: one setter call per row; false when the native ends.
bool Give(JNIEnv* env, jobject o, jmethodID m, const Row& r, CDesignControl& d) {
  switch (r.kind) {
  // The kind selects the alternative taken out of Ref. A row whose kind does not fit the type of
  // its field compiles, but std::get then throws std::bad_variant_access, and the transfer loops
  // run outside Native.
  case Kind::kInt: env->CallVoidMethod(o, m, jint(long(*std::get<vbINT32*>(r.field(d))))); break;
  case Kind::kDouble: env->CallVoidMethod(o, m, jdouble(double(*std::get<vbFLOAT64*>(r.field(d))))); break;
  case Kind::kText: {
    if (!SetText(env, o, m, *std::get<std::string*>(r.field(d)), r.getText.c_str()))
      return false;
    break;
  }
  case Kind::kOptions: {
    std::vector<int> options, indices;
    d.m_DOEControl.GetOptions(options);
    d.m_DOEControl.GetGUIIndices(indices);
    jintArray a = NewInts(env, options, "GetDesignControl could not create the options array");
    if (!a)
      return false;
    jintArray b = NewInts(env, indices, "GetDesignControl could not create the indices array");
    if (!b) {
      // The first array is released here by hand, as the normal release below is not reached when
      // the second one cannot be made.
      env->DeleteLocalRef(a);
      return false;
    }
    env->CallVoidMethod(o, m, a, b);
    env->DeleteLocalRef(a);
    env->DeleteLocalRef(b);
    break;
  }
  // The get native skips this row because it has no setter; the case completes the switch.
  case Kind::kIndices: break;
  }
  // A setter is Java code and may throw. The loop has to stop then, since further setter calls are
  // not allowed while an exception is pending.
  return !env->ExceptionCheck();
}

// Java to database: one getter call per row into d; false when the native
// ends (nothing is stored then).
bool Take(JNIEnv* env, jobject o, jmethodID m, const Row& r, CDesignControl& d) {
  switch (r.kind) {
  // The value goes into the record before the exception check at the end. That does no harm,
  // because the caller drops the whole record when this returns false.
  case Kind::kInt: *std::get<vbINT32*>(r.field(d)) = long(env->CallIntMethod(o, m)); break;
  case Kind::kDouble: *std::get<vbFLOAT64*>(r.field(d)) = double(env->CallDoubleMethod(o, m)); break;
  case Kind::kText: {
    auto s = static_cast<jstring>(env->CallObjectMethod(o, m));
    // Has to come before the string is read: after an exception the returned reference means
    // nothing.
    if (env->ExceptionCheck())
      return false;
    const auto text = ReadTextOrEmpty(env, s, r.putText.c_str());
    env->DeleteLocalRef(s);
    if (!text)
      return false;
    *std::get<std::string*>(r.field(d)) = *text;
    break;
  }
  case Kind::kOptions:
  case Kind::kIndices: {
    auto a = static_cast<jintArray>(env->CallObjectMethod(o, m));
    if (env->ExceptionCheck())
      return false;
    CDOEControl& doe = d.m_DOEControl;
    const bool options = r.kind == Kind::kOptions;
    // "desing" is the interface's spelling, kept.
    const char* message = options ? "PutDesignControl could not create the desing options array"
                                  : "PutDesignControl could not create the design options index array";
    // The number of entries the record's own array holds, which is the upper limit for the list
    // from Java.
    const std::size_t room = (options ? doe.Options : doe.GUIIndices).size();
    auto values = ReadInts(env, a, 0, message);
    env->DeleteLocalRef(a);
    if (!values)
      return false;
    // Exactly room entries are accepted and room + 1 are refused, with the same text as a failed
    // read. Shorter lists pass, as the 0 given to ReadInts asks for no minimum length.
    if (values->size() > room) {
      JNU_ThrowDBExcp(env, message, __FILE__, __LINE__);
      return false;
    }
    if (options)
      doe.SetOptions(*values);
    else
      doe.SetGUIIndices(*values);
    break;
  }
  }
  return !env->ExceptionCheck();
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDesignControl_ntvInitGetIDs(
    JNIEnv* env, jobject, jobject dc, jobject dgo, jobject rsa, jobject doe, jobject ngo,
    jobject anl) {
  Init(env, {dc, dgo, rsa, doe, ngo, anl}, true);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDesignControl_ntvInitPutIDs(
    JNIEnv* env, jobject, jobject dc, jobject dgo, jobject rsa, jobject doe, jobject ngo,
    jobject anl) {
  Init(env, {dc, dgo, rsa, doe, ngo, anl}, false);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDesignControl_ntvGetDesignControl(
    JNIEnv* env, jobject, jobject dc, jobject dgo, jobject rsa, jobject doe, jobject ngo,
    jobject anl) {
  const std::array<jobject, kObjects> objects = {dc, dgo, rsa, doe, ngo, anl};
  if (!Fit(env, objects, true))
    return;
  // Carries the record out of the locked part, so the setters below run after the work on the
  // database is over. It stays empty when the record is missing or the access failed, and then no
  // setter is called.
  std::optional<CDesignControl> loaded;
  Native(env, "GetDesignControl", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      CDesignControl d(pod);
      if (!d.GetObject()) {
        JNU_ThrowDBExcp(env, "GetDesignControl could not load the design control object",
                        __FILE__, __LINE__);
        return false;
      }
      loaded.emplace(d);
      return true;
    });
  });
  if (!loaded)
    return;
  const Caches& c = SetterCaches();
  // Table order, the one direction of travel without moves. A failure part of the way through
  // leaves the Java objects with the settings given so far.
  for (std::size_t i = 0; i < Table().size(); ++i) {
    const Row& r = Table()[i];
    if (HasAccessor(r, true) && !Give(env, objects[std::size_t(r.object)], c.ids[i], r, *loaded))
      return;
  }
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDesignControl_ntvPutDesignControl(
    JNIEnv* env, jobject, jobject dc, jobject dgo, jobject rsa, jobject doe, jobject ngo,
    jobject anl) {
  const std::array<jobject, kObjects> objects = {dc, dgo, rsa, doe, ngo, anl};
  // Without an open database the native ends before a getter is called. Fit comes next, because
  // the loop below calls through the cached IDs without further checks.
  if (!JNU_GetPOD(env) || !Fit(env, objects, false))
    return;
  // Built without a database, since it only collects values from Java. Its defaults are what gets
  // stored for fields that have no row.
  CDesignControl read(static_cast<POD*>(nullptr));
  const Caches& c = GetterCaches();
  for (std::size_t i : PutOrder()) {
    const Row& r = Table()[i];
    if (HasAccessor(r, false) && !Take(env, objects[std::size_t(r.object)], c.ids[i], r, read))
      return;
  }
  Native(env, "PutDesignControl", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      // A second record is needed because the one filled above belongs to no database. Only this
      // copy and store happen under the lock; the getters, which run Java code, have finished by
      // then.
      CDesignControl out(pod);
      out.Copy(read);
      out.PutObject();
      return true;
    });
  });
}

} // extern "C"
