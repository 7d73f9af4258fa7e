// The log messages of the experiment design and the display names they use:
// the names of the design and model codes and of an independent response of
// a task.
//
// Every name function returns a newly allocated zero-terminated text that
// the caller owns and releases with delete[]. Every message is assembled in
// one buffer and logged by a single LWarn or LError with "%s": response names
// and the caller's texts are never read as a format. The design code, model
// code and task ID come from the problem copy handed in (its DOE control and
// task record).
#pragma once

class CDB;

// Warning about independent response r (0-based among the task's
// independent responses): head, the response and the design/model
// mismatch advice, tail.
void MessageWarningDOE(CDB* db, int r, const char* head, const char* tail);

// The same with the text of a regression failure code (61-69, any other
// "Unknown Regression Error") after head.
void MessageWarningDOERegr(CDB* db, int r, int code, const char* head, const char* tail);

// Error that affects every response: nothing is fitted.
void MessageErrorDOENoResp(CDB* db, const char* head);

// Error: fewer points left after filtering than the model has terms.
void LErrorDOEFiltering1(CDB* db, int nPoints, int nTerms);

// Error: fewer points left after filtering than D-optimal points asked for.
void LErrorDOEFiltering2(CDB* db, int nPoints, int nD);

// The name of independent response r of the task: the r-th entry of type
// kIndResp in the transfer order of its design-response table, named by that
// entry's index within its kind (GetSeq), so that linked or synthetic
// responses placed before it do not shift the name. *position receives the
// entry's place in the transfer order (0-based); without such an entry it is
// -1 and the name "Unknown". CNullPtr without an open database, CGetObject
// when the task has no design-response table.
char* GetNameRespIndep(int task, int r, int* position);

// "Factorial" .. "User-Supplied" for codes 0-11, "Unknown" for any other
// (the two Latin hypercube codes included).
char* GetNameDesign(int code);

// "Linear" .. "Mixed Forward Regression" for codes 0-4, "Unknown" else.
char* GetNameModel(int code);
