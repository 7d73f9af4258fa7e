// Statistics reports of a block file for the maintenance tools: what a whole
// file holds (VBDStats), one block and its object (VBStats), and the format
// version this program writes (EchoVBDVersion). The texts are part of the
// interface, blanks included.
#pragma once

#include <cstdio>

#include "store/vbDatabase.h"

// The store must be open.
void VBDStats(FILE* stream, vbDatabase* db);
// blockAddress: the block's own address; CSync before anything is printed
// when no valid block starts there.
void VBStats(FILE* stream, vbDatabase* db, vbINT32 blockAddress);
void EchoVBDVersion(FILE* stream);
