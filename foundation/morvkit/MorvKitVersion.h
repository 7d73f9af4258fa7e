#pragma once

// The version libMorvKit answers with (major, minor, build).
void GetMorvKitVersion(int* major, int* minor, int* build);
