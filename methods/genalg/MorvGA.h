// morvga: the integer-coded genetic algorithm proper, a reverse-communication
// routine stepped once per generation by the module (Genalg.h). It knows
// nothing of the database: it turns the members' objective and constraint
// values into penalised fitness (evalkit's fitness, lower is better) and
// breeds the next population with linear-ranking roulette selection,
// cross-over, mutation and elitism (GAOperators.h).
//
//   status 0 --> parameters copied, roulette table, random population; 2
//   status 2 --> rank the evaluated population, elite into member 0,
//                members 1 ... P - 1 bred from selected parents;   2
//   6 when memory for the table or the work arrays is not available (the
//   population is then left as it was).
#pragma once

// status: in 0 to start, anything else for a generation; out 2 or 6.
// n genes per member, ncon constraints. ints: 0 P, 1 seed rule s, 2
// cross-over type, 3 written: the index of the elite among the evaluated
// members. reals: 0 cross-over probability, 1 mutation probability, 2
// violated-constraint tolerance, 3 penalty factor, 4 small constant.
// counts: n admissible-value counts. obj, con: P values each, to be
// minimized (the module negates a maximized objective). population: P * n
// genes, member-major, replaced by the next generation. The parameters and
// the table are kept from the start call; a generation uses those.
void morvga(int* status, int n, int ncon, int* ints, double* reals, int* counts, double* obj,
            double* con, int* population);
