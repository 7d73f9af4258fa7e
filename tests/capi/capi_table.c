/* The C interface as a C program sees it: one table of calls, each made with
 * the database open or closed as its row says, in order on one database in
 * the working directory. For every row the program writes the call, its
 * return code, the last-error text when the call changed it (else "text
 * unchanged") and the outputs, and the test driver compares the whole
 * transcript with tests/golden/capi/table.txt.
 *
 * Text results are received in buffers of exactly the size that the paired
 * size query reported, followed by a guard byte: a text that does not fill
 * its buffer exactly, or a write past it, is reported in the transcript.
 *
 * This file is compiled as C99; it sees only the public header. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "MORV_C_API.h"
#include "ctable_fixture.h"

#define GUARD '#'

/* The calls of the table. */
typedef enum {
  ERRMSG, ERRMSG_NULL, ERRMSG_SIZE_NULL, IS_OPEN, INITIALIZE, OPEN_DB, RECOVER_DB,
  PUT_DEBUG, GET_DEBUG, REDIRECT_NULL, CLOSE_DB,
  N_SETS, SET_IDS, PUT_SET, PUT_SET_NAME, GET_SET, SET_NAME,
  N_EQS, EQ_IDS, PUT_EQ, EQ_SIZES, EQ_TEXTS,
  N_LINKS, LINK_IDS, PUT_LINK, PUT_COEF_NAME, LINK_INFO, LINK_NAME, LINK_COEFFS, COEF_NAME,
  ANALYSIS, GRAD, PUT_ANALYSIS, PUT_GRAD,
  PUT_POINTS, GET_POINTS, CURRENT_INFO
} Fn;

typedef struct {
  Fn fn;
  int open;      /* the database is open (OPEN) or closed (CLOSED) for the call */
  int a, b, c;   /* integer arguments, in argument order */
  const char* s[3]; /* text arguments; a missing one passes NULL */
  double v[16];  /* real array argument */
  int null_out;  /* pass NULL for the array or result argument */
} Case;

/* The row's integer arguments name what they mean per call:
 *  PUT_SET, PUT_EQ, PUT_LINK   a = the ID passed in (0 creates)
 *  PUT_SET: b = n; PUT_LINK: b = n
 *  PUT_COEF_NAME, COEF_NAME    a = ID, b = index
 *  PUT_ANALYSIS, PUT_GRAD      a = which text (0 Exe, 1 Args, 2 Inp, 3 Out)
 *  PUT_POINTS                  a, b, c = nDV, nPts, nResp; v = X then R;
 *                              flags: analyze 1, used 0 for every point
 *  every other ID query        a = ID; PUT_DEBUG a = level */
/* A row: the call, then only the arguments it needs, by name. */
#define WHEN_OPEN(...) {.open = OPEN, .fn = __VA_ARGS__}
#define WHEN_CLOSED(...) {.open = CLOSED, .fn = __VA_ARGS__}

static const Case kCases[] = {
  /* Before any failure the text is empty; nothing needs a database for that. */
  WHEN_CLOSED(ERRMSG),
  WHEN_CLOSED(IS_OPEN),
  WHEN_CLOSED(INITIALIZE),
  /* Without a database: -2 and the text left alone... */
  WHEN_CLOSED(N_SETS),
  WHEN_CLOSED(LINK_NAME, .a = 1),
  WHEN_CLOSED(CURRENT_INFO),
  WHEN_CLOSED(ANALYSIS),
  /* ...but a refused argument is -10 all the same. */
  WHEN_CLOSED(OPEN_DB, .s = {""}),
  WHEN_CLOSED(OPEN_DB),
  WHEN_CLOSED(RECOVER_DB, .s = {""}),
  WHEN_CLOSED(PUT_EQ, .a = -1, .s = {"f", "x", "x"}),
  WHEN_CLOSED(LINK_NAME, .a = 1),
  /* A debug level set before the first open does not survive it. */
  WHEN_CLOSED(PUT_DEBUG, .a = 2),
  WHEN_CLOSED(GET_DEBUG),
  WHEN_OPEN(GET_DEBUG),
  WHEN_OPEN(IS_OPEN),
  WHEN_OPEN(INITIALIZE),

  /* A new database has no auxiliary objects and an empty point record. */
  WHEN_OPEN(N_SETS), WHEN_OPEN(N_EQS), WHEN_OPEN(N_LINKS),
  WHEN_OPEN(SET_IDS), WHEN_OPEN(EQ_IDS), WHEN_OPEN(LINK_IDS),
  WHEN_OPEN(CURRENT_INFO),
  WHEN_OPEN(GET_POINTS),

  /* Discrete sets. */
  WHEN_OPEN(PUT_SET, .b = 4, .v = {3, 1, 3, 2}),
  WHEN_OPEN(GET_SET, .a = 1),
  WHEN_OPEN(SET_NAME, .a = 1),
  WHEN_OPEN(PUT_SET, .a = -1, .b = 2, .v = {1, 2}),
  WHEN_OPEN(PUT_SET),
  WHEN_OPEN(PUT_SET, .b = 2, .v = {1, 2}, .null_out = 1),
  WHEN_OPEN(PUT_SET_NAME, .a = 1, .s = {"Loads"}),
  WHEN_OPEN(SET_NAME, .a = 1),
  WHEN_OPEN(PUT_SET, .a = 1, .b = 3, .v = {5, 4, 5}),
  WHEN_OPEN(SET_NAME, .a = 1),
  WHEN_OPEN(GET_SET, .a = 1),
  WHEN_OPEN(PUT_SET_NAME, .s = {"Loads"}),
  WHEN_OPEN(PUT_SET_NAME, .a = 1, .s = {""}),
  WHEN_OPEN(PUT_SET_NAME, .a = 1),
  WHEN_OPEN(GET_SET),
  WHEN_OPEN(SET_NAME, .a = -3),
  WHEN_OPEN(GET_SET, .a = 1, .null_out = 1),
  WHEN_OPEN(N_SETS), WHEN_OPEN(SET_IDS),

  /* Links: the ID after the set's, default coefficient names. */
  WHEN_OPEN(PUT_LINK, .b = 3, .s = {"beam"}, .v = {1.5, 2, -3}),
  WHEN_OPEN(LINK_INFO, .a = 2),
  WHEN_OPEN(LINK_NAME, .a = 2),
  WHEN_OPEN(LINK_COEFFS, .a = 2),
  WHEN_OPEN(COEF_NAME, .a = 2), WHEN_OPEN(COEF_NAME, .a = 2, .b = 1), WHEN_OPEN(COEF_NAME, .a = 2, .b = 2),
  WHEN_OPEN(COEF_NAME, .a = 2, .b = 5),
  WHEN_OPEN(PUT_COEF_NAME, .a = 2, .b = 2, .s = {"width"}),
  WHEN_OPEN(COEF_NAME, .a = 2, .b = 2), WHEN_OPEN(COEF_NAME, .a = 2),
  WHEN_OPEN(PUT_COEF_NAME, .a = 2, .b = 3, .s = {"depth"}),
  WHEN_OPEN(PUT_COEF_NAME, .a = 2, .s = {"depth"}),
  WHEN_OPEN(PUT_COEF_NAME, .a = -1, .b = 1, .s = {"depth"}),
  WHEN_OPEN(PUT_COEF_NAME, .a = 2, .b = 1, .s = {""}),
  WHEN_OPEN(PUT_COEF_NAME, .a = 99, .b = 1, .s = {"depth"}),
  WHEN_OPEN(PUT_LINK, .a = -4, .b = 1, .s = {"beam"}, .v = {1}),
  WHEN_OPEN(PUT_LINK, .s = {""}),
  WHEN_OPEN(PUT_LINK, .b = 2, .s = {""}, .v = {1, 2}),
  WHEN_OPEN(PUT_LINK, .b = 2, .s = {"beam"}, .v = {1, 2}, .null_out = 1),
  WHEN_OPEN(LINK_INFO),
  WHEN_OPEN(COEF_NAME, .a = 2, .b = -1),
  WHEN_OPEN(LINK_COEFFS, .a = -2),
  /* Storing the link again gives every coefficient its default name back. */
  WHEN_OPEN(PUT_LINK, .a = 2, .b = 2, .s = {"girder"}, .v = {0, 4}),
  WHEN_OPEN(COEF_NAME, .a = 2, .b = 1), WHEN_OPEN(COEF_NAME, .a = 2, .b = 2), WHEN_OPEN(LINK_INFO, .a = 2),
  WHEN_OPEN(N_LINKS), WHEN_OPEN(LINK_IDS),

  /* Equations. */
  WHEN_OPEN(PUT_EQ, .s = {"f", "x1,x2", "x1+x2"}),
  WHEN_OPEN(EQ_SIZES, .a = 3),
  WHEN_OPEN(EQ_TEXTS, .a = 3),
  WHEN_OPEN(PUT_EQ, .a = -2, .s = {"f", "x1", "x1"}),
  WHEN_OPEN(PUT_EQ, .s = {"", "x1", "x1"}),
  WHEN_OPEN(PUT_EQ, .s = {"f", "", "x1"}),
  WHEN_OPEN(PUT_EQ, .s = {"f", "x1", ""}),
  WHEN_OPEN(PUT_EQ, .s = {"f", "x1", NULL}),
  WHEN_OPEN(EQ_SIZES),
  WHEN_OPEN(EQ_TEXTS, .a = -1),
  WHEN_OPEN(EQ_SIZES, .a = 3, .null_out = 1),
  WHEN_OPEN(N_EQS), WHEN_OPEN(EQ_IDS),

  /* No check of the kind by ID: a link read as a set has no values, and an
   * equation stored over the set keeps the set's values but is now counted
   * among the equations. */
  WHEN_OPEN(GET_SET, .a = 2),
  WHEN_OPEN(PUT_EQ, .a = 1, .s = {"g", "a", "2*a"}),
  WHEN_OPEN(GET_SET, .a = 1),
  WHEN_OPEN(EQ_TEXTS, .a = 1),
  WHEN_OPEN(N_SETS), WHEN_OPEN(N_EQS), WHEN_OPEN(EQ_IDS),
  /* One counter for all three kinds. */
  WHEN_OPEN(PUT_SET, .b = 1, .v = {7}),
  WHEN_OPEN(SET_IDS),

  /* IDs that no record has: -11 and the text left alone; a replacing call
   * leaves the caller's ID as it was. */
  WHEN_OPEN(LINK_NAME, .a = 99),
  WHEN_OPEN(GET_SET, .a = 99),
  WHEN_OPEN(EQ_SIZES, .a = 99),
  WHEN_OPEN(PUT_EQ, .a = 99, .s = {"h", "a", "a"}),
  WHEN_OPEN(PUT_SET, .a = 99, .b = 1, .v = {1}),
  WHEN_OPEN(PUT_LINK, .a = 99, .b = 1, .s = {"l"}, .v = {1}),
  WHEN_OPEN(PUT_SET_NAME, .a = 99, .s = {"Loads"}),

  /* Analysis and gradient programs: the defaults, every empty-text refusal,
   * and the two groups kept apart. */
  WHEN_OPEN(ANALYSIS), WHEN_OPEN(GRAD),
  WHEN_OPEN(PUT_ANALYSIS, .s = {""}), WHEN_OPEN(PUT_ANALYSIS, .a = 1, .s = {""}),
  WHEN_OPEN(PUT_ANALYSIS, .a = 2, .s = {""}), WHEN_OPEN(PUT_ANALYSIS, .a = 3),
  WHEN_OPEN(PUT_GRAD, .s = {""}), WHEN_OPEN(PUT_GRAD, .a = 1, .s = {""}),
  WHEN_OPEN(PUT_GRAD, .a = 2, .s = {""}), WHEN_OPEN(PUT_GRAD, .a = 3, .s = {""}),
  WHEN_OPEN(PUT_GRAD, .s = {"grad.sh"}),
  WHEN_OPEN(ANALYSIS), WHEN_OPEN(GRAD),
  WHEN_OPEN(PUT_ANALYSIS, .s = {"run.sh"}), WHEN_OPEN(PUT_ANALYSIS, .a = 1, .s = {"-q 2"}),
  WHEN_OPEN(PUT_ANALYSIS, .a = 2, .s = {"in.txt"}), WHEN_OPEN(PUT_ANALYSIS, .a = 3, .s = {"out.txt"}),
  WHEN_OPEN(PUT_GRAD, .a = 1, .s = {"-g"}), WHEN_OPEN(PUT_GRAD, .a = 2, .s = {"gin.txt"}),
  WHEN_OPEN(PUT_GRAD, .a = 3, .s = {"gout.txt"}),
  WHEN_OPEN(ANALYSIS), WHEN_OPEN(GRAD),
  WHEN_OPEN(ANALYSIS, .null_out = 1),

  /* User design points. */
  WHEN_OPEN(PUT_POINTS, .b = 2, .c = 1, .v = {1, 2, 3, 4}),
  WHEN_OPEN(PUT_POINTS, .a = 2, .c = 1, .v = {1, 2, 3, 4}),
  WHEN_OPEN(PUT_POINTS, .a = 2, .b = 2, .c = 1, .v = {1, 2, 3, 4, 10, 20}, .null_out = 1),
  WHEN_OPEN(PUT_POINTS, .a = 2, .b = 5, .c = 1, .v = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0.5, 1.5, 2.5, 3.5, 4.5}),
  WHEN_OPEN(CURRENT_INFO),
  WHEN_OPEN(GET_POINTS),
  /* Fewer points without responses: the stored five response rows stay. */
  WHEN_OPEN(PUT_POINTS, .a = 2, .b = 3, .v = {-1, -2, -3, -4, -5, -6}),
  WHEN_OPEN(GET_POINTS),
  /* More points than stored response rows: the missing values come back 0. */
  WHEN_OPEN(PUT_POINTS, .a = 1, .b = 2, .c = 2, .v = {8, 9, 0.25, 0.75, 1.25, 1.75}),
  WHEN_OPEN(PUT_POINTS, .a = 1, .b = 4, .v = {1, 2, 3, 4}),
  WHEN_OPEN(GET_POINTS),
  WHEN_OPEN(GET_POINTS, .null_out = 1),
  WHEN_OPEN(CURRENT_INFO, .null_out = 1),

  /* Debug levels are clamped. */
  WHEN_OPEN(PUT_DEBUG, .a = -5), WHEN_OPEN(GET_DEBUG),
  WHEN_OPEN(PUT_DEBUG, .a = 9), WHEN_OPEN(GET_DEBUG),
  WHEN_OPEN(PUT_DEBUG), WHEN_OPEN(GET_DEBUG),
  WHEN_OPEN(GET_DEBUG, .null_out = 1),

  /* NULL result pointers of the session calls. */
  WHEN_OPEN(REDIRECT_NULL),
  WHEN_OPEN(ERRMSG_SIZE_NULL),
  WHEN_OPEN(ERRMSG_NULL),
  WHEN_OPEN(ERRMSG),

  /* Closing twice is fine; afterwards nothing is open. */
  WHEN_OPEN(CLOSE_DB),
  WHEN_CLOSED(CLOSE_DB),
  WHEN_CLOSED(IS_OPEN),
  WHEN_CLOSED(N_LINKS),
};

/* ---- transcript ---------------------------------------------------------- */

/* The outputs of the row being run, written after its head line. */
static char outputs[8192];
static size_t outputs_len = 0;

static void Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  outputs_len += (size_t)vsnprintf(outputs + outputs_len, sizeof outputs - outputs_len, format, args);
  va_end(args);
  if (outputs_len >= sizeof outputs)
    outputs_len = sizeof outputs - 1;
}

static void OutputInts(const char* label, const int* v, int n) {
  int i;
  Output("    %s =", label);
  for (i = 0; i < n; ++i)
    Output(" %d", v[i]);
  Output("\n");
}

static void OutputReals(const char* label, const double* v, int n) {
  int i;
  Output("    %s =", label);
  for (i = 0; i < n; ++i)
    Output(" %g", v[i]);
  Output("\n");
}

/* A buffer of exactly size characters, followed by the guard byte. */
static char* NewText(int size) {
  const size_t n = (size_t)(size > 0 ? size : 1);
  char* buf = (char*)malloc(n + 1);
  memset(buf, GUARD, n + 1);
  return buf;
}

/* Shows a text received into a buffer of size characters: after a success
 * it must fill the buffer exactly, NUL included, and leave the guard byte;
 * after a failure the buffer must be untouched. */
static void OutputText(const char* label, char* buf, int size, int rc) {
  if (rc == MORV_OK) {
    if (size >= 1 && buf[size - 1] == '\0' && strlen(buf) + 1 == (size_t)size &&
        buf[size] == GUARD) {
      const char* ch;
      Output("    %s = \"", label);
      for (ch = buf; *ch; ++ch) { /* a line end shows as \n */
        if (*ch == '\n')
          Output("\\n");
        else
          Output("%c", *ch);
      }
      Output("\" (size %d)\n", size);
    } else {
      Output("    %s: DOES NOT FILL ITS BUFFER OF %d EXACTLY\n", label, size);
      ++failures;
    }
  } else if (buf[0] != GUARD) {
    Output("    %s: WRITTEN ALTHOUGH THE CALL FAILED\n", label);
    ++failures;
  }
  free(buf);
}

/* ---- the calls ------------------------------------------------------------- */

typedef int (*IdText)(int, char*);
typedef int (*Text)(char*);
typedef int (*PutText)(const char*);

/* "NULL" or the text in quotes. */
static const char* Quoted(const char* text) {
  static char buf[4][256];
  static int next = 0;
  char* out = buf[next++ % 4];
  if (text)
    snprintf(out, 256, "\"%s\"", text);
  else
    strcpy(out, "NULL");
  return out;
}

/* A text of the record id received in a buffer of size characters (the
 * size the paired query gave; 1 where the ID is refused). */
static int IdTextCall(const char* label, IdText get, int id, int size) {
  char* buf = NewText(size);
  const int rc = get(id, buf);
  OutputText(label, buf, size, rc);
  return rc;
}

/* Runs the row's calls; the head line names them with their codes. */
static void Run(const Case* c) {
  int rc = 0, rc2 = 0;
  int i, n = -7, k = -7, ids[32], sizes[9];
  double values[32];
  const char* s0 = c->s[0];
  static const char* const kTextNames[4] = {"Exe", "Args", "Inp", "Out"};
  static const Text kAnalysisGet[4] = {MORV_Get_Analysis_Exe, MORV_Get_Analysis_Args,
                                       MORV_Get_Analysis_Inp, MORV_Get_Analysis_Out};
  static const Text kGradGet[4] = {MORV_Get_Grad_Exe, MORV_Get_Grad_Args, MORV_Get_Grad_Inp,
                                   MORV_Get_Grad_Out};
  static const PutText kAnalysisPut[4] = {MORV_Put_Analysis_Exe, MORV_Put_Analysis_Args,
                                          MORV_Put_Analysis_Inp, MORV_Put_Analysis_Out};
  static const PutText kGradPut[4] = {MORV_Put_Grad_Exe, MORV_Put_Grad_Args, MORV_Put_Grad_Inp,
                                      MORV_Put_Grad_Out};

  /* -7 marks every element that a call did not write. */
  for (i = 0; i < 9; ++i)
    sizes[i] = -7;
  for (i = 0; i < 32; ++i) {
    ids[i] = -7;
    values[i] = -7;
  }
  switch (c->fn) {
  case ERRMSG: {
    int size = -7;
    char* buf;
    rc = MORV_Get_ErrMsg_Size(&size);
    buf = NewText(size);
    rc2 = MORV_Get_ErrMsg(buf);
    printf("MORV_Get_ErrMsg_Size -> %d, MORV_Get_ErrMsg -> %d\n", rc, rc2);
    OutputText("text", buf, size, rc2);
    return;
  }
  case ERRMSG_NULL: printf("MORV_Get_ErrMsg(NULL) -> %d\n", MORV_Get_ErrMsg(NULL)); return;
  case ERRMSG_SIZE_NULL:
    printf("MORV_Get_ErrMsg_Size(NULL) -> %d\n", MORV_Get_ErrMsg_Size(NULL));
    return;
  case IS_OPEN: printf("MORV_Is_Open() -> %d\n", MORV_Is_Open()); return;
  case INITIALIZE: printf("MORV_Initialize() -> %d\n", MORV_Initialize()); return;
  case OPEN_DB: printf("MORV_Open_DB(%s, 0) -> %d\n", Quoted(s0), MORV_Open_DB(s0, 0)); return;
  case RECOVER_DB:
    printf("MORV_Recover_DB(%s) -> %d\n", Quoted(s0), MORV_Recover_DB(s0));
    return;
  case PUT_DEBUG:
    rc = MORV_Put_Debug(c->a);
    printf("MORV_Put_Debug(%d) -> %d\n", c->a, rc);
    return;
  case GET_DEBUG:
    rc = MORV_Get_Debug(c->null_out ? NULL : &n);
    printf("MORV_Get_Debug(%s) -> %d\n", c->null_out ? "NULL" : "&level", rc);
    Output("    level = %d\n", n);
    return;
  case REDIRECT_NULL: printf("MORV_Redirect_Std(NULL) -> %d\n", MORV_Redirect_Std(NULL)); return;
  case CLOSE_DB: printf("MORV_Close_DB() -> %d\n", MORV_Close_DB()); return;

  case N_SETS: printf("MORV_Get_N_Discr_Sets -> %d\n", MORV_Get_N_Discr_Sets(&n)); break;
  case N_EQS: printf("MORV_Get_N_Eqs -> %d\n", MORV_Get_N_Eqs(&n)); break;
  case N_LINKS: printf("MORV_Get_N_Link -> %d\n", MORV_Get_N_Link(&n)); break;
  case SET_IDS: case EQ_IDS: case LINK_IDS:
    /* Sized by the count, as a user program sizes it. */
    if (c->fn == SET_IDS) {
      MORV_Get_N_Discr_Sets(&n);
      printf("MORV_Get_Discr_Set_IDs -> %d\n", MORV_Get_Discr_Set_IDs(ids));
    } else if (c->fn == EQ_IDS) {
      MORV_Get_N_Eqs(&n);
      printf("MORV_Get_Eq_IDs -> %d\n", MORV_Get_Eq_IDs(ids));
    } else {
      MORV_Get_N_Link(&n);
      printf("MORV_Get_Link_IDs -> %d\n", MORV_Get_Link_IDs(ids));
    }
    OutputInts("ids (and the next element)", ids, n + 1);
    return;
  case PUT_SET:
    k = c->a;
    rc = MORV_Put_Discr_Set(&k, c->b, c->null_out ? NULL : c->v);
    printf("MORV_Put_Discr_Set(&%d, %d, %s) -> %d\n", c->a, c->b, c->null_out ? "NULL" : "values",
           rc);
    Output("    id = %d\n", k);
    return;
  case PUT_SET_NAME:
    printf("MORV_Put_Discr_Set_Name(%d, %s) -> %d\n", c->a, Quoted(s0),
           MORV_Put_Discr_Set_Name(c->a, s0));
    return;
  case GET_SET:
    rc = MORV_Get_Discr_Set_Info(c->a, &n);
    rc2 = MORV_Get_Discr_Set(c->a, &k, c->null_out ? NULL : values);
    printf("MORV_Get_Discr_Set_Info(%d) -> %d, MORV_Get_Discr_Set(%d, &n, %s) -> %d\n", c->a, rc,
           c->a, c->null_out ? "NULL" : "values", rc2);
    Output("    n = %d, %d\n", n, k);
    OutputReals("values (and the next element)", values, (n > 0 ? n : 0) + 1);
    return;
  case SET_NAME:
    k = 1;
    if (c->a >= 1) /* a refused ID would replace the text: no size to ask for */
      rc = MORV_Get_Discr_Set_Name_Info(c->a, &k);
    rc2 = IdTextCall("name", MORV_Get_Discr_Set_Name, c->a, k);
    if (c->a >= 1)
      printf("MORV_Get_Discr_Set_Name_Info(%d) -> %d, MORV_Get_Discr_Set_Name -> %d\n", c->a, rc,
             rc2);
    else
      printf("MORV_Get_Discr_Set_Name(%d) -> %d\n", c->a, rc2);
    return;

  case PUT_EQ:
    k = c->a;
    rc = MORV_Put_Eq(&k, c->s[0], c->s[1], c->s[2]);
    printf("MORV_Put_Eq(&%d, %s, %s, %s) -> %d\n", c->a, Quoted(c->s[0]), Quoted(c->s[1]),
           Quoted(c->s[2]), rc);
    Output("    id = %d\n", k);
    return;
  case EQ_SIZES:
    rc = MORV_Get_Eq_Strings_Info(c->a, c->null_out ? NULL : sizes);
    printf("MORV_Get_Eq_Strings_Info(%d, %s) -> %d\n", c->a, c->null_out ? "NULL" : "sizes", rc);
    OutputInts("sizes", sizes, 4);
    return;
  case EQ_TEXTS: {
    static const char* const kLabels[4] = {"name", "args", "body", "equation"};
    const IdText get[4] = {MORV_Get_Eq_Name, MORV_Get_Eq_Args, MORV_Get_Eq_Body, MORV_Get_Eq};
    int got[4];
    for (i = 0; i < 4; ++i)
      sizes[i] = 1;
    if (c->a >= 1)
      MORV_Get_Eq_Strings_Info(c->a, sizes);
    for (i = 0; i < 4; ++i)
      got[i] = IdTextCall(kLabels[i], get[i], c->a, sizes[i]);
    printf("MORV_Get_Eq_Name, _Args, _Body, MORV_Get_Eq(%d) -> %d %d %d %d\n", c->a, got[0],
           got[1], got[2], got[3]);
    return;
  }

  case PUT_LINK:
    k = c->a;
    rc = MORV_Put_Link(&k, s0, c->b, c->null_out ? NULL : c->v);
    printf("MORV_Put_Link(&%d, %s, %d, %s) -> %d\n", c->a, Quoted(s0), c->b,
           c->null_out ? "NULL" : "coefficients", rc);
    Output("    id = %d\n", k);
    return;
  case PUT_COEF_NAME:
    printf("MORV_Put_Link_CoefName(%d, %d, %s) -> %d\n", c->a, c->b, Quoted(s0),
           MORV_Put_Link_CoefName(c->a, c->b, s0));
    return;
  case LINK_INFO:
    printf("MORV_Get_Link_Info(%d) -> %d\n", c->a, MORV_Get_Link_Info(c->a, sizes));
    OutputInts("info", sizes, 2);
    return;
  case LINK_NAME:
    k = 1;
    if (c->a >= 1 && MORV_Get_Link_Info(c->a, sizes) == MORV_OK)
      k = sizes[0];
    printf("MORV_Get_Link_Name(%d) -> %d\n", c->a, IdTextCall("name", MORV_Get_Link_Name, c->a, k));
    return;
  case LINK_COEFFS:
    n = 0;
    if (c->a >= 1 && MORV_Get_Link_Info(c->a, sizes) == MORV_OK)
      n = sizes[1];
    printf("MORV_Get_Link_Coeffs(%d) -> %d\n", c->a, MORV_Get_Link_Coeffs(c->a, values));
    OutputReals("coefficients (and the next element)", values, n + 1);
    return;
  case COEF_NAME: {
    char* buf;
    rc = MORV_Get_Link_CoefName_Size(c->a, c->b, &k);
    if (rc != MORV_OK)
      k = 1;
    buf = NewText(k);
    rc2 = MORV_Get_Link_CoefName(c->a, c->b, buf);
    printf("MORV_Get_Link_CoefName_Size(%d, %d) -> %d, MORV_Get_Link_CoefName -> %d\n", c->a, c->b,
           rc, rc2);
    OutputText("name", buf, k, rc2);
    return;
  }

  case ANALYSIS: case GRAD: {
    const int analysis = c->fn == ANALYSIS;
    int got[4] = {0, 0, 0, 0};
    rc = analysis ? MORV_Get_Analysis_Strings_Info(c->null_out ? NULL : sizes)
                  : MORV_Get_Grad_Strings_Info(c->null_out ? NULL : sizes);
    OutputInts("sizes", sizes, 4);
    if (rc == MORV_OK)
      for (i = 0; i < 4; ++i) {
        char* buf = NewText(sizes[i]);
        got[i] = (analysis ? kAnalysisGet[i] : kGradGet[i])(buf);
        OutputText(kTextNames[i], buf, sizes[i], got[i]);
      }
    printf("MORV_Get_%s_Strings_Info(%s) -> %d, Exe Args Inp Out -> %d %d %d %d\n",
           analysis ? "Analysis" : "Grad", c->null_out ? "NULL" : "sizes", rc, got[0], got[1],
           got[2], got[3]);
    return;
  }
  case PUT_ANALYSIS: case PUT_GRAD:
    rc = (c->fn == PUT_ANALYSIS ? kAnalysisPut : kGradPut)[c->a](s0);
    printf("MORV_Put_%s_%s(%s) -> %d\n", c->fn == PUT_ANALYSIS ? "Analysis" : "Grad",
           kTextNames[c->a], Quoted(s0), rc);
    return;

  case PUT_POINTS: {
    /* X, then R right behind it; analyze 1 and used 0 for every point. */
    int analyze[8], used[8];
    const int nx = c->a > 0 && c->b > 0 ? c->a * c->b : 0;
    for (i = 0; i < 8; ++i) {
      analyze[i] = 1;
      used[i] = 0;
    }
    rc = MORV_Put_G_Points(c->a, c->b, c->c, c->null_out ? NULL : c->v, analyze, used, c->v + nx);
    printf("MORV_Put_G_Points(%d, %d, %d, %s, analyze, used, R) -> %d\n", c->a, c->b, c->c,
           c->null_out ? "NULL" : "X", rc);
    return;
  }
  case GET_POINTS: {
    int nDV = -7, nPts = -7, nResp = -7, analyze[8], used[8];
    double x[32], r[32];
    for (i = 0; i < 32; ++i)
      x[i] = r[i] = -7;
    for (i = 0; i < 8; ++i)
      analyze[i] = used[i] = -7;
    rc = MORV_Get_G_Points(&nDV, &nPts, &nResp, x, analyze, c->null_out ? NULL : used, r);
    printf("MORV_Get_G_Points(&nDV, &nPts, &nResp, X, analyze, %s, R) -> %d\n",
           c->null_out ? "NULL" : "used", rc);
    Output("    nDV = %d, nPts = %d, nResp = %d\n", nDV, nPts, nResp);
    if (rc == MORV_OK) {
      OutputReals("X (and the next element)", x, nDV * nPts + 1);
      OutputInts("analyze (and the next element)", analyze, nPts + 1);
      OutputInts("used (and the next element)", used, nPts + 1);
      OutputReals("R (and the next element)", r, nResp * nPts + 1);
    }
    return;
  }
  case CURRENT_INFO:
    rc = MORV_Get_Current_Info(c->null_out ? NULL : sizes);
    printf("MORV_Get_Current_Info(%s) -> %d\n", c->null_out ? "NULL" : "info", rc);
    OutputInts("info", sizes, 9);
    return;
  }
  /* The counts. */
  Output("    n = %d\n", n);
}

int main(void) {
  size_t row;
  int open = 0;
  for (row = 0; row < sizeof kCases / sizeof kCases[0]; ++row) {
    const Case* c = &kCases[row];
    if (!BringDatabase(c->open, &open))
      return 1;
    outputs_len = 0;
    outputs[0] = '\0';
    printf("#%lu [%s] ", (unsigned long)(row + 1), c->open ? "open" : "closed");
    Run(c);
    fputs(outputs, stdout);
    if (c->fn == CLOSE_DB)
      open = 0;
    ShowText();
  }
  if (open)
    MORV_Close_DB();
  return failures == 0 ? 0 : 1;
}
