// The texts of the maintenance tools that callers and tests see whole: the
// start and end banners of each tool and the caption of each index tree slot.
// They are part of the interface, blanks and line ends included.
#pragma once

#include "session/RecordRegistry.h"

struct MToolBanner {
  const char* start;
  const char* end;
};

namespace mbanner {
inline constexpr MToolBanner kForceUnlock{"\n***** Start -- Unlocking File *****\n",
                                          "***** End -- Unlocking File *****\n"};
inline constexpr MToolBanner kFileStats{"\n***** Start -- Data File Statistics *****\n",
                                        "\n***** End -- Data File Statistics *****\n\n"};
inline constexpr MToolBanner kFileCheck{"\n***** Start -- Data File Check *****\n",
                                        "\n***** End -- Data File Check *****\n"};
inline constexpr MToolBanner kFileRebuild{"\n***** Start -- Rebuild Data File *****\n",
                                          "***** End -- Rebuild Data File *****\n\n"};
inline constexpr MToolBanner kIndexStats{"\n***** Start -- Index File Statistics *****\n",
                                         "\n***** End -- Index File Statistics *****\n\n"};
inline constexpr MToolBanner kIndexRebuild{"\n***** Start -- Rebuild Index File *****\n",
                                           "\n***** End -- Rebuild Index File *****\n\n"};
inline constexpr MToolBanner kIndexCompare{
    "\n***** Start -- Compare Index and Data Files *****\n",
    "\n***** End -- Compare Index and Data Files *****\n\n"};
} // namespace mbanner

// One caption per tree slot of the index, for the index reports.
inline constexpr const char* pszIndexDesc[registry::kTreeSlots] = {
    "CInput - GUI",           "CAuxiliary - GUI",   "CTask - Task",       "CDVar - Task",
    "CDResp - Task",          "CDCons - Task",      "CDObj - Task",       "CDLink - Task",
    "CDEqn - Task",           "CApproxModels - Result", "CResult - Result", "CDPoint - Result",
    "CIter - Result",         "CDSet - Task",       "CGPoint - GUI",      "CDBControl",
    "CRDOE - Result",         "CDesignControl - GUI", "CResp - GUI",      "CResid - Result",
    "CMessage - Result",      "CRApproxMod - Result", "unused",           "unused",
    "unused"};
