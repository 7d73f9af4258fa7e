// The experiment design's log messages and the names they show, on the
// execution study (responses in transfer order G, LR, F: the first
// independent response of the transfer order is the table's second).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "doe_task_fixture.h"
#include "expgen/DOEMessages.h"
#include "session/OpenDatabase.h"
#include "tables/CDResp.h"

namespace {

using doetest::DOESpec;
using doetest::kTask;

std::string Owned(char* text) { return std::unique_ptr<char[]>(text).get(); }

TEST(DOENames, DesignAndModelNames) {
  struct Case {
    int code;
    const char* design;
    const char* model;
  } cases[] = {
      {-1, "Unknown", "Unknown"},
      {kDOEFactorial, "Factorial", "Linear"},
      {kDOEComposite, "Composite", "Linear with Interactions"},
      {kDOEBoxBehnken, "Box-Behnken", "Quadratic without Interactions"},
      {kDOEPlackettBurman, "Plackett-Burman", "Full Quadratic"},
      {kDOENotz, "Notz", "Mixed Forward Regression"},
      {kDOEKoshal, "Koshal", "Unknown"},
      {kDOERechtschaffner, "Rechtschaffner", "Unknown"},
      {kDOEHybrid, "Hybrid", "Unknown"},
      {kDOETaguchi, "Taguchi", "Unknown"},
      {kDOESimplex, "Simplex", "Unknown"},
      {kDOERandom, "Random", "Unknown"},
      {kDOEUserDefined, "User-Supplied", "Unknown"},
      {kDOELatinHypercube, "Unknown", "Unknown"},
      {kDOEOptimalLatinHypercube, "Unknown", "Unknown"},
      {kDOETaylorSeries, "Unknown", "Unknown"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Owned(GetNameDesign(k.code)), k.design) << k.code;
    EXPECT_EQ(Owned(GetNameModel(k.code)), k.model) << k.code;
  }
}

class DOEMessages : public doetest::DOETaskTest {
protected:
  void StoreResponses(const std::vector<int>& seq, const std::vector<int>& type) {
    CDResp r(m_pod);
    r.TaskID = kTask;
    ASSERT_TRUE(r.GetObject());
    r.SetSeq(seq);
    r.SetType(type);
    r.PutObject();
  }
};

// The name is the one of the r-th independent entry of the transfer order,
// found by its index within its kind; the position is its place in the
// transfer order.
TEST_F(DOEMessages, NameOfAnIndependentResponse) {
  Define(DOESpec{});
  struct Case {
    std::vector<int> seq, type;
    int r;
    const char* name;
    int position;
  } cases[] = {
      // The study's order G, LR, F.
      {{1, 0, 0}, {kIndResp, kLinkResp, kIndResp}, 0, "G", 0},
      {{1, 0, 0}, {kIndResp, kLinkResp, kIndResp}, 1, "F", 2},
      {{1, 0, 0}, {kIndResp, kLinkResp, kIndResp}, 2, "Unknown", -1},
      {{1, 0, 0}, {kIndResp, kLinkResp, kIndResp}, -1, "Unknown", -1},
      // A linked response first: F is at place 1, G at place 2.
      {{0, 0, 1}, {kLinkResp, kIndResp, kIndResp}, 0, "F", 1},
      {{0, 0, 1}, {kLinkResp, kIndResp, kIndResp}, 1, "G", 2},
      // No independent response in the transfer order.
      {{0}, {kLinkResp}, 0, "Unknown", -1},
  };
  for (const Case& k : cases) {
    StoreResponses(k.seq, k.type);
    int position = 99;
    EXPECT_EQ(Owned(GetNameRespIndep(kTask, k.r, &position)), k.name) << k.r;
    EXPECT_EQ(position, k.position) << k.r;
  }
  int position = 0;
  EXPECT_THROW(GetNameRespIndep(kTask + 1, 0, &position), CGetObject);
  CloseDatabase();
  EXPECT_THROW(GetNameRespIndep(kTask, 0, &position), CNullPtr);
  OpenDatabase(m_dir.file("study"));
}

// Each message is one log entry, byte for byte; caller texts and names with
// a percent sign are not read as formats.
TEST_F(DOEMessages, MessageTexts) {
  DOESpec spec;
  spec.model = kModelFullQuadratic;
  CDB& db = Define(spec);
  {
    CDResp r(m_pod);
    r.TaskID = kTask;
    ASSERT_TRUE(r.GetObject());
    r.IndName = {"F", "G 100%s"};
    r.PutObject();
  }
  const std::string advice =
      "     Try to use the other (lower order) model with the same set of points or\n"
      "     try to use the other design which better suits your model.\n";
  const std::string warned = "     For response 'G 100%s' (#0) Factorial design may be\n"
                             "     not consistent with the Full Quadratic model.\n" +
                             advice;
  struct Case {
    int method, model;
    std::function<void()> call;
    std::string entry;
  } cases[] = {
      {kDOEFactorial, kModelFullQuadratic,
       [&] { MessageWarningDOE(&db, 0, "Head %d\n", "Tail %s\n"); },
       "\nWARN:  (T) Head %d\n" + warned + "Tail %s\n"},
      {kDOELatinHypercube, kModelLinear, [&] { MessageWarningDOE(&db, 1, "", ""); },
       "\nWARN:  (T)      For response 'F' (#2) Unknown design may be\n"
       "     not consistent with the Linear model.\n" +
           advice},
      {kDOEFactorial, kModelFullQuadratic,
       [&] { MessageWarningDOERegr(&db, 0, 66, "Regression:\n", "End.\n"); },
       "\nWARN:  (T) Regression:\n     Error in inverting X'X matrix.\n" + warned + "End.\n"},
      {kDOEFactorial, kModelFullQuadratic, [&] { MessageWarningDOERegr(&db, 0, 61, "", ""); },
       "\nWARN:  (T)      Error when initializing regression parameters.\n" + warned},
      {kDOEFactorial, kModelFullQuadratic, [&] { MessageWarningDOERegr(&db, 0, 69, "", ""); },
       "\nWARN:  (T)      Error in reordering the terms of the model.\n" + warned},
      {kDOEFactorial, kModelFullQuadratic, [&] { MessageWarningDOERegr(&db, 0, 70, "", ""); },
       "\nWARN:  (T)      Unknown Regression Error.\n" + warned},
      {kDOEFactorial, kModelFullQuadratic, [&] { MessageWarningDOERegr(&db, 0, 60, "", ""); },
       "\nWARN:  (T)      Unknown Regression Error.\n" + warned},
      {kDOETaguchi, kModelMixedForward, [&] { MessageErrorDOENoResp(&db, "No fit %i: "); },
       "\nERROR: (T) No fit %i: Taguchi design may be not consistent with the Mixed Forward "
       "Regression model.\n" +
           advice +
           "     No model coefficients, ANOVA tables, or residuals are\n"
           "     calculated for this response.\n\n"},
      {kDOEUserDefined, kModelPureQuadratic, [&] { LErrorDOEFiltering1(&db, 4, 5); },
       "\nERROR: (T) Number of points after filtering (4) \n"
       "     is less than the number of terms  (5) in the Quadratic without Interactions "
       "model.\n"
       "     No model coefficients, ANOVA tables, or residuals are calculated.\n\n"},
      {kDOEUserDefined, kModelLinear, [&] { LErrorDOEFiltering2(&db, 7, 8); },
       "\nERROR: (T) Number of points after filtering (7) \n"
       "     is less than the desired number of D-optimal points (8).\n"
       "     No model coefficients, ANOVA tables, or residuals are calculated.\n\n"},
  };
  for (const Case& k : cases) {
    db.m_Task.m_DOEControl.Method = k.method;
    db.m_Task.m_DOEControl.Model = k.model;
    const std::string log = LogOf(k.call);
    const std::size_t at = log.find(k.entry);
    EXPECT_NE(at, std::string::npos) << "want:\n" << k.entry << "\nlog:\n" << log;
    // One entry, nothing after it but the log's closing lines.
    if (at != std::string::npos) {
      const std::string rest = log.substr(at + k.entry.size());
      EXPECT_EQ(rest.find("WARN:"), std::string::npos) << rest;
      EXPECT_EQ(rest.find("ERROR:"), std::string::npos) << rest;
    }
  }
}

// A message that cannot name its response passes the exception on, logged
// with the messages' source name, and logs no message.
TEST_F(DOEMessages, MissingResponseTableLogsTheExceptionOnly) {
  CDB& db = Define(DOESpec{});
  db.m_Task.TaskID = kTask + 5;
  const std::string log =
      LogOf([&] { EXPECT_THROW(MessageWarningDOE(&db, 0, "H\n", "T\n"), CGetObject); });
  EXPECT_EQ(log.find("WARN:"), std::string::npos) << log;
  EXPECT_NE(log.find("message_doe"), std::string::npos) << log;
}

} // namespace
