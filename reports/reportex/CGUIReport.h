// The front-end objects report of the open design database: a framed title,
// then every object the graphical front end edits outside a task: the design
// control, the analysis inputs and responses, the auxiliary objects (links,
// equations, discrete sets) and the user design points.
//
// Every operation but the constructor and Title needs the open database
// (CNullPtr without one) and runs under the caller's lock. A failure is
// logged once more and thrown on unchanged.
#pragma once

#include <cstdio>
#include <string>

class CGUIReport {
public:
  // out is not owned and never closed here.
  CGUIReport(std::string& name, FILE* out);
  virtual ~CGUIReport() = default;

  void Title();
  void WriteControl();
  void WriteInputs();
  void WriteResps();
  void WriteAux();
  void WriteDesignPoints();

private:
  std::string m_sName;
  FILE* m_fOut;
};
