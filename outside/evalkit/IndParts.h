// The independent parts of a full vector: the independent design variables
// of a full design-variable vector, the independent responses of a full
// response vector (transfer order as in Vectors.h).
#pragma once

#include <valarray>

// ind[k] := full[i] for every entry i of type kIndDVar and index k = seq[i];
// ind keeps its length. CInvalidSubject for an index outside ind,
// CInvalidArgument when full is shorter than the maps.
void ExtractIndDVs(std::valarray<double>& full, std::valarray<int>& seq,
                   std::valarray<int>& type, std::valarray<double>& ind);

// The same for the entries of type kIndResp.
void ExtractIndResp(std::valarray<double>& full, std::valarray<int>& seq,
                    std::valarray<int>& type, std::valarray<double>& ind);
