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

/* ---- The next task, Make Task and the stored tasks --------------------- */

/* Task types: 0 direct gradient optimization, 1 response-surface
 * optimization, 2 design of experiments, 3 non-gradient optimization,
 * 4 single or probabilistic analysis. Type and title are those of the
 * design control, which the next task copies. */
int MORV_Put_Task_Type(int type);
int MORV_Get_Task_Type(int* type);
int MORV_Put_Task_Title(const char* title);
int MORV_Get_Task_Title_Size(int* size);
int MORV_Get_Task_Title(char* title);
/* Defines a new task from the design control and the study (the checks'
 * findings are in the log). *taskID is the new task's ID; 0, with
 * MORV_ERR_NO_DB, when no task was stored. */
int MORV_Make_Task(int* taskID);
/* The top-level tasks (those that no other task made), ascending. */
int MORV_Get_N_Tasks(int* n);
int MORV_Get_All_Task_IDs(int* ids);
/* info[16]: independent, linked, synthetic and constant design variables;
 * independent, linked and synthetic responses; constraints; objectives;
 * link, equation and discrete-set specifications; the task's design points
 * as collected now (-2 when they cannot be); user points; random design
 * variables; random responses. */
int MORV_Get_Task_Info(int taskID, int* info);
/* Makes the stored task the current study: its design control, inputs,
 * responses and auxiliary objects replace the current ones. */
int MORV_Load_Task(int taskID);

/* info[17]: the sixteen elements of MORV_Get_Task_Info (element 13 is the
 * task's own user-point count) and the run status of its result (0 not
 * run, 1 running, 2 completed, 4 terminated prematurely). */
int MORV_Get_DTask_Info(int taskID, int* info);
int MORV_Get_DTask_Type(int taskID, int* type);
/* sizes[2]: length + 1 of the title and of the creation time. */
int MORV_Get_DTask_Strings_Info(int taskID, int* sizes);
int MORV_Get_DTask_Title(int taskID, char* title);
int MORV_Get_DTask_Create_Time(int taskID, char* time);

/* ---- Results, iterations and design points of a task ------------------ */

/* The best design's figures and the run status. When a branch-and-bound
 * run found a discrete design in a sub-task (not for response-surface
 * tasks), the sub-task's figures come back and *taskID becomes its ID. A
 * worst constraint of -DBL_MAX means the task has no constraint. */
int MORV_Get_Results_Opt(int* taskID, double* bestObjective, double* worstConstraint,
                         int* bestIteration, int* bestSubIteration, int* stopCode,
                         int* runStatus);
/* Only for non-gradient tasks run with the multi-objective genetic
 * algorithm: the Pareto set of the last iteration (n point numbers and
 * their constraint violations), resp. of one iteration. Size the arrays
 * generously: n is known only afterwards. */
int MORV_Get_Results_Pareto(int taskID, int* n, int* pointIDs, double* consViol, int* stopCode,
                            int* runStatus);
int MORV_Get_Iter_Pareto(int taskID, int iteration, int* n, int* pointIDs, double* consViol);
int MORV_Get_SubIter(int taskID, int iteration, int subIteration, int* thisPoint,
                     double* thisObjective, double* thisWorstConstraint, int* bestPoint,
                     double* bestObjective, double* bestWorstConstraint);
/* One design point in transfer order: x holds all design variables, r all
 * responses (0 for a point not analysed yet); size them from
 * MORV_Get_Task_Info. */
int MORV_Get_D_Point(int taskID, int point, double* x, double* r);
/* 0 for an ordinary point, 1 for a sample point of a probabilistic
 * analysis. */
int MORV_Get_D_Point_Type(int taskID, int point, int* type);
/* Every design point, one row each (info[12] of MORV_Get_Task_Info rows);
 * flags[p] is 1 for a point not analysed yet. A task without points
 * writes nothing. */
int MORV_Get_D_Points_All(int taskID, double* X, double* R, int* flags);

/* ---- Design-of-experiments statistics of a task ------------------------ */

/* A response is named by its database ID; it must be one of the task's
 * independent responses (a linked or synthetic one, or one the task does
 * not hold, gives -11). Values the run could not compute read 1.0e30. */

/* efficiency[5]: D-, A- and G-efficiency, the scaled average predicted
 * variance and the log-determinant of a D-optimal design; the resolution of
 * a fractional factorial design. */
int MORV_Get_DOE_Effic(int taskID, double* efficiency, int* resolution);
/* stats[15]: model, error and total sums of squares, model and error mean
 * squares, F0, P, sum of residuals, PRESS, root mean square error, mean
 * response, coefficient of variation, R**2, adjusted R**2, R**2 from
 * PRESS. */
int MORV_Get_DOE_ANOVA(int taskID, int respID, double* stats);
/* One value per point of the fit in each array; size them from the task's
 * number of design points (info[12] of MORV_Get_Task_Info), which is never
 * exceeded: a stored list longer than that gives -2 and writes nothing. */
int MORV_Get_DOE_Residuals(int taskID, int respID, double* predicted, double* residual,
                           double* standardized, double* studentized, double* rStudentized,
                           double* press, double* cooksD, double* hatDiagonal);
/* The number of model terms and the length of the exponent list (terms
 * times independent design variables): the sizes of MORV_Get_DOE_Model's
 * arrays. */
int MORV_Get_DOE_NTerms(int taskID, int respID, int* nTerms, int* nModel);
/* coeff, stdErr, tStat, pValue: nTerms values each; model: nModel
 * exponents, term by term (for term t, the exponents of the design
 * variables in order). */
int MORV_Get_DOE_Model(int taskID, int respID, double* coeff, int* model, double* stdErr,
                       double* tStat, double* pValue);

/* ---- Running a stored task from the caller's program ------------------- */

/* The caller runs a stored task and analyses every design it asks for:
 *
 *   info = 0; nDV = nResp = 1;            (any positive values at the start)
 *   while (MORV_Run_XXX(task, &info, &nDV, &nResp, &nPts, X, R) == MORV_OK
 *          && info != 1) {
 *     analyse the nPts designs of X (row p: X[p * nDV + j]) into R
 *     (row p: R[p * nResp + i]), then call again with everything as returned
 *   }
 *
 * info in: 0 starts the task, otherwise the code the previous call returned;
 * info out: 1 finished (X and R not touched; read the results), 2, 3 or 4
 * analyse the designs of X, 5 (gradient tasks) gradients. nDV, nResp and
 * nPts come back with the batch and must go back unchanged with the
 * analyses; a changed one is refused (MORV_ERR_ARG) and the run waits for
 * the right call. A negative return ends the run for the caller.
 *
 * The functions take no capacity: allocate X with room for the largest
 * batch times nDV values and R for the largest batch times nResp values,
 * where nDV is the task's design-variable entries of every kind
 * (independent, linked, synthetic and constant) and nResp its response
 * entries of every kind (MORV_Get_Task_Info). The largest batch, in
 * designs:
 *   - single analysis (type 4): 1;
 *   - direct gradient optimization (type 0): 2 * NDV + 1, NDV the
 *     independent design variables;
 *   - design of experiments (type 2): its number of points;
 *   - response-surface optimization (type 1): that number plus 1;
 *   - particle swarm, genetic algorithm and NSGA-II (type 3): the population
 *     size;
 *   - times the sample count when the task samples random variables (Monte
 *     Carlo or Latin hypercube), each design then being its samples.
 *
 * Gradients (code 5, a gradient task that asks for user gradients): X holds
 * the design, *count the number of gradients asked for and list[0 ..
 * count - 1] the independent responses (0-based) whose gradients are asked;
 * nResp comes back as count. Write count rows of nDV values into R (row c:
 * the gradient of response list[c] with respect to each design-variable
 * entry of X) and call again; R is left transposed by that call (nDV rows
 * of count values). R then needs room for count * nDV values too, and list
 * for the task's independent responses. */
int MORV_Run_DGO(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                 int* count, int* list);
int MORV_Run_RSA(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R);
int MORV_Run_DOE(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R);
int MORV_Run_NGO(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R);
int MORV_Run_ANL(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R);
/* Any task type; count and list as for MORV_Run_DGO. The typed functions
 * above refuse a task of another type with MORV_ERR_TASK_TYPE. */
int MORV_Run_Module(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* count, int* list);
/* The same with one pass/fail flag per design of the batch being handed
 * back: a non-zero flag fails that design as a failed analysis program
 * does. The flags of a start call are not read. */
int MORV_Run_DGO_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* count, int* list, int* flags);
int MORV_Run_RSA_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* flags);
int MORV_Run_DOE_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* flags);
int MORV_Run_NGO_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* flags);
int MORV_Run_Module_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X,
                       double* R, int* count, int* list, int* flags);

/* ---- Inputs (analysis inputs of the study) ---------------------------- */

/* An ID below 1 names no input: the single-input setters that take int* id
 * then create a new input under a new ID (written back), give it transfer
 * index 1 and remove every other input. Input types: 0 independent,
 * 1 linked, 2 synthetic, 3 constant, 4 discrete, 5 integer, 6 combinatorial.
 * Goals: 0 minimize, 1 maximize, 2 target. */

/* Defines the whole set: element i reads input ids[i] (> 0) or creates one
 * (<= 0, the new ID written back; it carries the other settings of the
 * element before it), and gets transfer index i+1, the name "input_<i+1>",
 * its initial value and bounds. Every other input is removed. */
int MORV_Put_Input_All(int n, int* ids, const double* initial, const double* lower,
                       const double* upper);
/* Size the arrays with MORV_Get_Current_Info (info[0]). */
int MORV_Get_Input_All(int* n, int* ids, double* initial, double* lower, double* upper,
                       int* types, int* objFlags);
/* Makes the input an objective; a worst value of magnitude below 1e-12
 * clears the worst flag and keeps the stored value. *id is only read. */
int MORV_Put_Input_Obj(int* id, int goal, double target, double weight, double worst);
int MORV_Put_Input_Obj_Goal(int* id, int goal);
int MORV_Get_Input_Obj(int id, int* goal, double* target, double* weight, double* worst);
/* set 0: independent; below 0: integer; above 0: discrete over set "set". */
int MORV_Change_Input_Type(int id, int set);
int MORV_Set_Input_Type(int id, int type);
/* The link, equation or discrete set of the input; it must be stored. */
int MORV_Assoc_Input_Aux(int id, int auxId);
/* ip[11]: transfer index, size, type, auxiliary ID, number of arguments,
 * objective flag, goal, worst flag, random flag, random parameter code,
 * distribution code; dp[7]: initial value, lower and upper bound, worst,
 * target, weight, scale factor. */
int MORV_Get_Input_Params(int id, int* ip, double* dp);
/* ip[4] of MORV_Get_Input_Params elements. */
int MORV_Get_Input_Args(int id, int* argIds);
/* n 0 changes nothing. Each argument takes element 0. */
int MORV_Put_Input_Args(int id, int n, const int* argIds);
/* ids[k-1]: the input with transfer index k. Fails with MORV_ERR_NO_DB and
 * writes nothing when the stored indexes are not exactly 1 to n. */
int MORV_Get_Input_Order(int* ids);
/* Transfer index k for input ids[k-1], k = 1 .. the number of stored inputs;
 * an ID below 1 creates an input (the new ID written back). */
int MORV_Put_Input_Order(int* ids);
int MORV_Put_Input_Name(int* id, const char* name);
int MORV_Put_Input_Descript(int* id, const char* text);
int MORV_Get_Input_Name_Descript_Size(int id, int* nameSize, int* descSize);
int MORV_Get_Input_Name(int id, char* name);
int MORV_Get_Input_Descript(int id, char* text);
int MORV_Put_Input_Bounds(int id, double lower, double upper);
int MORV_Put_Input_Initial(int id, double value);
/* A positive scale is stored and used; any other clears the scale flag. */
int MORV_Put_Input_Scale(int id, double scale);
/* Keys: LB, UB, TARGET, WEIGHT, WORST (the worst flag unchanged), SCALE. */
int MORV_Put_Input_Param(int id, const char* name, double value);

/* ---- Responses (analysis responses of the study) ---------------------- */

/* The twins of the input functions; response types: 0 independent,
 * 1 linked, 2 synthetic, 3 pass/fail. A new single response is named
 * "response_1", the elements of a whole set "response_<i+1>". */

/* Bounds and scales are stored with their flags set. */
int MORV_Put_Resp_All(int n, int* ids, const double* lower, const double* upper,
                      const double* lowerScale, const double* upperScale);
/* The same without the scales: an existing response keeps its own. */
int MORV_Put_Resp_All_Bounds(int n, int* ids, const double* lower, const double* upper);
/* Size the arrays with MORV_Get_Current_Info (info[1]). */
int MORV_Get_Resp_All(int* n, int* ids, double* lower, double* upper, double* lowerScale,
                      double* upperScale, int* types, int* objFlags, int* consFlags);
int MORV_Put_Resp_Obj(int* id, int goal, double target, double weight, double worst);
int MORV_Put_Resp_Obj_Goal(int* id, int goal);
int MORV_Get_Resp_Obj(int id, int* goal, double* target, double* weight, double* worst);
/* The same function twice: stores type 0 to 3. */
int MORV_Change_Resp_Type(int id, int type);
int MORV_Set_Resp_Type(int id, int type);
int MORV_Assoc_Resp_Aux(int id, int auxId);
/* ip[15]: transfer index, size, type, auxiliary ID, number of arguments,
 * objective flag, goal, worst flag, constraint flag, lower and upper bound
 * flags, lower and upper scale flags, random flag, random parameter code;
 * dp[7]: lower and upper bound, lower and upper scale, worst, target,
 * weight. */
int MORV_Get_Resp_Params(int id, int* ip, double* dp);
int MORV_Get_Resp_Args(int id, int* argIds);
int MORV_Put_Resp_Args(int id, int n, const int* argIds);
int MORV_Get_Resp_Order(int* ids);
int MORV_Put_Resp_Order(int* ids);
int MORV_Put_Resp_Name(int* id, const char* name);
int MORV_Put_Resp_Descript(int* id, const char* text);
int MORV_Get_Resp_Name_Descript_Size(int id, int* nameSize, int* descSize);
int MORV_Get_Resp_Name(int id, char* name);
int MORV_Get_Resp_Descript(int id, char* text);
/* Both bounds with their flags set. */
int MORV_Put_Resp_Bounds(int id, double lower, double upper);
/* Both scales with their flags set; any value is taken. */
int MORV_Put_Resp_Scale(int id, double lowerScale, double upperScale);
/* Keys: LB, UB, LBSC, UBSC (each with its flag), TARGET, WEIGHT, WORST. */
int MORV_Put_Resp_Param(int id, const char* name, double value);

/* ---- Random inputs and responses -------------------------------------- */

/* A random variable is a group of consecutive inputs in transfer order: its
 * main entry (the design variable) and constant inputs for the further
 * parameters of its distribution. A random response is a group of three
 * responses: mean, standard deviation and probability of failure; while any
 * random response exists, a system probability of failure response heads the
 * transfer order. The functions keep the caller's list of IDs in transfer
 * order (ids[k] has transfer index k+1) in step with the groups.
 *
 * A call that fails leaves the database and the caller's list as they were:
 * every record it would change is read and checked before the first one is
 * written.
 *
 * Distributions: 0 normal, 1 uniform, 2 lognormal, 3 Weibull.
 * Representation: -1 mean and standard deviation, 0 distribution parameters
 * (two, or three for a Weibull distribution). Input parameter codes: -1 mean,
 * -2 standard deviation, 0 to 2 first to third parameter. Response codes:
 * -1 mean, -2 standard deviation, -3 probability of failure, -4 series and
 * -5 parallel system probability of failure. */

/* Makes input *randomId (when ids[0..*n-1] holds it) the main entry of a
 * group, or appends a new group of inputs "input_<index>_..." when it does
 * not. initial, lower and upper hold one value per entry of the group. The
 * group's new IDs are written into ids, which needs room for 2 (3 for a
 * Weibull distribution by parameters) more elements; *n is not changed. */
int MORV_Set_Input_Random(int* n, int* ids, int* randomId, int representation, int distribution,
                          const double* initial, const double* lower, const double* upper);
/* Makes the random variable whose main entry is randomId deterministic
 * again: its further entries, which must follow it in ids, are removed, the
 * list closes up (freed places 0) and *n shrinks. An input that is not
 * random is left alone (MORV_OK). */
int MORV_Set_Input_Deterministic(int randomId, int* n, int* ids);
/* One element per stored input (MORV_Get_Current_Info, info[0]), in storage
 * order. groupNumbers: 1, 2, ... for each deterministic input and each main
 * entry, -1 for a further entry of a group. */
int MORV_Get_Input_Random_Info(int* ids, int* randomFlags, int* parameterCodes,
                               int* distributionCodes, int* groupNumbers);
/* Makes response *randomId (when ids[0..*n-1] holds it) the mean of a group,
 * or appends a new group "resp_<index>_mean", "_std_dev", "_POF" when it
 * does not; the first random response also puts a new "System POF" (series)
 * at the head of the list. The four arrays hold the bounds and scales of
 * mean, standard deviation and probability of failure, stored with their
 * flags set. ids needs room for 3 more elements; *n is not changed. */
int MORV_Set_Resp_Random(int* n, int* ids, int* randomId, const double* lower,
                         const double* upper, const double* lowerScale,
                         const double* upperScale);
/* Makes the random response whose mean is randomId deterministic again; its
 * standard deviation and probability of failure (which must follow it in
 * ids) are removed, and the system probability of failure too when no other
 * random response remains. The list closes up and *n shrinks.
 * MORV_ERR_RANDOM_ENTRY when an entry of the group, or the head of the list,
 * is not what it should be. */
int MORV_Set_Resp_Deterministic(int randomId, int* n, int* ids);
/* Turns the system probability of failure response id into kind -4 (series)
 * or -5 (parallel) with the bounds and scales given. */
int MORV_Reset_Resp_System_POF(int id, int kind, double lower, double upper, double lowerScale,
                               double upperScale);
/* One element per stored response (info[1]), in storage order. groupNumbers:
 * 1, 2, ... for each deterministic response and each mean, -1 for the other
 * entries of a group and for the system probability of failure. */
int MORV_Get_Resp_Random_Info(int* ids, int* randomFlags, int* parameterCodes, int* groupNumbers);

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
