// Inside libParetoGA: how a generation's offspring are bred from the
// parents: binary tournaments on (rank, crowding), simulated binary
// crossover and polynomial mutation, both in the bounded form of Deb and
// Agrawal ("Simulated binary crossover for continuous search space",
// Complex Systems 9, 1995) as NSGA-II uses them (Deb et al., 2002).
#pragma once

#include <functional>
#include <vector>

#include "paretoga/NSGARanking.h"

namespace paretoga::detail {

// A uniform number strictly between 0 and 1.
using Uniform = std::function<double()>;

struct Variation {
  double crossProb = 0.9, crossIndex = 20.0; // per pair; distribution index
  double mutProb = 0.1, mutIndex = 20.0;     // per variable; distribution index
  std::vector<double> lower, upper;          // the search box
  std::vector<bool> whole;                   // variables that take whole offsets only
};

// The winner of a tournament between members a and b: lower rank, else
// larger crowding distance, else either with equal chance.
int Tournament(const Standing& s, int a, int b, const Uniform& u);

// Crossover of two parents' values into two children (both start as copies
// of the parents). With probability crossProb the pair crosses: each
// variable with probability 0.5, when the parents differ in it, takes the
// bounded spread of index crossIndex, and the two children swap it with
// probability 0.5.
void Crossover(const Variation& v, const std::vector<double>& p1, const std::vector<double>& p2,
               std::vector<double>& c1, std::vector<double>& c2, const Uniform& u);

// Each variable with probability mutProb moves by the bounded polynomial
// perturbation of index mutIndex; a variable whose bounds coincide stays.
void Mutate(const Variation& v, std::vector<double>& x, const Uniform& u);

// n children of the parents with their standing: pairs of tournament
// winners crossed and mutated; an odd n drops the last child of the last
// pair. Variables marked whole are rounded (half away from zero) within
// the box.
std::vector<std::vector<double>> Offspring(const Variation& v, const std::vector<Member>& parents,
                                           const Standing& s, int n, const Uniform& u);

} // namespace paretoga::detail
