// The worst objective values (the normalisers of the combined objective)
// of a run, taken from its first design and kept with the task.
#pragma once

class CDB;

// SetWorstObj on the problem copy's current design, then the task's CDObj
// takes the copy's worst values; under the database lock, the read and the
// write timed. CNullPtr without an open database, CGetObject without the
// task's objective table.
void StoreWorstObjectives(int task, CDB& db);
