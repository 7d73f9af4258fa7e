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

/* ---- Method controls of the next task ---------------------------------- */

/* Each call reads the design control of the database, changes one method
 * control and stores it again: the settings apply to tasks defined
 * afterwards, never to stored tasks. A typed setter (..._Control_<Group>)
 * tests its arguments before the database is touched; a keyword setter
 * (..._Param_Int, ..._Param_Dbl) reaches the database first (none open:
 * MORV_ERR_NO_DB even for a bad key) and then matches the key exactly,
 * case included. A getter fills fixed positions of the caller's arrays,
 * which must hold at least the number of elements given. */

/* Direct-gradient optimization. method: 0 MMFD, 1 (taken as 0), 2 SLP,
 * 3 SQP (constrained method only), 4 MAXKEP. Keys Param_Int: ITMAX, ITRMOP,
 * MINIMIZE, IGRAD, METHODRBO, NPTRBO, EFFTRADE, FDSAVE, SIMSAVE; Param_Dbl:
 * CT, CTMIN, DELOBJ, DABOBJ, FDCH, FDCHM.
 * ints[11]: constrained and unconstrained method, ITRMOP, ITMAX, IGRAD,
 * minimize flag, random method, simulation points, efficiency level,
 * finite-difference save flag, simulation save flag; reals[6]: CT, CTMIN,
 * DELOBJ, DABOBJ, FDCH, FDCHM. */
int MORV_Put_DGO_Control_Method(int method);
int MORV_Put_DGO_Control_Gen(int itmax, int itrmop, int minimize);
int MORV_Put_DGO_Control_Constr(double ct, double ctmin);
int MORV_Put_DGO_Control_HardConv(double delobj, double dabobj);
int MORV_Put_DGO_Control_FD(int igrad, double fdch, double fdchm);
int MORV_Put_DGO_Control_SaveFD(int flag);
int MORV_Put_DGO_Control_EffTrade(int level);
int MORV_Put_DGO_Control_Random(int method, int points);
int MORV_Put_DGO_Control_Random_SaveSim(int flag);
int MORV_Put_DGO_Control_MultiStart(int flag);
int MORV_Put_DGO_Control_Param_Int(const char* key, int value);
int MORV_Put_DGO_Control_Param_Dbl(const char* key, double value);
int MORV_Get_DGO_Control(int* ints, double* reals);

/* Response-surface optimization. Storing the point counts marks them as
 * given. Keys Param_Int: ITRMOP, NPTMAX, NPTMIN, MODEL, MINIMIZE, METHODRBO,
 * NPTRBO, SIMSAVE; Param_Dbl: CT, CTMIN, DELDV, DABDV, DELOBJ, DABOBJ,
 * RELMLLIN, RELMLMIX, RELMLQUAD, ABSMLLIN, ABSMLMIX, ABSMLQUAD, PENTER,
 * PREMOVE.
 * ints[9]: initial design, iterations for convergence, maximum and minimum
 * points (0 while not given), approximation order, minimize flag, random
 * method, simulation points, simulation save flag; reals[14]: CT, CTMIN,
 * relative and absolute hard, relative and absolute soft convergence,
 * relative move limits (linear, mixed, quadratic), absolute move limits
 * (the same), p-values to enter and to remove. */
int MORV_Put_RSA_Control_Ini(int design);
int MORV_Put_RSA_Control_Gen(int itrmop, int nptmax, int nptmin, int order, int minimize);
int MORV_Put_RSA_Control_Constr(double ct, double ctmin);
int MORV_Put_RSA_Control_Conv(double relSoft, double absSoft, double relHard, double absHard);
int MORV_Put_RSA_Control_MoveLim(double relLinear, double relMixed, double relQuad,
                                 double absLinear, double absMixed, double absQuad);
int MORV_Put_RSA_Control_PValue(double enter, double remove);
int MORV_Put_RSA_Control_Random(int method, int points);
int MORV_Put_RSA_Control_Random_SaveSim(int flag);
int MORV_Put_RSA_Control_Param_Int(const char* key, int value);
int MORV_Put_RSA_Control_Param_Dbl(const char* key, double value);
int MORV_Get_RSA_Control(int* ints, double* reals);

/* Design of experiments. The design setter counts the design variables and
 * tests the option against them (CheckDOEOptions, reasons in the log); it
 * resets the options of all other designs, and stores the retained points
 * (negative taken as 0) only for the random (10) and user-supplied (11)
 * designs. Keys Param_Int: ACTION, MODEL, METHODRBO, NPTRBO, SIMSAVE.
 * ints[8]: action, model, design, its option, retained points (0 unless a
 * D-optimal selection is set), random method, simulation points,
 * simulation save flag. */
int MORV_Put_DOE_Control_Design(int design, int option, int retained);
int MORV_Put_DOE_Control_Gen(int action, int model);
int MORV_Put_DOE_Control_Random(int method, int points);
int MORV_Put_DOE_Control_Random_SaveSim(int flag);
int MORV_Put_DOE_Control_Param_Int(const char* key, int value);
int MORV_Get_DOE_Control(int* ints);

/* Adds the numbers of values of the stored inputs to the eight counters (set
 * them to 0 first): independent design variables (discrete ones included),
 * linked, synthetic, constant, discrete and integer inputs, finite bounds of
 * linked and synthetic inputs, objectives, random variables. MORV_OK, or
 * MORV_ERR_NO_DB without a database or on a failure. */
int CountNInputs(int* nIndependent, int* nLinked, int* nSynthetic, int* nConstant,
                 int* nDiscrete, int* nBounds, int* nObjective, int* nRandom);
/* MORV_OK when option fits the design for that many design variables, else
 * MORV_ERR_NO_DB with the reason in the log. Needs no database. */
int CheckDOEOptions(int nDesignVariables, int design, int option);

/* Non-gradient optimization. The seed of _Gen and the key FIXSEED: 0 or 1
 * set the fixed-seed flag alone, 2 or more fix the seed and store it. Keys
 * Param_Int: ITMAX, ITMIN, ITRMOP, MINIMIZE, FIXSEED, NSGAFIXSEED,
 * NSGACROSSDIS, NSGAMUTDIST, CROSSTYPE, METHODRBO, NPTRBO, SIMSAVE;
 * Param_Dbl: DELDV, DABDV, DELOBJ, DABOBJ, CROSSPROB, MUTPROB, INERTIA,
 * TRUST1, TRUST2, NSGARANDSEED, NSGACROSSPROB, NSGAMUTPROB.
 * ints[12]: method, population size, maximum, minimum and convergence
 * iterations, fixed-seed flag, minimize flag, cross-over type, random
 * method, simulation points, simulation save flag, starting design;
 * reals[14]: violated-constraint tolerance, relative and absolute hard,
 * relative and absolute soft convergence, GA cross-over and mutation
 * probabilities, inertia, trust parameters 1 and 2, NSGA-II cross-over and
 * mutation probabilities, NSGA-II random seed, NSGA-II mutation
 * distribution index. */
int MORV_Put_NGO_Control_Method(int method);
int MORV_Put_NGO_Control_PopSize(int size);
int MORV_Put_NGO_Control_Ini(int start);
int MORV_Put_NGO_Control_Gen(int maxIter, int minIter, int iterConv, int seed, int minimize);
int MORV_Put_NGO_Control_NSGAII_Stopping_Criteria(int maxIter);
int MORV_Put_NGO_Control_NSGAII_RandomSeed(int flag, double seed);
int MORV_Put_NGO_Control_Constr(double tolerance);
int MORV_Put_NGO_Control_Conv(double relSoft, double absSoft, double relHard, double absHard);
int MORV_Put_NGO_Control_GA(int type, double crossOver, double mutation);
int MORV_Put_NGO_Control_PSO(double inertia, double trust1, double trust2);
int MORV_Put_NGO_Control_NSGAII(double crossOver, int crossOverIndex, double mutation,
                                int mutationIndex);
int MORV_Put_NGO_Control_Random(int method, int points);
int MORV_Put_NGO_Control_Random_SaveSim(int flag);
int MORV_Put_NGO_Control_Param_Int(const char* key, int value);
int MORV_Put_NGO_Control_Param_Dbl(const char* key, double value);
int MORV_Get_NGO_Control(int* ints, double* reals);

/* Analysis task: Monte Carlo (0) or Latin hypercube (1) sampling only. Keys
 * Param_Int: METHODRBO, NPTRBO, SIMSAVE. ints[3]: method, simulation points,
 * simulation save flag. */
int MORV_Put_ANL_Control_Random(int method, int points);
int MORV_Put_ANL_Control_Random_SaveSim(int flag);
int MORV_Put_ANL_Control_Param_Int(const char* key, int value);
int MORV_Get_ANL_Control(int* ints);

#ifdef __cplusplus
}
#endif

#endif
