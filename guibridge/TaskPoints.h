// Which design points of a task the front end shows as used.
#pragma once

#include <valarray>

// Fills used with one flag per point of the task's design space (its
// result's total point count): the first of them, as many as its
// experiment summary lists experiment points, true. CNullPtr without an
// open database, CGetObject without the result or the summary.
void GetUsedArray(int task, std::valarray<bool>& used);
