// The version of libPyBridge; Synth shows the same numbers.
#pragma once

extern "C" void GetPyBridgeVersion(int* major, int* minor, int* build);

namespace pybridge {
constexpr int kVersionMajor = 6;
constexpr int kVersionMinor = 21;
constexpr int kVersionBuild = 0;
} // namespace pybridge
