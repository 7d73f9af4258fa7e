// What every step of a run starts from: the open database and the problem
// copy of the running task. Both throw CNullPtr when there is none, so a step
// never runs half-way on a missing one.
#pragma once

class CDB;
class POD;

POD* RunDatabase();
CDB& RunCopy();
