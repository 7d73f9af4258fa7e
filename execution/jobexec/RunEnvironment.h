// The process environment a task run gives the analysis programs it starts:
// the installation directory (MINSTALL) and a search path that finds the
// installation's programs first.
#pragma once

#include <string>

// Sets MINSTALL (unless it is set already) to the installation root derived
// from the program name, and puts the installation's platform directory in
// front of PATH when that is an absolute existing directory (otherwise PATH
// stays as it is and the log says so). Writes its own error texts to
// standard error; returns kGoOn or the exit code 1.
int PrepareRunEnvironment(const std::string& programName);
