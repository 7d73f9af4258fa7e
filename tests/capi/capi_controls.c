/* The method-control entry points as a C program sees them: one table of
 * calls, each made with the database open or closed as its row says, in
 * order on one database in the working directory. The test driver has
 * stored the study's inputs there first (three design-variable values: an
 * independent input and a discrete input of two values), which the
 * experiment-design setter counts.
 *
 * For every row the program writes the call with its arguments and return
 * code, the getter's positions (one element past the stated size too, which
 * must keep its -7), the last-error text when the call changed it (else
 * "text unchanged") and the lines the call added to the log file. Before
 * the first open and after the close the log is the standard output, so
 * those lines stand in the transcript where they were written. The test
 * driver compares the whole transcript with
 * tests/golden/capi/controls.txt.
 *
 * This file is compiled as C99; it sees only the public header. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "MORV_C_API.h"
#include "ctable_fixture.h"

/* The name is relative, so PrintNewLog looks for it in the process's working directory. It has to
   equal the name the library gives its log: if the file is not found, PrintNewLog returns without
   a word and the "log|" lines are simply absent from the transcript. */
#define LOG_NAME "morv_000.log"
/* Run fills every position of its result arrays with this value before a call, so a position that
   still prints -7 was most likely not written. It is used for ints and doubles alike; converted to
   double it prints as -7 under %g too. */
#define UNSET (-7)

/* The entry point of a row by the kinds of its arguments, in order: i an
 * int, d a double, s a key; get fills ints and reals, geti ints only, count
 * eight counters. */
typedef union {
  /* A row stores its function through one member, and Run must call it through that same member,
     because calling a function through a pointer of an incompatible type is undefined. The row's
     sig string says which member is in use. A new kind of call needs a member here and a branch in
     Run. */
  int (*i)(int);
  int (*ii)(int, int);
  int (*iii)(int, int, int);
  /* The longest int list: it takes all five elements of Case.i, so a kind with more ints also
     needs a larger array there. */
  int (*iiiii)(int, int, int, int, int);
  int (*d)(double);
  int (*dd)(double, double);
  int (*ddd)(double, double, double);
  int (*dddd)(double, double, double, double);
  /* The longest double list, which uses up all six elements of Case.d. */
  int (*dddddd)(double, double, double, double, double, double);
  int (*id)(int, double);
  int (*idd)(int, double, double);
  /* Ints and doubles alternate in the call but lie in two arrays in the row. With .d = {0.9, 0.05}
     and .i = {20, 30} the function receives (0.9, 20, 0.05, 30). */
  int (*didi)(double, int, double, int);
  int (*si)(const char*, int);
  int (*sd)(const char*, double);
  /* The first pointer receives the ints and the second the reals. The caller passes no sizes, so
     the row's n_int and n_real must state how many elements the getter is expected to fill. */
  int (*get)(int*, double*);
  int (*geti)(int*);
  /* All eight pointers are both input and output here: Run gives every counter a start value and
     prints what the call leaves there. */
  int (*count)(int*, int*, int*, int*, int*, int*, int*, int*);
} Fn;

/* One row of the table: which function to call, in which database state and with which arguments.
   Rows are written with designated initializers, so a field left out is zero or NULL. A row
   without .null_out therefore passes real arrays, and an si or sd row without .s would pass a NULL
   key. */
typedef struct {
  int open;         /* the database is open (OPEN) or closed (CLOSED) for the call */
  /* Run compares this string with the known kinds to choose the call, and PrintCall then walks its
     letters to print the arguments. ROW derives it from the same word that selects the union
     member, so the two agree; a row written by hand would have to keep them equal itself. */
  const char* sig;  /* the argument kinds, as the member of Fn is named */
  const char* name;
  Fn fn;
  /* Elements are taken from the left and only as many as the kind has int letters; the rest stay
     zero and are neither passed nor printed. For si the value that goes with the key is i[0]. */
  int i[5];         /* int arguments in order; count: i[0] is every counter's start */
  /* Counted separately from the ints: in an idd row the two doubles are d[0] and d[1], although
     they are the second and third arguments. */
  double d[6];      /* double arguments in order */
  const char* s;    /* the key; NULL passes NULL */
  /* Each may be at most 15, because Run's arrays have 16 elements and the printers also read the
     element at index n. The largest values in the table are 12 ints and 14 reals. A geti row
     leaves n_real out, and its reals are not printed. */
  int n_int, n_real; /* the getter's array sizes */
  /* Counted from 1 so that 0, the value of an omitted field, can mean that no pointer is NULL. For
     count, 8 therefore selects the last counter, counters[7]. */
  int null_out;     /* pass NULL for array 1 or 2 (count: counter null_out) */
} Case;

/* The word given as kind is used twice, as the text of sig and as the union member that receives
   f, so a function whose type does not fit that member draws a compiler diagnostic. Commas inside
   braces split the macro arguments, but __VA_ARGS__ joins them again, which is why .i = {0, 2, 1}
   arrives whole. At least one field must follow f, since C99 wants an argument for the dots. */
#define ROW(o, kind, f, ...) {.open = o, .sig = #kind, .name = #f, .fn.kind = f, __VA_ARGS__}

/* Order is part of the test. The open rows work on one database, so a getter row shows what the
   setter rows before it left behind, and moving a setter across a getter can change the output.
   Every row is also printed with its position, counted from 1: a row inserted after #10 becomes
   #11 and shifts the number of every row behind it, so the expected transcript changes from there
   to the end. */
static const Case kCases[] = {
  /* ---- no database: arguments are still tested first ---- */
  ROW(CLOSED, iii, MORV_Put_DGO_Control_Gen, .i = {0, 2, 1}),
  ROW(CLOSED, iii, MORV_Put_DGO_Control_Gen, .i = {50, 3, 0}),
  /* Keyword setters and getters look for the database first. */
  ROW(CLOSED, si, MORV_Put_DGO_Control_Param_Int, .s = "itmax", .i = {5}),
  ROW(CLOSED, get, MORV_Get_RSA_Control, .n_int = 9, .n_real = 14),
  /* The design setter counts first: no database is a refused count. */
  ROW(CLOSED, iii, MORV_Put_DOE_Control_Design, .i = {0, 1, 0}),
  ROW(CLOSED, iii, MORV_Put_DOE_Control_Design, .i = {14, 0, 0}),
  ROW(CLOSED, ii, MORV_Put_DOE_Control_Gen, .i = {1, 3}),
  ROW(CLOSED, count, CountNInputs, .i = {0}),
  /* The option check needs no database; its log is the standard output. */
  ROW(CLOSED, iii, CheckDOEOptions, .i = {3, 0, 3}),
  ROW(CLOSED, i, MORV_Put_ANL_Control_Random_SaveSim, .i = {2}),

  /* ---- a new design control ---- */
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6),
  ROW(OPEN, get, MORV_Get_RSA_Control, .n_int = 9, .n_real = 14),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, get, MORV_Get_NGO_Control, .n_int = 12, .n_real = 14),
  ROW(OPEN, geti, MORV_Get_ANL_Control, .n_int = 3),

  /* ---- direct-gradient optimization ---- */
  ROW(OPEN, i, MORV_Put_DGO_Control_Method, .i = {5}),
  ROW(OPEN, i, MORV_Put_DGO_Control_Method, .i = {-1}),
  /* 1 is stored as 0 in both; SQP changes only the constrained method. */
  ROW(OPEN, i, MORV_Put_DGO_Control_Method, .i = {2}),
  ROW(OPEN, i, MORV_Put_DGO_Control_Method, .i = {1}),
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6),
  ROW(OPEN, i, MORV_Put_DGO_Control_Method, .i = {4}),
  ROW(OPEN, i, MORV_Put_DGO_Control_Method, .i = {3}),
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6),
  ROW(OPEN, iii, MORV_Put_DGO_Control_Gen, .i = {50, 1, 1}),
  ROW(OPEN, iii, MORV_Put_DGO_Control_Gen, .i = {50, 2, 2}),
  ROW(OPEN, iii, MORV_Put_DGO_Control_Gen, .i = {50, 3, 0}),
  /* Zero is neither negative nor positive. */
  ROW(OPEN, dd, MORV_Put_DGO_Control_Constr, .d = {0, 0.003}),
  ROW(OPEN, dd, MORV_Put_DGO_Control_Constr, .d = {-0.05, 0}),
  ROW(OPEN, dd, MORV_Put_DGO_Control_Constr, .d = {-0.05, 0.004}),
  ROW(OPEN, dd, MORV_Put_DGO_Control_HardConv, .d = {-1, 1}),
  ROW(OPEN, dd, MORV_Put_DGO_Control_HardConv, .d = {0.002, 0}),
  ROW(OPEN, dd, MORV_Put_DGO_Control_HardConv, .d = {0.002, 0.0005}),
  ROW(OPEN, idd, MORV_Put_DGO_Control_FD, .i = {2}, .d = {0.02, 0.002}),
  ROW(OPEN, idd, MORV_Put_DGO_Control_FD, .i = {1}, .d = {0, 0.002}),
  ROW(OPEN, idd, MORV_Put_DGO_Control_FD, .i = {1}, .d = {0.02, -1e-3}),
  ROW(OPEN, idd, MORV_Put_DGO_Control_FD, .i = {-1}, .d = {0.02, 0.002}),
  ROW(OPEN, i, MORV_Put_DGO_Control_SaveFD, .i = {2}),
  ROW(OPEN, i, MORV_Put_DGO_Control_SaveFD, .i = {1}),
  ROW(OPEN, i, MORV_Put_DGO_Control_EffTrade, .i = {-1}),
  ROW(OPEN, i, MORV_Put_DGO_Control_EffTrade, .i = {5}),
  ROW(OPEN, i, MORV_Put_DGO_Control_EffTrade, .i = {0}),
  ROW(OPEN, i, MORV_Put_DGO_Control_EffTrade, .i = {4}),
  ROW(OPEN, ii, MORV_Put_DGO_Control_Random, .i = {3, 100}),
  ROW(OPEN, ii, MORV_Put_DGO_Control_Random, .i = {1, 1}),
  ROW(OPEN, ii, MORV_Put_DGO_Control_Random, .i = {0, 0}),
  /* The mean value method stores its points unchecked. */
  ROW(OPEN, ii, MORV_Put_DGO_Control_Random, .i = {2, 0}),
  ROW(OPEN, i, MORV_Put_DGO_Control_Random_SaveSim, .i = {2}),
  ROW(OPEN, i, MORV_Put_DGO_Control_Random_SaveSim, .i = {1}),
  ROW(OPEN, i, MORV_Put_DGO_Control_MultiStart, .i = {2}),
  ROW(OPEN, i, MORV_Put_DGO_Control_MultiStart, .i = {1}),
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6),
  /* Keys: exact, case-sensitive, never a prefix. */
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "itmax", .i = {5}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "ITMAXX", .i = {5}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "ITM", .i = {5}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "", .i = {5}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = NULL, .i = {5}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "%s%n", .i = {5}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "ITMAX", .i = {0}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "ITRMOP", .i = {1}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "MINIMIZE", .i = {2}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "IGRAD", .i = {2}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "METHODRBO", .i = {3}),
  /* The key NPTRBO asks for 2 points whatever the method (here the mean
   * value one). */
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "NPTRBO", .i = {1}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "EFFTRADE", .i = {5}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "FDSAVE", .i = {3}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "SIMSAVE", .i = {-1}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "ITMAX", .i = {80}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "ITRMOP", .i = {4}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "MINIMIZE", .i = {1}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "IGRAD", .i = {1}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "METHODRBO", .i = {1}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "NPTRBO", .i = {250}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "EFFTRADE", .i = {2}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "FDSAVE", .i = {0}),
  ROW(OPEN, si, MORV_Put_DGO_Control_Param_Int, .s = "SIMSAVE", .i = {0}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "ITMAX", .d = {5}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "CT", .d = {0}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "CTMIN", .d = {0}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "DELOBJ", .d = {-1.5}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "DABOBJ", .d = {0}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "FDCH", .d = {0}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "FDCHM", .d = {-2e-7}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "CT", .d = {-0.1}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "CTMIN", .d = {0.01}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "DELOBJ", .d = {0.0025}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "DABOBJ", .d = {0.125}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "FDCH", .d = {0.03}),
  ROW(OPEN, sd, MORV_Put_DGO_Control_Param_Dbl, .s = "FDCHM", .d = {0.0005}),
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6),
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6, .null_out = 1),
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6, .null_out = 2),

  /* ---- response-surface optimization ---- */
  ROW(OPEN, i, MORV_Put_RSA_Control_Ini, .i = {10}),
  ROW(OPEN, i, MORV_Put_RSA_Control_Ini, .i = {12}),
  ROW(OPEN, i, MORV_Put_RSA_Control_Ini, .i = {5}),
  ROW(OPEN, get, MORV_Get_RSA_Control, .n_int = 9, .n_real = 14),
  ROW(OPEN, i, MORV_Put_RSA_Control_Ini, .i = {99}),
  ROW(OPEN, iiiii, MORV_Put_RSA_Control_Gen, .i = {1, 10, 0, 3, 1}),
  ROW(OPEN, iiiii, MORV_Put_RSA_Control_Gen, .i = {2, 1, 0, 3, 1}),
  ROW(OPEN, iiiii, MORV_Put_RSA_Control_Gen, .i = {2, 10, -1, 3, 1}),
  ROW(OPEN, iiiii, MORV_Put_RSA_Control_Gen, .i = {2, 10, 11, 3, 1}),
  ROW(OPEN, iiiii, MORV_Put_RSA_Control_Gen, .i = {2, 10, 0, 5, 1}),
  ROW(OPEN, iiiii, MORV_Put_RSA_Control_Gen, .i = {2, 10, 0, 4, 2}),
  ROW(OPEN, iiiii, MORV_Put_RSA_Control_Gen, .i = {2, 10, 0, 4, 1}),
  ROW(OPEN, get, MORV_Get_RSA_Control, .n_int = 9, .n_real = 14),
  ROW(OPEN, dd, MORV_Put_RSA_Control_Constr, .d = {0, 1}),
  ROW(OPEN, dd, MORV_Put_RSA_Control_Constr, .d = {-0.1, 0}),
  ROW(OPEN, dd, MORV_Put_RSA_Control_Constr, .d = {-0.04, 0.002}),
  ROW(OPEN, dddd, MORV_Put_RSA_Control_Conv, .d = {0, 1, 1, 1}),
  ROW(OPEN, dddd, MORV_Put_RSA_Control_Conv, .d = {1, 1, 1, -1}),
  ROW(OPEN, dddd, MORV_Put_RSA_Control_Conv, .d = {0.002, 0.0002, 0.003, 0.0003}),
  ROW(OPEN, dddddd, MORV_Put_RSA_Control_MoveLim, .d = {0, 0.1, 0.1, 0.01, 0.01, 0.01}),
  ROW(OPEN, dddddd, MORV_Put_RSA_Control_MoveLim, .d = {0.1, 0.1, 0.1, 0.01, 0.01, 0}),
  ROW(OPEN, dddddd, MORV_Put_RSA_Control_MoveLim, .d = {0.3, 0.25, 0.15, 0.03, 0.025, 0.015}),
  ROW(OPEN, dd, MORV_Put_RSA_Control_PValue, .d = {0, 0.1}),
  ROW(OPEN, dd, MORV_Put_RSA_Control_PValue, .d = {0.05, -0.1}),
  /* No upper bound on a p-value here. */
  ROW(OPEN, dd, MORV_Put_RSA_Control_PValue, .d = {0.05, 2.5}),
  ROW(OPEN, ii, MORV_Put_RSA_Control_Random, .i = {5, 100}),
  ROW(OPEN, ii, MORV_Put_RSA_Control_Random, .i = {3, 1}),
  ROW(OPEN, ii, MORV_Put_RSA_Control_Random, .i = {2, 0}),
  ROW(OPEN, ii, MORV_Put_RSA_Control_Random, .i = {4, 2000}),
  ROW(OPEN, i, MORV_Put_RSA_Control_Random_SaveSim, .i = {-1}),
  ROW(OPEN, i, MORV_Put_RSA_Control_Random_SaveSim, .i = {1}),
  ROW(OPEN, get, MORV_Get_RSA_Control, .n_int = 9, .n_real = 14),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "MODELX", .i = {1}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "ITRMOP", .i = {1}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "NPTMAX", .i = {1}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "NPTMIN", .i = {-1}),
  /* The key stops short of stepwise regression, which _Gen accepts. */
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "MODEL", .i = {4}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "MINIMIZE", .i = {2}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "METHODRBO", .i = {5}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "NPTRBO", .i = {1}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "SIMSAVE", .i = {2}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "ITRMOP", .i = {3}),
  /* Not compared with the stored maximum (10). */
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "NPTMIN", .i = {50}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "NPTMAX", .i = {40}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "MODEL", .i = {2}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "MINIMIZE", .i = {0}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "METHODRBO", .i = {1}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "NPTRBO", .i = {300}),
  ROW(OPEN, si, MORV_Put_RSA_Control_Param_Int, .s = "SIMSAVE", .i = {0}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "PVALUE", .d = {0.1}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "CT", .d = {0.1}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "CTMIN", .d = {0}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "ABSMLQUAD", .d = {-0.5}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "PREMOVE", .d = {0}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "CT", .d = {-0.02}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "CTMIN", .d = {0.005}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "DELDV", .d = {0.004}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "DABDV", .d = {0.0004}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "DELOBJ", .d = {0.005}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "DABOBJ", .d = {0.0005}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "RELMLLIN", .d = {0.31}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "RELMLMIX", .d = {0.26}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "RELMLQUAD", .d = {0.16}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "ABSMLLIN", .d = {0.031}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "ABSMLMIX", .d = {0.026}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "ABSMLQUAD", .d = {0.016}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "PENTER", .d = {0.07}),
  ROW(OPEN, sd, MORV_Put_RSA_Control_Param_Dbl, .s = "PREMOVE", .d = {0.08}),
  ROW(OPEN, get, MORV_Get_RSA_Control, .n_int = 9, .n_real = 14),

  /* ---- design of experiments: the study has 3 design variables ---- */
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {-1, 0, 0}),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {0, 2, 0}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {0, 3, 0}),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {4, -1, 0}),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {7, 4161, 0}),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {7, 3111, 0}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  /* The retained points belong to the random and user-supplied designs. */
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {10, 50, 20}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {10, 50, -5}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {12, 30, 20}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {11, 0, 8}),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {12, 30, 3}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, iii, MORV_Put_DOE_Control_Design, .i = {10, 1, 0}),
  ROW(OPEN, ii, MORV_Put_DOE_Control_Gen, .i = {3, 0}),
  ROW(OPEN, ii, MORV_Put_DOE_Control_Gen, .i = {0, 5}),
  ROW(OPEN, ii, MORV_Put_DOE_Control_Gen, .i = {2, 3}),
  ROW(OPEN, ii, MORV_Put_DOE_Control_Random, .i = {5, 100}),
  ROW(OPEN, ii, MORV_Put_DOE_Control_Random, .i = {1, 1}),
  ROW(OPEN, ii, MORV_Put_DOE_Control_Random, .i = {2, 0}),
  ROW(OPEN, i, MORV_Put_DOE_Control_Random_SaveSim, .i = {5}),
  ROW(OPEN, i, MORV_Put_DOE_Control_Random_SaveSim, .i = {1}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "model", .i = {1}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "ACTION", .i = {3}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "MODEL", .i = {5}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "METHODRBO", .i = {-1}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "NPTRBO", .i = {1}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "SIMSAVE", .i = {2}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "ACTION", .i = {1}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "MODEL", .i = {1}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "METHODRBO", .i = {4}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "NPTRBO", .i = {2}),
  ROW(OPEN, si, MORV_Put_DOE_Control_Param_Int, .s = "SIMSAVE", .i = {0}),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8),
  ROW(OPEN, geti, MORV_Get_DOE_Control, .n_int = 8, .null_out = 1),

  /* ---- counting the inputs: added to the counters, never cleared ---- */
  ROW(OPEN, count, CountNInputs, .i = {0}),
  ROW(OPEN, count, CountNInputs, .i = {100}),
  ROW(OPEN, count, CountNInputs, .i = {0}, .null_out = 8),

  /* ---- the option check, by design and number of design variables ---- */
  ROW(OPEN, iii, CheckDOEOptions, .i = {0, 0, 0}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 14, 0}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 0, 2}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 0, -1}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 1, 3}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {1, 2, 1}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {1, 2, 2}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {2, 2, 12}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {2, 2, 3}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {5, 2, 123}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {5, 2, 4}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {11, 3, 12}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {12, 3, 12}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {12, 3, 20}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {20, 3, 20}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {24, 3, 24}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {28, 3, 28}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {35, 3, 36}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {36, 3, 36}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 4, -1}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 4, -2}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {4, 5, 21}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {4, 5, 12}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {4, 6, 30}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {4, 7, 4163}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {4, 7, 3101}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {6, 7, 6282}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {6, 7, 6283}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {5, 7, 6281}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 8, 1}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 8, 3}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {4, 8, 2}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {13, 8, 27}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {5, 8, 9}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {40, 8, 81}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {14, 8, 27}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {41, 8, 81}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 9, -50}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 11, -5}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 10, 2}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 10, 1}),
  ROW(OPEN, iii, CheckDOEOptions, .i = {3, 13, 0}),

  /* ---- non-gradient optimization ---- */
  ROW(OPEN, i, MORV_Put_NGO_Control_Method, .i = {3}),
  ROW(OPEN, i, MORV_Put_NGO_Control_Method, .i = {2}),
  ROW(OPEN, i, MORV_Put_NGO_Control_PopSize, .i = {1}),
  ROW(OPEN, i, MORV_Put_NGO_Control_PopSize, .i = {40}),
  ROW(OPEN, i, MORV_Put_NGO_Control_Ini, .i = {9}),
  ROW(OPEN, i, MORV_Put_NGO_Control_Ini, .i = {11}),
  ROW(OPEN, iiiii, MORV_Put_NGO_Control_Gen, .i = {0, 20, 2, 1, 1}),
  ROW(OPEN, iiiii, MORV_Put_NGO_Control_Gen, .i = {10, 0, 2, 1, 1}),
  ROW(OPEN, iiiii, MORV_Put_NGO_Control_Gen, .i = {10, 20, 1, 1, 1}),
  ROW(OPEN, iiiii, MORV_Put_NGO_Control_Gen, .i = {10, 20, 2, -1, 1}),
  ROW(OPEN, iiiii, MORV_Put_NGO_Control_Gen, .i = {10, 20, 2, 1, 2}),
  /* The maximum is not compared with the minimum; 0 unfixes the seed. */
  ROW(OPEN, iiiii, MORV_Put_NGO_Control_Gen, .i = {10, 20, 2, 0, 0}),
  ROW(OPEN, get, MORV_Get_NGO_Control, .n_int = 12, .n_real = 14),
  ROW(OPEN, i, MORV_Put_NGO_Control_NSGAII_Stopping_Criteria, .i = {0}),
  ROW(OPEN, i, MORV_Put_NGO_Control_NSGAII_Stopping_Criteria, .i = {300}),
  ROW(OPEN, id, MORV_Put_NGO_Control_NSGAII_RandomSeed, .i = {2}, .d = {0.5}),
  ROW(OPEN, id, MORV_Put_NGO_Control_NSGAII_RandomSeed, .i = {0}, .d = {2.0}),
  ROW(OPEN, id, MORV_Put_NGO_Control_NSGAII_RandomSeed, .i = {1}, .d = {1.0}),
  /* Flag 0 keeps the stored seed (1.0) while unfixing it. */
  ROW(OPEN, id, MORV_Put_NGO_Control_NSGAII_RandomSeed, .i = {0}, .d = {0.3}),
  ROW(OPEN, d, MORV_Put_NGO_Control_Constr, .d = {0}),
  ROW(OPEN, d, MORV_Put_NGO_Control_Constr, .d = {0.01}),
  ROW(OPEN, dddd, MORV_Put_NGO_Control_Conv, .d = {1, 1, 0, 1}),
  ROW(OPEN, dddd, MORV_Put_NGO_Control_Conv, .d = {0.002, 0.0002, 0.003, 0.0003}),
  ROW(OPEN, idd, MORV_Put_NGO_Control_GA, .i = {2}, .d = {0.5, 0.5}),
  ROW(OPEN, idd, MORV_Put_NGO_Control_GA, .i = {1}, .d = {1.5, 0.1}),
  ROW(OPEN, idd, MORV_Put_NGO_Control_GA, .i = {1}, .d = {0.9, -0.1}),
  ROW(OPEN, idd, MORV_Put_NGO_Control_GA, .i = {1}, .d = {1, 0}),
  ROW(OPEN, ddd, MORV_Put_NGO_Control_PSO, .d = {0, -1, 1}),
  ROW(OPEN, ddd, MORV_Put_NGO_Control_PSO, .d = {0, 1.25, 2.75}),
  ROW(OPEN, didi, MORV_Put_NGO_Control_NSGAII, .d = {1.1, 0.05}, .i = {20, 30}),
  ROW(OPEN, didi, MORV_Put_NGO_Control_NSGAII, .d = {0.9, 0.05}, .i = {-1, 30}),
  ROW(OPEN, didi, MORV_Put_NGO_Control_NSGAII, .d = {0.9, 0.05}, .i = {20, 101}),
  ROW(OPEN, didi, MORV_Put_NGO_Control_NSGAII, .d = {0.9, 0.05}, .i = {0, 100}),
  ROW(OPEN, didi, MORV_Put_NGO_Control_NSGAII, .d = {0.9, 0.05}, .i = {20, 30}),
  ROW(OPEN, ii, MORV_Put_NGO_Control_Random, .i = {5, 10}),
  ROW(OPEN, ii, MORV_Put_NGO_Control_Random, .i = {4, 1}),
  ROW(OPEN, ii, MORV_Put_NGO_Control_Random, .i = {3, 50}),
  ROW(OPEN, i, MORV_Put_NGO_Control_Random_SaveSim, .i = {3}),
  ROW(OPEN, i, MORV_Put_NGO_Control_Random_SaveSim, .i = {1}),
  ROW(OPEN, get, MORV_Get_NGO_Control, .n_int = 12, .n_real = 14),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "POPSIZE", .i = {10}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "ITMAX", .i = {0}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "ITMIN", .i = {0}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "ITRMOP", .i = {1}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "MINIMIZE", .i = {3}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "FIXSEED", .i = {-1}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NSGAFIXSEED", .i = {2}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NSGACROSSDIS", .i = {101}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NSGAMUTDIST", .i = {-1}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "CROSSTYPE", .i = {2}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "METHODRBO", .i = {5}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NPTRBO", .i = {1}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "SIMSAVE", .i = {2}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "ITMAX", .i = {150}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "ITMIN", .i = {7}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "ITRMOP", .i = {6}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "MINIMIZE", .i = {1}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "FIXSEED", .i = {5}),
  ROW(OPEN, get, MORV_Get_NGO_Control, .n_int = 12, .n_real = 14),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NSGAFIXSEED", .i = {0}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NSGACROSSDIS", .i = {15}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NSGAMUTDIST", .i = {25}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "CROSSTYPE", .i = {0}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "METHODRBO", .i = {0}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "NPTRBO", .i = {60}),
  ROW(OPEN, si, MORV_Put_NGO_Control_Param_Int, .s = "SIMSAVE", .i = {0}),
  /* METHODRBO is an integer key only. */
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "METHODRBO", .d = {1}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "DELDV", .d = {0}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "CROSSPROB", .d = {1.5}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "INERTIA", .d = {-1}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "NSGARANDSEED", .d = {1.5}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "NSGAMUTPROB", .d = {-0.01}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "DELDV", .d = {0.0011}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "DABDV", .d = {0.00011}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "DELOBJ", .d = {0.0012}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "DABOBJ", .d = {0.00012}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "CROSSPROB", .d = {0.8}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "MUTPROB", .d = {0.15}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "INERTIA", .d = {0.7}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "TRUST1", .d = {1.7}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "TRUST2", .d = {2.2}),
  /* The seed alone: the fixed-seed flag stays cleared. */
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "NSGARANDSEED", .d = {0.25}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "NSGACROSSPROB", .d = {0.95}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "NSGAMUTPROB", .d = {0.2}),
  ROW(OPEN, sd, MORV_Put_NGO_Control_Param_Dbl, .s = "VIOLTOL", .d = {0.2}),
  ROW(OPEN, get, MORV_Get_NGO_Control, .n_int = 12, .n_real = 14),

  /* ---- analysis task: sampling methods only ---- */
  ROW(OPEN, ii, MORV_Put_ANL_Control_Random, .i = {2, 100}),
  ROW(OPEN, ii, MORV_Put_ANL_Control_Random, .i = {0, 1}),
  ROW(OPEN, ii, MORV_Put_ANL_Control_Random, .i = {1, 1}),
  ROW(OPEN, ii, MORV_Put_ANL_Control_Random, .i = {1, 500}),
  ROW(OPEN, i, MORV_Put_ANL_Control_Random_SaveSim, .i = {2}),
  ROW(OPEN, i, MORV_Put_ANL_Control_Random_SaveSim, .i = {1}),
  ROW(OPEN, geti, MORV_Get_ANL_Control, .n_int = 3),
  ROW(OPEN, si, MORV_Put_ANL_Control_Param_Int, .s = "NPT", .i = {2}),
  ROW(OPEN, si, MORV_Put_ANL_Control_Param_Int, .s = "METHODRBO", .i = {2}),
  ROW(OPEN, si, MORV_Put_ANL_Control_Param_Int, .s = "NPTRBO", .i = {1}),
  ROW(OPEN, si, MORV_Put_ANL_Control_Param_Int, .s = "SIMSAVE", .i = {3}),
  ROW(OPEN, si, MORV_Put_ANL_Control_Param_Int, .s = "METHODRBO", .i = {0}),
  ROW(OPEN, si, MORV_Put_ANL_Control_Param_Int, .s = "NPTRBO", .i = {2}),
  ROW(OPEN, si, MORV_Put_ANL_Control_Param_Int, .s = "SIMSAVE", .i = {0}),
  ROW(OPEN, geti, MORV_Get_ANL_Control, .n_int = 3),
  /* The other blocks kept their own settings. */
  ROW(OPEN, get, MORV_Get_DGO_Control, .n_int = 11, .n_real = 6),

  /* ---- closed again: the log is the standard output once more ---- */
  ROW(CLOSED, iii, CheckDOEOptions, .i = {2, 2, 13}),
  ROW(CLOSED, geti, MORV_Get_ANL_Control, .n_int = 3),
};

/* ---- transcript ---------------------------------------------------------- */

static long log_seen = 0;

/* What the call added to the log file. */
static void PrintNewLog(void) {
  /* Reads from the offset log_seen, where the previous call stopped, and moves that offset on by
     what it read. If log_seen is 120 and the file has grown to 200 bytes, 80 bytes are printed and
     log_seen becomes 200; a call that logs nothing then reads 0 bytes. One call takes at most
     16383 bytes, and any remainder is left for the next one. */
  static char added[16384];
  size_t n;
  /* The file is opened afresh for each row, so no buffered data or end-of-file state from an
     earlier read can hide new lines. A file that cannot be opened counts as nothing logged, and
     log_seen stays as it was. */
  FILE* f = fopen(LOG_NAME, "r");
  if (!f)
    return;
  /* If the seek fails, nothing is printed and log_seen is not moved, so the same bytes are tried
     again after the next row. */
  if (fseek(f, log_seen, SEEK_SET) == 0) {
    /* One byte of the buffer is held back for the terminator that the next line writes at
       added[n]. */
    n = fread(added, 1, sizeof added - 1, f);
    /* The buffer is static and still holds the text of earlier rows. Without the terminator at n,
       a short read would be followed by the tail of an older, longer one. */
    added[n] = '\0';
    /* Moves by the bytes actually read and not to the end of the file, so text beyond the buffer's
       size is delayed and not skipped. */
    log_seen += (long)n;
    /* Also reached with an empty string when the call added nothing to the log. */
    PrintLines("    log| ", added);
  }
  /* Runs after a failed seek as well. This function is called for every open row, so a stream left
     open each time would use up the process's file handles over a long table. */
  fclose(f);
}

/* Prints n values, a bar and then v[n], so the array must hold at least n + 1 elements. With n = 3
   and the elements 0, 10, 1, -7 the line ends in "= 0 10 1 | -7". */
static void PrintInts(const char* label, const int* v, int n) {
  int i;
  printf("    %s =", label);
  for (i = 0; i < n; ++i)
    printf(" %d", v[i]);
  /* The value behind the bar lies just past the size stated in the row. Anything other than -7
     there shows that the getter wrote more elements than the row says, which the values before the
     bar alone would not reveal. */
  printf(" | %d\n", v[n]);
}

/* The same layout as PrintInts, for doubles. %g keeps six significant digits and turns to
   exponents for small values, so 0.00011 prints as it stands but 0.00001 as 1e-05. Differences
   beyond the sixth digit do not show in the transcript. */
static void PrintReals(const char* label, const double* v, int n) {
  int i;
  printf("    %s =", label);
  for (i = 0; i < n; ++i)
    printf(" %g", v[i]);
  printf(" | %g\n", v[n]);
}

/* The call with its arguments, as "name(a, b, ...)". */
static void PrintCall(const Case* c) {
  /* Walks the kind letters and takes the next unused value for each: i from the ints, d from the
     doubles, and any other letter as the key. It thus suits only kinds spelled with i, d and s;
     Run prints the get, geti and count rows itself and returns before coming here. */
  const char* k;
  /* Two positions, because each array is consumed on its own. For didi with .d = {1.1, 0.05} and
     .i = {20, 30} the letters pick d[0], i[0], d[1], i[1], and the output is "(1.1, 20, 0.05,
     30)", the same order in which Run passes them. */
  int ni = 0, nd = 0;
  printf("%s(", c->name);
  for (k = c->sig; *k; ++k) {
    /* The separator goes before every argument but the first, so a call with one argument has no
       comma. */
    if (k != c->sig)
      printf(", ");
    /* The key is printed as an argument of printf and not as its format, so the row with the key
       "%s%n" shows those characters unchanged. The quotes keep an empty key, printed as "", apart
       from a NULL one, printed as the bare word NULL. */
    if (*k == 'i')
      printf("%d", c->i[ni++]);
    else if (*k == 'd')
      printf("%g", c->d[nd++]);
    else if (c->s)
      printf("\"%s\"", c->s);
    else
      printf("NULL");
  }
  printf(")");
}

/* Makes the call first and prints it afterwards, since the return code belongs to the same line.
   Whatever the call itself writes to the standard output is therefore issued before the call's own
   text. Getter and counter rows have their own output format and return early; all others go
   through the chain of kinds and PrintCall. The code is also returned, but main does not use it. */
static int Run(const Case* c) {
  const int* i = c->i;
  const double* d = c->d;
  const char* sig = c->sig;
  /* Sixteen elements leave room for the largest getter in the table, 14 reals, and for the extra
     element the printers read. A getter with more than 15 values needs larger arrays and a higher
     limit in the loop below. */
  int rc, k, ints[16], counters[8];
  double reals[16];
  /* Filled anew for each row, so values from an earlier getter cannot pass for results of this
     one. */
  for (k = 0; k < 16; ++k) {
    ints[k] = UNSET;
    reals[k] = UNSET;
  }
  /* strcmp compares whole strings, so "geti" does not match "get" and the two tests may stand in
     either order. */
  if (strcmp(sig, "get") == 0 || strcmp(sig, "geti") == 0) {
    /* Decides three things below: which union member is called, whether a second argument appears
       in the printed call, and whether the reals are printed. */
    const int intsOnly = strcmp(sig, "geti") == 0;
    /* Only the pointer handed to the call becomes NULL; the local array still exists and is
       printed. With null_out = 1 the call never learns where ints lies, so that line shows -7
       throughout, while the other array shows whether the getter filled it in spite of the NULL. */
    int* a = c->null_out == 1 ? NULL : ints;
    double* b = c->null_out == 2 ? NULL : reals;
    rc = intsOnly ? c->fn.geti(a) : c->fn.get(a, b);
    printf("%s(%s%s) -> %d\n", c->name, a ? "ints" : "NULL",
           intsOnly ? "" : (b ? ", reals" : ", NULL"), rc);
    /* Takes the local array and not the pointer a, which may be NULL here. */
    PrintInts("ints", ints, c->n_int);
    if (!intsOnly)
      PrintReals("reals", reals, c->n_real);
    return rc;
  }
  /* The counter kind is handled apart because its arguments are eight addresses, which the letter
     scheme of the other kinds cannot express. */
  if (strcmp(sig, "count") == 0) {
    int* p[8];
    /* The start value shows whether the call adds or overwrites. From a start of 100, a counter
       raised by 3 prints 103, while one that had been cleared first would print 3. Since k + 1 is
       at least 1, null_out = 0 matches no counter and all eight addresses are passed. */
    for (k = 0; k < 8; ++k) {
      counters[k] = i[0];
      p[k] = c->null_out == k + 1 ? NULL : &counters[k];
    }
    rc = c->fn.count(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    /* The text says only that one pointer was NULL, not which; that is to be read from null_out in
       the row. */
    printf("%s(counters from %d%s) -> %d\n    counters =", c->name, i[0],
           c->null_out ? ", one NULL" : "", rc);
    /* All eight are printed, including one whose address was withheld; that one still shows its
       start value. */
    for (k = 0; k < 8; ++k)
      printf(" %d", counters[k]);
    printf("\n");
    return rc;
  }
  /* Each branch must read the union member that its string names and take its arguments from the
     left of i and d. The order of the branches does not matter, as whole strings are compared.
     PrintCall finds the arguments by itself from the letters, so a change of argument order in a
     branch must be matched by the spelling of the kind, or the transcript would show another call
     than the one made. */
  if (strcmp(sig, "i") == 0) rc = c->fn.i(i[0]);
  else if (strcmp(sig, "ii") == 0) rc = c->fn.ii(i[0], i[1]);
  else if (strcmp(sig, "iii") == 0) rc = c->fn.iii(i[0], i[1], i[2]);
  else if (strcmp(sig, "iiiii") == 0) rc = c->fn.iiiii(i[0], i[1], i[2], i[3], i[4]);
  else if (strcmp(sig, "d") == 0) rc = c->fn.d(d[0]);
  else if (strcmp(sig, "dd") == 0) rc = c->fn.dd(d[0], d[1]);
  else if (strcmp(sig, "ddd") == 0) rc = c->fn.ddd(d[0], d[1], d[2]);
  else if (strcmp(sig, "dddd") == 0) rc = c->fn.dddd(d[0], d[1], d[2], d[3]);
  else if (strcmp(sig, "dddddd") == 0) rc = c->fn.dddddd(d[0], d[1], d[2], d[3], d[4], d[5]);
  else if (strcmp(sig, "id") == 0) rc = c->fn.id(i[0], d[0]);
  else if (strcmp(sig, "idd") == 0) rc = c->fn.idd(i[0], d[0], d[1]);
  else if (strcmp(sig, "didi") == 0) rc = c->fn.didi(d[0], i[0], d[1], i[1]);
  else if (strcmp(sig, "si") == 0) rc = c->fn.si(c->s, i[0]);
  else if (strcmp(sig, "sd") == 0) rc = c->fn.sd(c->s, d[0]);
  else {
    /* ROW compiles only for members of Fn, so a row gets here when its member exists but has no
       branch above. Stopping is needed because rc would otherwise be printed without a value. */
    printf("!! no call for the kinds %s\n", sig);
    /* Code 2 tells this case from the 1 that main returns. exit flushes the standard output, so
       the message still reaches the transcript, but the rows that follow are not run. */
    exit(2);
  }
  /* Comes after the call but prints the row's own values, which are const and so are the ones that
     were passed. */
  PrintCall(c);
  printf(" -> %d\n", rc);
  return rc;
}

/* Takes the rows in table order: bring the database into the state the row wants, print the row's
   number, make the call, show the error text, and show the new log lines if the log is a file at
   that time. These steps build the row's block in the transcript, so their order is as fixed as
   the table's. */
int main(void) {
  size_t row;
  /* The current state of the database, carried from row to row. BringDatabase gets its address so
     that it can keep the value up to date; the tests below rely on it. */
  int open = 0;
  for (row = 0; row < sizeof kCases / sizeof kCases[0]; ++row) {
    const Case* c = &kCases[row];
    /* A change of state that fails ends the program at once with code 1, because every later row
       depends on the database being as its row says. */
    if (!BringDatabase(c->open, &open))
      return 1;
    /* No newline here: the output of Run continues the line, so a row starts like "#1 [closed] "
       followed by the call. The cast makes the size_t fit %lu. */
    printf("#%lu [%s] ", (unsigned long)(row + 1), c->open ? "open" : "closed");
    /* ShowText must follow directly, before another call into the interface can replace the error
       text this one left. */
    Run(c);
    ShowText();
    /* For a closed row the log goes to the standard output and is already in the transcript, so
       the file is read only while the database is open. */
    if (open)
      PrintNewLog();
  }
  /* The table now ends with closed rows, so this matters only when the last row is an open one. */
  if (open)
    MORV_Close_DB();
  /* Reports only the failures counted while running. An unexpected return code or text does not
     change the exit status; it shows up when the transcript is compared with the expected one. */
  return failures == 0 ? 0 : 1;
}
