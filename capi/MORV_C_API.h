/* The C programming interface of Morvanite (libMORV_C_API).
 *
 * A user program opens one design database per process with MORV_Open_DB,
 * works on it through the functions below and closes it with MORV_Close_DB.
 * Every function returns an int: MORV_OK (1) or a negative code of
 * MORV_ReturnCodes.h. No function lets an exception reach the caller, and
 * none hands the caller memory to free.
 *
 * Conventions every function keeps:
 *  - Arguments are checked first, before the database is touched: a refused
 *    argument returns MORV_ERR_ARG even when no database is open. A NULL text
 *    or array argument is refused the same way and is never dereferenced.
 *  - Without an open database a function returns MORV_ERR_NO_DB and leaves
 *    the last-error text as it was; a missing record gives MORV_ERR_NOT_FOUND,
 *    mostly without a text.
 *  - The last-error text is replaced by each failure that carries a text and
 *    left alone by everything else, successes included: read it only after a
 *    call returned a negative code, and expect an older text when that call
 *    set none.
 *  - Texts come back in buffers that the caller allocates from the paired
 *    size query (the function of the same family ending in _Size, _Info or
 *    _Strings_Info), which reports length + 1 for the terminating NUL. Lists
 *    come back in caller arrays sized by the paired count (MORV_Get_N_...) or
 *    information query. No function takes a buffer length.
 *  - Matrices cross as row-major double arrays, one row per design point.
 *  - One thread: calls must not overlap. Between processes every call holds
 *    the database lock only while it runs.
 */
#ifndef MORV_C_API_H
#define MORV_C_API_H

#include "MORV_ReturnCodes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Session ---------------------------------------------------------- */

/* Opens the database (name with or without ".mrb"), creating its files when
 * missing. The first successful call of the process names and opens the log
 * file morv_NNN.log in the working directory. With ignoreLock 0 an existing
 * lock directory <name>.lck gives MORV_ERR_LOCKED; otherwise the call waits
 * for the lock like any other access. */
int MORV_Open_DB(const char* name, int ignoreLock);
/* Closes the database and the log; a log without warnings, errors and
 * exceptions is deleted. MORV_OK also when nothing was open. */
int MORV_Close_DB(void);
/* MORV_OK when a database is open, else MORV_ERR_NO_DB. */
int MORV_Is_Open(void);
/* Trace level 0..3 (clamped); also sets the printed-output levels of the
 * gradient and response-surface settings of the design control. */
int MORV_Put_Debug(int level);
int MORV_Get_Debug(int* level);
/* The gradient optimizer's printed output goes to file from the next
 * MORV_Open_DB on; an output file left empty is deleted at MORV_Close_DB. */
int MORV_Redirect_Std(const char* file);
/* Closes an open database and rebuilds the data and index files of the named
 * one; the database stays closed. */
int MORV_Recover_DB(const char* name);
/* Length + 1 of the last-error text, and the text itself. */
int MORV_Get_ErrMsg_Size(int* size);
int MORV_Get_ErrMsg(char* buffer);

/* ---- Discrete sets ---------------------------------------------------- */

int MORV_Get_N_Discr_Sets(int* n);
int MORV_Get_Discr_Set_IDs(int* ids);
/* *id 0 creates a set (the new ID is written back), else replaces the values
 * of set *id. Values are stored ascending without repeats, and every call
 * names the set "Set_<ID>". */
int MORV_Put_Discr_Set(int* id, int n, const double* values);
int MORV_Put_Discr_Set_Name(int id, const char* name);
int MORV_Get_Discr_Set_Info(int id, int* n);
int MORV_Get_Discr_Set(int id, int* n, double* values);
int MORV_Get_Discr_Set_Name_Info(int id, int* size);
int MORV_Get_Discr_Set_Name(int id, char* name);

/* ---- Equations (synthetic functions) ---------------------------------- */

int MORV_Get_N_Eqs(int* n);
int MORV_Get_Eq_IDs(int* ids);
/* *id 0 creates an equation (the new ID is written back). */
int MORV_Put_Eq(int* id, const char* name, const char* args, const char* body);
/* sizes[4]: length + 1 of the name, the argument list, the body and the full
 * text name(args) = body. */
int MORV_Get_Eq_Strings_Info(int id, int* sizes);
int MORV_Get_Eq_Name(int id, char* text);
int MORV_Get_Eq_Args(int id, char* text);
int MORV_Get_Eq_Body(int id, char* text);
int MORV_Get_Eq(int id, char* text);

/* ---- Links ------------------------------------------------------------ */

int MORV_Get_N_Link(int* n);
int MORV_Get_Link_IDs(int* ids);
/* *id 0 creates a link (the new ID is written back); n coefficients, the
 * constant first, named "Constant", "coef_1", ... */
int MORV_Put_Link(int* id, const char* name, int n, const double* coefficients);
/* Renames coefficient index (1 to n-1). */
int MORV_Put_Link_CoefName(int id, int index, const char* name);
/* info[2]: name length + 1, number of coefficients. */
int MORV_Get_Link_Info(int id, int* info);
int MORV_Get_Link_Name(int id, char* name);
int MORV_Get_Link_Coeffs(int id, double* coefficients);
/* Any index from 0 on; an index without a stored name gives the empty name. */
int MORV_Get_Link_CoefName_Size(int id, int index, int* size);
int MORV_Get_Link_CoefName(int id, int index, char* name);

/* ---- Analysis and gradient programs ----------------------------------- */

/* sizes[4]: length + 1 of the program, its arguments, its input file and its
 * output file. */
int MORV_Get_Analysis_Strings_Info(int* sizes);
int MORV_Get_Analysis_Exe(char* text);
int MORV_Get_Analysis_Args(char* text);
int MORV_Get_Analysis_Inp(char* text);
int MORV_Get_Analysis_Out(char* text);
int MORV_Put_Analysis_Exe(const char* text);
int MORV_Put_Analysis_Args(const char* text);
int MORV_Put_Analysis_Inp(const char* text);
int MORV_Put_Analysis_Out(const char* text);
int MORV_Get_Grad_Strings_Info(int* sizes);
int MORV_Get_Grad_Exe(char* text);
int MORV_Get_Grad_Args(char* text);
int MORV_Get_Grad_Inp(char* text);
int MORV_Get_Grad_Out(char* text);
int MORV_Put_Grad_Exe(const char* text);
int MORV_Put_Grad_Args(const char* text);
int MORV_Put_Grad_Inp(const char* text);
int MORV_Put_Grad_Out(const char* text);

/* ---- User design points ----------------------------------------------- */

/* Replaces the user points: X holds nPts rows of nDV values, R nPts rows of
 * nResp values (with nResp 0 or less R is not read and the stored responses
 * stay), analyze and used one flag per point. Clears every Locked flag. */
int MORV_Put_G_Points(int nDV, int nPts, int nResp, const double* X, const int* analyze,
                      const int* used, const double* R);
/* Size the arrays with MORV_Get_Current_Info (info[2], info[3]). Response
 * values of points that have none stored come back as 0. */
int MORV_Get_G_Points(int* nDV, int* nPts, int* nResp, double* X, int* analyze, int* used,
                      double* R);

/* ---- General ---------------------------------------------------------- */

/* Does nothing; always MORV_OK. */
int MORV_Initialize(void);
/* Puts directory in front of this process's PATH unless PATH already lists
 * it. */
int MORV_Set_Path(const char* directory);
/* info[9]: inputs, responses, design-variable columns and rows of the user
 * points, discrete sets, random variables, inputs that are not extra random
 * parameters, random responses, responses that are not extra random
 * parameters. */
int MORV_Get_Current_Info(int* info);

#ifdef __cplusplus
}
#endif

#endif
