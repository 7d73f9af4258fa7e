/*
 * Counts and prints a task's logged lines. The three counters share one prefix scan over Lines in
 * memory, so the record must be read first. Dump reads its own copy by task ID, while RemoveAll
 * reads nothing and writes an empty list under the key already set in the object.
 */
#include "session/CMessage.h"

#include <cstring>

#include "morvkit/COSUtil.h"

int CMessage::CountPrefix(const char* prefix) const {
  const size_t n = strlen(prefix);
  int count = 0;
  for (const std::string& line : Lines)
    if (line.compare(0, n, prefix) == 0)
      ++count;
  return count;
}

int CMessage::GetNumWarnings() const { return CountPrefix("WARN"); }
int CMessage::GetNumErrors() const { return CountPrefix("ERROR"); }
int CMessage::GetNumExceptions() const { return CountPrefix("EXCEPTION"); }

void CMessage::RemoveAll() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    Lines.clear();
    PutObject();
    lock.UnLock();
  });
}

void CMessage::Dump(POD* pod, FILE* out, int taskID) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CMessage msg(pod);
    msg.m_nTaskID = taskID;
    if (!msg.GetObject())
      return;
    fprintf(out, "                         MESSAGE SUMMARY (Task ID: %d)\n", taskID);
    fputs(kRuleEquals, out);
    for (const std::string& line : msg.Lines) {
      std::string rest = line;
      // The body runs once even for an empty line, so that line still gets its row.
      do {
        std::string piece;
        COSUtil::SplitLine(rest, 80, piece);
        fprintf(out, "%s\n", piece.c_str());
      } while (!rest.empty());
    }
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
