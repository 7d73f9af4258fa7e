// Full design vectors and response vectors, and the problem copy's arrays per
// kind that they are made of.
//
// A full vector lists the entries in the task's transfer order (the order of
// the analysis exchange files and of a design-matrix column): entry i is entry
// seq[i] (0-based) of the kind named by type[i]. Design-variable kinds are
// kIndDVar .. kConstDVar, response kinds kIndResp .. kSynResp.
//
// Every function checks each (type, seq) pair against the arrays it is given
// and throws CInvalidSubject for a type of another kind or an index outside its
// kind's array; a full vector shorter than the maps throws CInvalidArgument.
// Nothing is written before the maps have been checked.
#pragma once

#include <valarray>

// out := the full design-variable vector (resized to the map's length).
// Note the order: constants last.
void SetXVector(std::valarray<double>& ind, std::valarray<double>& link,
                std::valarray<double>& syn, std::valarray<double>& constant,
                std::valarray<int>& seq, std::valarray<int>& type, std::valarray<double>& out);

// Splits a full design-variable vector into the four kinds' arrays, which
// keep their lengths. Note the order: constants second.
void ExtractAllTypeDV(std::valarray<double>& full, std::valarray<int>& seq,
                      std::valarray<int>& type, std::valarray<double>& ind,
                      std::valarray<double>& constant, std::valarray<double>& link,
                      std::valarray<double>& syn);

// The same for responses.
void SetRVector(std::valarray<double>& ind, std::valarray<double>& link,
                std::valarray<double>& syn, std::valarray<int>& seq, std::valarray<int>& type,
                std::valarray<double>& out);
void ExtractAllTypeResp(std::valarray<double>& full, std::valarray<int>& seq,
                        std::valarray<int>& type, std::valarray<double>& ind,
                        std::valarray<double>& link, std::valarray<double>& syn);

// Checks once, before the first evaluation of a process, that the problem
// copy's transfer-order maps name every value of its design-variable and
// response arrays exactly once, so that the evaluations that follow can
// trust them. CNullPtr without a problem copy; CInvalidSubject for a map
// entry of a wrong kind or outside its array, or a value no entry names.
void InitLocalTypeOrder();
