// The warning, error and exception lines of a task's last run, one record per
// task, keyed by the task ID. The task runner appends the tagged lines of its
// log (and their continuation lines) to Lines and writes the record back.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "store/vbRecord.h"

class CMessage : public vbRecord<CMessage> {
public:
  static constexpr const vbRecordClass& kClass = registry::CMessage;
  static constexpr int m_nMESSAGE_ID = kClass.id;
  static constexpr int m_nMESSAGE_INDX = kClass.slot;
  static constexpr int m_nMESSAGE_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 m_nTaskID;              // the key
  std::vector<std::string> Lines; // one log line each, without line end

  explicit CMessage(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CMessage(const POD* pod) : CMessage(const_cast<POD*>(pod)) {}

  void SetDefaultAttributes() {}

  // Lines that begin with "WARN", "ERROR" or "EXCEPTION"; continuation lines
  // begin with blanks and never count.
  int GetNumWarnings() const;
  int GetNumErrors() const;
  int GetNumExceptions() const;

  // Empties the list and replaces the stored record, under the lock.
  void RemoveAll();

  // The "MESSAGE SUMMARY" of a task; nothing when it has no record.
  static void Dump(POD* pod, FILE* out, int taskID);

  std::array<vbINT32*, 3> KeyFields() { return {&m_nTaskID, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(m_nTaskID);
    v(Lines);
  }

private:
  int CountPrefix(const char* prefix) const;
};
