// A stored approximation model of an experiment task written as a
// synthetic function, so that the front end can show and reuse it like an
// equation of its own.
#pragma once

#include <string>

class CApproxModels;
class POD;

// name "approx_t<task>_r<response index + 1>"; body the sum of the terms
// with a non-zero coefficient, each coefficient printed "%+.16g" followed by
// "*<name>" for exponent 1 and "*<name>**<e>" for exponent e > 1 of each
// independent design variable; args the names of the design variables that
// occur in the body, in table order, separated by ", ". The three strings
// are emptied first. Throws CGetObject when the task's design-variable table
// is not stored, CInvalidArgument for a model without coefficients, with a
// term array that is not a whole number of terms or with more exponents per
// term than the table has independent design variables.
void CreateApproxEqn(POD* pod, CApproxModels& model, std::string& name, std::string& args,
                     std::string& body);
