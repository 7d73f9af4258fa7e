// The analysis program and transfer files that a new design control, a new
// task and a new gradient control (its gradient program) start with, named
// once so that the three records start alike.
#pragma once

namespace programdefaults {
inline constexpr const char* kAnalysisProgram = "analyze.exe";
inline constexpr const char* kDVTransferFile = "dvar.mef";
inline constexpr const char* kRespTransferFile = "resp.mef";
} // namespace programdefaults
