// MorvCodes: the codes that the libraries, the stored records and the
// programs share, named once.
//
// Every value here is part of the system's interface: it is stored in the
// design database, passed between the dispatcher and the method modules, or
// printed by the reports. None may change. Code of every library uses the
// names, never the bare numbers; a C header may later mirror these constants
// under the same names, so they stay plain ints at global scope.
#pragma once

// Subject types of a design entry: which table and which list of it an entry
// of a transfer order, a constraint, an objective, a link or an equation
// names. 20..23 live in the design-variable table (CDVar), 24..26 in the
// design-response table (CDResp).
inline constexpr int kIndDVar = 20;   // independent design variable
inline constexpr int kLinkDVar = 21;  // linked design variable
inline constexpr int kSynDVar = 22;   // synthetic design variable
inline constexpr int kConstDVar = 23; // constant
inline constexpr int kIndResp = 24;   // independent response
inline constexpr int kLinkResp = 25;  // linked response
inline constexpr int kSynResp = 26;   // synthetic response
inline constexpr int kFirstDVarType = kIndDVar;
inline constexpr int kLastDVarType = kConstDVar;
inline constexpr int kFirstRespType = kIndResp;
inline constexpr int kLastRespType = kSynResp;

// Task types: which method control a task carries and which module runs it.
inline constexpr int kDGOTask = 0; // direct gradient optimization
inline constexpr int kRSATask = 1; // response-surface optimization
inline constexpr int kDOETask = 2; // design of experiments
inline constexpr int kNGOTask = 3; // non-gradient optimization
inline constexpr int kANLTask = 4; // single or probabilistic analysis

// Methods of a non-gradient optimization task (its control's Method).
inline constexpr int kNGOMethodPSO = 0;  // particle swarm
inline constexpr int kNGOMethodGA = 1;   // genetic algorithm
inline constexpr int kNGOMethodNSGA = 2; // multi-objective genetic algorithm (NSGA-II)

// Algorithms of the gradient optimizer as the gradient control stores them:
// with constraints MMFD, SLP, SQP or MAXKEP; without BFGS, FR or MAXKEP.
// Code 1 is no algorithm of either list.
inline constexpr int kOptMMFD = 0;   // modified method of feasible directions
inline constexpr int kOptBFGS = 0;   // Broyden-Fletcher-Goldfarb-Shanno
inline constexpr int kOptSLP = 2;    // sequential linear programming
inline constexpr int kOptFR = 2;     // Fletcher-Reeves
inline constexpr int kOptSQP = 3;    // sequential quadratic programming
inline constexpr int kOptMAXKEP = 4; // large-scale penalty variant

// Gradient calculation of the gradient control (the optimizer's IGRAD).
inline constexpr int kGradForward = 0; // forward finite differences
inline constexpr int kGradCentral = -1; // central finite differences
inline constexpr int kGradUser = 1;     // user-supplied gradients

// Run status of a task result. 3 is no status: the reports print it as
// "unknown".
inline constexpr int kRunNotRun = 0;
inline constexpr int kRunRunning = 1;
inline constexpr int kRunCompleted = 2;
inline constexpr int kRunTerminated = 4; // terminated prematurely

// Kinds of the lists of run tasks (CTask::GetTasks with notRun false), as
// the front end and the C interface ask for them. 4 is no kind.
inline constexpr int kListAllRun = 0;
inline constexpr int kListOptimization = 1; // gradient, response-surface and non-gradient tasks
inline constexpr int kListDOE = 2;          // experiment-design tasks
inline constexpr int kListPostReady = 3;    // tasks with a final approximation record
inline constexpr int kListRSA = 5;          // response-surface tasks

// Start point of a task restart that stands for the best design of the
// source's run (CTask::RestartTask).
inline constexpr int kBestDesignPoint = -1;

// Experiment-design progress of a task result (its DOEStatus).
inline constexpr int kDOENotStarted = -1;
inline constexpr int kDOEGenerating = 1;   // the design points are being generated
inline constexpr int kDOEPointsStored = 2; // stored, or their generation failed
inline constexpr int kDOEAssembling = 3;   // the evaluated points are being assembled
inline constexpr int kDOEResponsesGathered = 4; // the evaluated responses are gathered
inline constexpr int kDOEFitting = 5;           // the models are being fitted
inline constexpr int kDOEModelsStored = 6;      // the models are stored (or their fit failed)

// Goals of an objective (the objective table's Goal, a study entry's Goal).
inline constexpr int kGoalMinimize = 0;
inline constexpr int kGoalMaximize = 1;
inline constexpr int kGoalTarget = 2; // reach the entry's target value

// Sides of a constraint (the constraint table's Mult).
inline constexpr int kLowerSide = -1;
inline constexpr int kUpperSide = 1;

// Magnitude of a bound that stands for no bound: a lower bound of -kNoBound
// or an upper bound of kNoBound (inputs, responses, constraint bounds).
inline constexpr double kNoBound = 1e30;

// Module request codes: the caller of a run passes one to the dispatcher and
// gets the next one back. 4 is not used.
inline constexpr int kReqStart = 0;
inline constexpr int kReqFinished = 1;
inline constexpr int kReqEvalMatrix = 2; // evaluate the designs of the design matrix
inline constexpr int kReqEvalDesign = 3; // evaluate one design (or its finite-difference designs)
inline constexpr int kReqGradients = 5;  // supply the user gradients asked for
inline constexpr int kReqFatal = 6;

// Experiment-design methods (the experiment-design control's Method; the
// response-surface control's initial design and the non-gradient control's
// starting strategy use the same codes).
inline constexpr int kDOEFactorial = 0; // full or fractional factorial
inline constexpr int kDOEComposite = 1; // central composite
inline constexpr int kDOEBoxBehnken = 2;
inline constexpr int kDOEPlackettBurman = 3;
inline constexpr int kDOENotz = 4;
inline constexpr int kDOEKoshal = 5;
inline constexpr int kDOERechtschaffner = 6;
inline constexpr int kDOEHybrid = 7;
inline constexpr int kDOETaguchi = 8; // three-level orthogonal arrays
inline constexpr int kDOESimplex = 9;
inline constexpr int kDOERandom = 10;
inline constexpr int kDOEUserDefined = 11; // the user's design points
inline constexpr int kDOELatinHypercube = 12;
inline constexpr int kDOEOptimalLatinHypercube = 13;
inline constexpr int kDOEMethodCount = 14;
// Initial design of a response-surface task that starts from a Taylor series
// instead of an experiment design (the response-surface control's InitDOE).
inline constexpr int kDOETaylorSeries = 99;

// Approximation models (the experiment-design control's Model).
inline constexpr int kModelLinear = 0;
inline constexpr int kModelInteractions = 1;  // linear with interactions
inline constexpr int kModelPureQuadratic = 2; // linear and quadratic, no interactions
inline constexpr int kModelFullQuadratic = 3;
inline constexpr int kModelMixedForward = 4; // mixed forward regression

// Kinds of an experiment-design task (the experiment-design control's Action).
inline constexpr int kDOEPointsOnly = 0;
inline constexpr int kDOEPointsResponses = 1;
inline constexpr int kDOEApproximations = 2; // points, responses and approximation models

// Stop codes of a task result: why a run ended. Values between the named ones
// are no stop code; the reports print them as "unknown".
inline constexpr int kStopNormal = 0;
inline constexpr int kStopAbsHardConv = 1; // absolute hard convergence
inline constexpr int kStopRelHardConv = 2; // relative hard convergence
inline constexpr int kStopKuhnTucker = 3;  // Kuhn-Tucker conditions met
inline constexpr int kStopNullSearch = 4;  // null search direction in the QP sub-problem
inline constexpr int kStopOptimizerFirst = 10; // 10..13: errors of the gradient optimizer
inline constexpr int kStopOptimizerLast = 13;
inline constexpr int kStopMaxIter = 14;
inline constexpr int kStopSoftConv = 15;
inline constexpr int kStopSynthetic = 16; // synthetic function error
inline constexpr int kStopMATLAB = 17;    // MATLAB engine error
inline constexpr int kStopNoFeasible = 18;
inline constexpr int kStopExcel = 19;        // known to the report program only
inline constexpr int kStopRegrFirst = 51;    // 51..55: mixed forward regression ended
inline constexpr int kStopRegrLast = 55;
inline constexpr int kStopRegrErrFirst = 61; // 61..69: mixed forward regression failed
inline constexpr int kStopRegrErrLast = 69;
inline constexpr int kStopApproxSame = 90;   // approximations not changing
inline constexpr int kStopApproxMaxPoints = 91; // ... no restart: too many points needed
inline constexpr int kStopApproxTarget = 92;    // ... no restart: target matched

// Random-parameter codes of a random input or response (its RandParam): the
// parameter of its random variable that the object supplies. A mean or first
// parameter opens a random variable (or random response); the others follow
// it. The two system probabilities of failure are responses of their own.
inline constexpr int kRandParallelPOF = -5; // parallel-system probability of failure
inline constexpr int kRandSeriesPOF = -4;   // series-system probability of failure
inline constexpr int kRandPOF = -3;         // probability of failure
inline constexpr int kRandStdDev = -2;      // standard deviation
inline constexpr int kRandMean = -1;
inline constexpr int kRandParam1 = 0; // first to fourth distribution parameter
inline constexpr int kRandParam2 = 1;
inline constexpr int kRandParam3 = 2;
inline constexpr int kRandParam4 = 3;

// Distribution of a random variable (an input's RandDist, the same in every
// entry of its group).
inline constexpr int kDistNormal = 0;
inline constexpr int kDistUniform = 1;
inline constexpr int kDistLogNormal = 2;
inline constexpr int kDistWeibull = 3;

// Kind of an independent design variable (the design-variable table's
// DiscreteRef): 0 continuous, -1 integer, 1 or more the DB ID of its discrete
// set.
inline constexpr int kContinuousDVar = 0;
inline constexpr int kIntegerDVar = -1;

