/*
 * Prints the front-end objects to the caller's stream, one section per call, so the order of calls
 * is the order of the text. A section fetches the database handle anew inside its guard and keeps
 * none between calls. Inputs, responses and auxiliary objects share one template that puts a fixed
 * message in place of an empty dump; the design control and the design points go straight to their
 * own dumps.
 */
#include "reportex/CGUIReport.h"

#include "reportex/ReportGuard.h"
#include "reportex/ReportTitle.h"

#include "journal/MorvErr.h"
#include "results/CGPoint.h"
#include "session/CAuxiliary.h"
#include "session/CInput.h"
#include "session/CResp.h"
#include "session/OpenDatabase.h"
#include "tasks/CDesignControl.h"

namespace {

POD* OpenPOD() {
  POD* pod = GetPOD();
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  return pod;
}

// The dump of every stored object of the class, or the message that there
// is none.
template <class Rec> void WriteObjects(FILE* out, const char* noneText) {
  POD* pod = OpenPOD();
  // This blank record is here just to reach CountObjects; nothing fills it. With a count of 0 the
  // message is printed, so a reader can tell an empty class from a section left out.
  Rec empty(pod);
  if (empty.CountObjects() > 0)
    Rec::Dump(pod, out);
  else
    std::fputs(noneText, out);
}

} // namespace

CGUIReport::CGUIReport(std::string& name, FILE* out) : m_sName(name), m_fOut(out) {}

void CGUIReport::Title() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    std::fputs("                             Morvanite GUI Report\n", m_fOut);
    std::fputs("\n\n================================================================================\n", m_fOut);
    reportex::WriteTitleHead(m_fOut);
    std::fprintf(m_fOut, "*  Database File Name : %-54s *\n", reportex::DisplayName(m_sName).c_str());
    std::fputs("================================================================================\n\n", m_fOut);
  });
}

void CGUIReport::WriteControl() {
  // OpenPOD is evaluated inside the lambda, so its CNullPtr passes through the guard and Dump is
  // not entered.
  reportex::Guarded(__FILE__, __LINE__, [&] { CDesignControl::Dump(OpenPOD(), m_fOut); });
}

void CGUIReport::WriteInputs() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    WriteObjects<CInput>(m_fOut, "\n\n     ***** No Input Objects Defined *****\n\n");
  });
}

void CGUIReport::WriteResps() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    WriteObjects<CResp>(m_fOut, "\n\n     ***** No Response Objects Defined *****\n\n");
  });
}

void CGUIReport::WriteAux() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    WriteObjects<CAuxiliary>(m_fOut, "\n\n     ***** No Auxiliary Objects Defined *****\n\n");
  });
}

void CGUIReport::WriteDesignPoints() {
  reportex::Guarded(__FILE__, __LINE__, [&] { CGPoint::Dump(OpenPOD(), m_fOut); });
}
