#pragma once

// The version libMatBridge answers with (major, minor, build).
void GetMatBridgeVersion(int* major, int* minor, int* build);
