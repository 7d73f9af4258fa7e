#include "journal/MorvErr.h"

#include "journal/Journal.h"

#include <cstring>

CMorvErr::CMorvErr(const char* file, const int line, const char* text) : m_nLine(line), m_pFile(file) {
  // strncpy fills the rest of the array with NUL bytes; the last position is
  // forced to NUL, so a text of 512 characters or more keeps its first 511.
  std::strncpy(m_sMessage, text ? text : "", kMessageSize);
  m_sMessage[kMessageSize - 1] = '\0';
  if (m_pFile)
    LNewException(m_pFile, m_nLine, text ? text : ""); // the whole text, not the cut copy
}

CMorvErr::~CMorvErr() = default;

const char* CMorvErr::what() const noexcept { return m_sMessage; }
