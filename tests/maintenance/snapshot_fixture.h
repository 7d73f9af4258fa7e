// What a database holds as its users reach it, through the index: every
// record of every class's tree read back, for tests that check a study came
// through whole.
#pragma once

#include <map>
#include <string>

#include "journal/MorvErr.h"
#include "session/CLock.h"
#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "store/MorvBaseKey.h"
#include "store/vbPersistent.h"
#include "store/vbRecord.h"

namespace morvtest {

// Every key of every class's tree, "<slot>:<key text>", with the bytes of the
// record it leads to, less the record's own address (which a compaction
// changes): class ID, record version, fields. A key that leads to no intact
// record of its class maps to "unreadable".
using Snapshot = std::map<std::string, std::string>;

// Opens the database on its own (not as the process's open database: nothing
// is created or upgraded; reading changes no byte) and reads every record
// through the index. The index must exist.
inline Snapshot TakeSnapshot(const std::string& base) {
  Snapshot s;
  POD pod(base + ".mrb");
  MorvBaseKey prototype;
  pod.Open(base + ".mrb", base + ".mrx", prototype, vbINT32(registry::kTreeOrder), vbDBReadWrite,
           1, vbINT32(0L), registry::kTreeSlots);
  CLock lock(&pod, 0);
  vbDatabase* data = pod.DataFile();
  for (const vbRecordClass* cls : registry::kAll) {
    vBtree* tree = pod.Index(static_cast<unsigned>(cls->slot));
    MorvBaseKey key, scratch;
    for (bool ok = tree->FindFirst(key, true); ok; ok = tree->FindNext(key, scratch, true)) {
      std::string& bytes = s[std::to_string(cls->slot) + ":" + key.GetObjectName()];
      bytes = "unreadable";
      try {
        const vbINT32 at = key.GetObjectAddress();
        const unsigned long n = data->ObjectLength(at);
        vbObjectHeader header;
        if (n < sizeof header)
          continue;
        std::string body(n - sizeof header, '\0');
        data->Read(&header, sizeof header, at);
        data->Read(body.data(), body.size(), vbCurrAddress);
        if (long(header.ClassID) == cls->id && data->ReadObjectChecksum(at, nullptr, nullptr))
          bytes = std::to_string(cls->id) + ":" + body;
      } catch (const CMorvErr&) {
        // Left "unreadable".
      }
    }
  }
  return s;
}

} // namespace morvtest
