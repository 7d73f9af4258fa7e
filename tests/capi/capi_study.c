/* A study built, read back and turned into a task through the C interface,
 * as a user's C program does it: the inputs, the responses, the type and
 * title of the next task, Make Task, the task list and a stored task's
 * queries, loading the task back. Each row is one call made with the
 * database open or closed as the row says; the program writes the call, its
 * return code, the last-error text when the call changed it and the
 * outputs, and the test driver compares the whole transcript with
 * tests/golden/capi/study.txt.
 *
 * This file is compiled as C99; it sees only the public header. */
#include <stdio.h>
#include <string.h>

#include "MORV_C_API.h"
#include "ctable_fixture.h"

static int open_now = 0;
static int row = 0;

/* One row: the database brought to state, the call made and written with
 * its code and the text it left. */
#define ROW(state, call)                                                          \
  do {                                                                            \
    int rc_;                                                                      \
    if (!BringDatabase(state, &open_now))                                         \
      return 1;                                                                   \
    printf("#%d [%s] %s -> ", ++row, (state) ? "open" : "closed", #call);         \
    rc_ = (call);                                                                 \
    printf("%d\n", rc_);                                                          \
    ShowText();                                                                   \
  } while (0)

static void Ints(const char* label, const int* v, int n) {
  int i;
  printf("    %s =", label);
  for (i = 0; i < n; ++i)
    printf(" %d", v[i]);
  printf("\n");
}

static void Reals(const char* label, const double* v, int n) {
  int i;
  printf("    %s =", label);
  for (i = 0; i < n; ++i)
    printf(" %g", v[i]);
  printf("\n");
}

/* -7 marks what a call did not write. */
static void Mark(int* ints, int n, double* reals, int m) {
  int i;
  for (i = 0; i < n; ++i)
    ints[i] = -7;
  for (i = 0; i < m; ++i)
    reals[i] = -7;
}

/* The name of an input or response, in a buffer of the size reported. */
typedef int (*Sizes)(int, int*, int*);
typedef int (*Text)(int, char*);
static void Name(Sizes sizes, Text get, int id) {
  int nameSize = -7, descSize = -7;
  char buf[256];
  memset(buf, '#', sizeof buf);
  if (sizes(id, &nameSize, &descSize) != MORV_OK || nameSize < 1 || nameSize > 255) {
    printf("    !! no size for %d\n", id);
    ++failures;
    return;
  }
  get(id, buf);
  if (buf[nameSize - 1] != '\0' || buf[nameSize] != '#') {
    printf("    !! the name of %d does not fill %d characters exactly\n", id, nameSize);
    ++failures;
  }
  printf("    name of %d = \"%s\" (size %d, description size %d)\n", id, buf, nameSize, descSize);
}

int main(void) {
  int id = 0, n = -7, ids[8], ip[16], info[17], sizes[2], taskID = -7;
  double dp[8], init[8], lower[8], upper[8], lsc[8], usc[8];
  int types[8], obj[8], cons[8];
  int goal = -7;
  double target = -7, weight = -7, worst = -7;
  char title[64];
  static const double kFive[] = {1, 2, 3, 4, 5};
  static const int kArgs[] = {-1, -2};

  /* ---- Refused arguments need no database; a closed one gives -2 and
   * leaves the text. */
  ROW(CLOSED, MORV_Put_Input_All(0, ids, init, lower, upper));
  ROW(CLOSED, MORV_Put_Input_All(2, NULL, init, lower, upper));
  ROW(CLOSED, MORV_Put_Input_Name(&id, ""));
  ROW(CLOSED, MORV_Put_Input_Descript(&id, NULL));
  id = 0;
  ROW(CLOSED, MORV_Put_Input_Obj(&id, 0, 0, 1, 0));
  id = 1;
  ROW(CLOSED, MORV_Put_Input_Obj(&id, 3, 0, 1, 0));
  ROW(CLOSED, MORV_Put_Input_Obj_Goal(&id, -1));
  ROW(CLOSED, MORV_Set_Input_Type(1, 7));
  ROW(CLOSED, MORV_Get_Input_Params(0, ip, dp));
  ROW(CLOSED, MORV_Get_Input_Params(1, NULL, dp));
  ROW(CLOSED, MORV_Assoc_Input_Aux(1, 0));
  ROW(CLOSED, MORV_Put_Input_Args(1, -1, kArgs));
  ROW(CLOSED, MORV_Put_Input_Bounds(-4, 0, 1));
  ROW(CLOSED, MORV_Put_Input_Param(0, "LB", 1));
  ROW(CLOSED, MORV_Put_Input_All(2, ids, init, lower, upper));
  ROW(CLOSED, MORV_Put_Input_Param(1, "lb", 1));
  ROW(CLOSED, MORV_Put_Resp_All(0, ids, lower, upper, lsc, usc));
  ROW(CLOSED, MORV_Put_Resp_All_Bounds(-1, ids, lower, upper));
  ROW(CLOSED, MORV_Put_Resp_Name(&id, ""));
  ROW(CLOSED, MORV_Put_Resp_Descript(&id, ""));
  id = 0;
  ROW(CLOSED, MORV_Put_Resp_Obj(&id, 0, 0, 1, 0));
  ROW(CLOSED, MORV_Set_Resp_Type(1, 4));
  ROW(CLOSED, MORV_Change_Resp_Type(1, -1));
  ROW(CLOSED, MORV_Put_Resp_Args(1, -1, kArgs));
  ROW(CLOSED, MORV_Put_Resp_Bounds(0, 1, 2));
  ROW(CLOSED, MORV_Get_Resp_Params(0, ip, dp));
  ROW(CLOSED, MORV_Put_Task_Type(5));
  ROW(CLOSED, MORV_Put_Task_Title(""));
  ROW(CLOSED, MORV_Get_Task_Info(0, info));
  ROW(CLOSED, MORV_Load_Task(-3));
  ROW(CLOSED, MORV_Get_DTask_Info(0, info));
  sizes[0] = sizes[1] = -7;
  ROW(CLOSED, MORV_Get_DTask_Strings_Info(0, sizes));
  Ints("sizes", sizes, 2);
  ROW(CLOSED, MORV_Make_Task(&taskID));
  ROW(CLOSED, MORV_Get_N_Tasks(&n));

  /* ---- An empty database: no task, an empty title, Make Task refused. */
  ROW(OPEN, MORV_Get_N_Tasks(&n));
  Ints("n", &n, 1);
  Mark(ids, 8, dp, 0);
  ROW(OPEN, MORV_Get_All_Task_IDs(ids));
  Ints("ids", ids, 2);
  ROW(OPEN, MORV_Get_Task_Title_Size(&n));
  Ints("size", &n, 1);
  ROW(OPEN, MORV_Get_Task_Info(5, info));
  ROW(OPEN, MORV_Get_DTask_Strings_Info(9, sizes));
  Ints("sizes", sizes, 2);
  ROW(OPEN, MORV_Make_Task(&taskID));
  Ints("task", &taskID, 1);
  ROW(OPEN, MORV_Get_N_Tasks(&n));
  Ints("n", &n, 1);

  /* ---- Inputs. A single input made from nothing is the only one. */
  id = 0;
  ROW(OPEN, MORV_Put_Input_Name(&id, "early"));
  Ints("id", &id, 1);
  id = 0;
  ROW(OPEN, MORV_Put_Input_Descript(&id, "the second"));
  Ints("id", &id, 1);
  ROW(OPEN, MORV_Get_Input_Params(1, ip, dp));
  ROW(OPEN, MORV_Get_Input_Params(2, ip, dp));
  Ints("ip", ip, 11);
  Name(MORV_Get_Input_Name_Descript_Size, MORV_Get_Input_Name, 2);
  /* A linked input, then a whole set that starts with it: the new element
   * carries its type and arguments. */
  ROW(OPEN, MORV_Set_Input_Type(2, 1));
  ROW(OPEN, MORV_Put_Input_Args(2, 2, kArgs));
  ids[0] = 2;
  ids[1] = 0;
  ROW(OPEN, MORV_Put_Input_All(2, ids, kFive, kFive, kFive));
  Ints("ids", ids, 2);
  Mark(ip, 16, dp, 8);
  ROW(OPEN, MORV_Get_Input_Params(3, ip, dp));
  Ints("ip", ip, 11);
  Reals("dp", dp, 7);
  Mark(ids, 8, dp, 0);
  ROW(OPEN, MORV_Get_Input_Args(3, ids));
  Ints("args", ids, 3);
  /* A listed ID that names no input: the elements before it stay, nothing
   * is removed. */
  ids[0] = 0;
  ids[1] = 99;
  ROW(OPEN, MORV_Put_Input_All(2, ids, kFive, kFive, kFive));
  Ints("ids", ids, 2);
  ROW(OPEN, MORV_Get_Input_All(&n, ids, init, lower, upper, types, obj));
  Ints("ids", ids, n);
  /* The study: three new inputs replace every input stored before. */
  ids[0] = ids[1] = ids[2] = 0;
  init[0] = 1; init[1] = 2; init[2] = 3;
  lower[0] = 0.5; lower[1] = 1; lower[2] = 1.5;
  upper[0] = 5; upper[1] = 6; upper[2] = 7;
  ROW(OPEN, MORV_Put_Input_All(3, ids, init, lower, upper));
  Ints("ids", ids, 3);
  Mark(ids, 8, init, 8);
  ROW(OPEN, MORV_Get_Input_All(&n, ids, init, lower, upper, types, obj));
  Ints("ids", ids, n);
  Reals("initial", init, n);
  Reals("lower", lower, n);
  Reals("upper", upper, n);
  Ints("types", types, n);
  Ints("objective", obj, n);
  Name(MORV_Get_Input_Name_Descript_Size, MORV_Get_Input_Name, 6);
  ROW(OPEN, MORV_Put_Input_Descript(&ids[2], "depth of the section"));
  Name(MORV_Get_Input_Name_Descript_Size, MORV_Get_Input_Name, 7);
  /* Objective settings: a worst value below 1e-12 in magnitude clears the
   * flag and keeps the stored value. */
  id = 5;
  ROW(OPEN, MORV_Put_Input_Obj(&id, 2, 3.5, 2, -1e-12));
  ROW(OPEN, MORV_Get_Input_Obj(5, &goal, &target, &weight, &worst));
  printf("    goal %d target %g weight %g worst %g\n", goal, target, weight, worst);
  ROW(OPEN, MORV_Put_Input_Obj(&id, 1, 0, 1, 5e-13));
  ROW(OPEN, MORV_Get_Input_Params(5, ip, dp));
  Ints("ip", ip, 11);
  Reals("dp", dp, 7);
  id = 99;
  ROW(OPEN, MORV_Put_Input_Obj(&id, 0, 0, 1, 1));
  ROW(OPEN, MORV_Put_Input_Obj_Goal(&ids[0], 0));
  /* The discrete kinds; the set is not looked up. */
  ROW(OPEN, MORV_Change_Input_Type(6, -3));
  ROW(OPEN, MORV_Get_Input_Params(6, ip, dp));
  Ints("ip", ip, 4);
  ROW(OPEN, MORV_Change_Input_Type(6, 7));
  ROW(OPEN, MORV_Get_Input_Params(6, ip, dp));
  Ints("ip", ip, 4);
  ROW(OPEN, MORV_Change_Input_Type(6, 0));
  ROW(OPEN, MORV_Get_Input_Params(6, ip, dp));
  Ints("ip", ip, 4);
  ROW(OPEN, MORV_Assoc_Input_Aux(6, 4));
  ROW(OPEN, MORV_Assoc_Input_Aux(99, 4));
  /* Arguments: none is no call to the database at all. */
  ROW(OPEN, MORV_Put_Input_Args(99, 0, NULL));
  ROW(OPEN, MORV_Put_Input_Args(99, 1, kArgs));
  /* The keyword setter. */
  ROW(OPEN, MORV_Put_Input_Scale(6, 2.5));
  ROW(OPEN, MORV_Put_Input_Param(6, "SCALE", 0));
  ROW(OPEN, MORV_Put_Input_Param(6, "WORST", 8));
  ROW(OPEN, MORV_Put_Input_Param(6, "UB", 9));
  ROW(OPEN, MORV_Put_Input_Param(6, "Scale", 1));
  ROW(OPEN, MORV_Put_Input_Param(6, NULL, 1));
  ROW(OPEN, MORV_Put_Input_Initial(6, 2.25));
  ROW(OPEN, MORV_Get_Input_Params(6, ip, dp));
  Ints("ip", ip, 11);
  Reals("dp", dp, 7);
  ROW(OPEN, MORV_Put_Input_Scale(6, 3));
  ROW(OPEN, MORV_Put_Input_Bounds(6, 1, 6));
  /* Transfer order. */
  ROW(OPEN, MORV_Get_Input_Order(ids));
  Ints("order", ids, 3);
  ids[0] = 7; ids[1] = 5; ids[2] = 6;
  ROW(OPEN, MORV_Put_Input_Order(ids));
  Mark(ids, 8, dp, 0);
  ROW(OPEN, MORV_Get_Input_Order(ids));
  Ints("order", ids, 3);
  ids[0] = 5; ids[1] = 6; ids[2] = 7;
  ROW(OPEN, MORV_Put_Input_Order(ids));

  /* ---- Responses. */
  ids[0] = ids[1] = 0;
  lower[0] = -1; lower[1] = 0;
  upper[0] = 10; upper[1] = 20;
  lsc[0] = 0.5; lsc[1] = 0.25;
  usc[0] = 2; usc[1] = 4;
  ROW(OPEN, MORV_Put_Resp_All(2, ids, lower, upper, lsc, usc));
  Ints("ids", ids, 2);
  ROW(OPEN, MORV_Get_Resp_Params(1, ip, dp));
  Ints("ip", ip, 15);
  Reals("dp", dp, 7);
  Name(MORV_Get_Resp_Name_Descript_Size, MORV_Get_Resp_Name, 2);
  /* Without scales an existing response keeps its own. */
  lower[0] = -3;
  upper[0] = 30;
  ROW(OPEN, MORV_Put_Resp_All_Bounds(2, ids, lower, upper));
  Mark(ids, 8, lower, 8);
  ROW(OPEN, MORV_Get_Resp_All(&n, ids, lower, upper, lsc, usc, types, obj, cons));
  Ints("ids", ids, n);
  Reals("lower", lower, n);
  Reals("upper", upper, n);
  Reals("lower scale", lsc, n);
  Reals("upper scale", usc, n);
  Ints("types", types, n);
  Ints("objective", obj, n);
  Ints("constraint", cons, n);
  ids[0] = 1;
  ids[1] = 42;
  ROW(OPEN, MORV_Put_Resp_All(2, ids, lower, upper, lsc, usc));
  ids[0] = 1;
  ids[1] = 2;
  ROW(OPEN, MORV_Put_Resp_Param(1, "LB", -2));
  ROW(OPEN, MORV_Put_Resp_Param(1, "SCALE", 2));
  ROW(OPEN, MORV_Put_Resp_Param(1, "UBSC", 3));
  ROW(OPEN, MORV_Put_Resp_Scale(2, 0, -1));
  ROW(OPEN, MORV_Set_Resp_Type(2, 3));
  ROW(OPEN, MORV_Change_Resp_Type(2, 0));
  ROW(OPEN, MORV_Get_Resp_Params(2, ip, dp));
  Ints("ip", ip, 15);
  Reals("dp", dp, 7);
  ROW(OPEN, MORV_Put_Resp_Bounds(2, -5, 15));
  ROW(OPEN, MORV_Put_Resp_Scale(2, 0.5, 1.5));
  id = 1;
  ROW(OPEN, MORV_Put_Resp_Obj(&id, 0, 0, 1, 0));
  ROW(OPEN, MORV_Put_Resp_Obj_Goal(&id, 1));
  ROW(OPEN, MORV_Get_Resp_Obj(1, &goal, &target, &weight, &worst));
  printf("    goal %d target %g weight %g worst %g\n", goal, target, weight, worst);
  ROW(OPEN, MORV_Put_Resp_Name(&id, "mass"));
  ROW(OPEN, MORV_Put_Resp_Descript(&id, "of the beam"));
  Name(MORV_Get_Resp_Name_Descript_Size, MORV_Get_Resp_Name, 1);
  ROW(OPEN, MORV_Get_Resp_Order(ids));
  Ints("order", ids, 2);
  ROW(OPEN, MORV_Put_Resp_Args(1, 0, NULL));
  ROW(OPEN, MORV_Get_Resp_Args(1, ids));

  /* ---- The next task and Make Task. */
  ROW(OPEN, MORV_Put_Task_Type(2));
  ROW(OPEN, MORV_Get_Task_Type(&n));
  Ints("type", &n, 1);
  ROW(OPEN, MORV_Put_Task_Title("beam experiment"));
  ROW(OPEN, MORV_Get_Task_Title_Size(&n));
  memset(title, '#', sizeof title);
  ROW(OPEN, MORV_Get_Task_Title(title));
  printf("    title = \"%s\" (size %d)\n", title, n);
  taskID = -7;
  ROW(OPEN, MORV_Make_Task(&taskID));
  Ints("task", &taskID, 1);
  ROW(OPEN, MORV_Get_N_Tasks(&n));
  Mark(ids, 8, dp, 0);
  ROW(OPEN, MORV_Get_All_Task_IDs(ids));
  Ints("ids", ids, n + 1);
  Mark(info, 17, dp, 0);
  ROW(OPEN, MORV_Get_Task_Info(taskID, info));
  Ints("info", info, 17);
  Mark(info, 17, dp, 0);
  ROW(OPEN, MORV_Get_DTask_Info(taskID, info));
  Ints("info", info, 17);
  ROW(OPEN, MORV_Get_DTask_Type(taskID, &n));
  Ints("type", &n, 1);
  ROW(OPEN, MORV_Get_DTask_Strings_Info(taskID, sizes));
  printf("    title size %d, creation time %s\n", sizes[0],
         sizes[1] > 20 ? "given" : "missing");
  memset(title, '#', sizeof title);
  ROW(OPEN, MORV_Get_DTask_Title(taskID, title));
  printf("    title = \"%s\"%s\n", title,
         title[sizes[0]] == '#' ? "" : " (written past its size)");
  ROW(OPEN, MORV_Get_DTask_Create_Time(taskID, title));
  ROW(OPEN, MORV_Get_DTask_Type(taskID + 1, &n));

  /* ---- A gradient task of the same study. */
  ROW(OPEN, MORV_Put_Task_Type(0));
  ROW(OPEN, MORV_Put_Task_Title("beam sizing"));
  ROW(OPEN, MORV_Make_Task(&taskID));
  Ints("task", &taskID, 1);
  ROW(OPEN, MORV_Get_N_Tasks(&n));
  Mark(ids, 8, dp, 0);
  ROW(OPEN, MORV_Get_All_Task_IDs(ids));
  Ints("ids", ids, n + 1);
  Mark(info, 17, dp, 0);
  ROW(OPEN, MORV_Get_Task_Info(taskID, info));
  Ints("info", info, 17);

  /* ---- The study changed, then loaded back from the gradient task. */
  ROW(OPEN, MORV_Put_Input_Bounds(5, -100, 100));
  ROW(OPEN, MORV_Put_Task_Title("something else"));
  id = 0;
  ROW(OPEN, MORV_Put_Resp_Name(&id, "only"));
  ROW(OPEN, MORV_Load_Task(taskID));
  Mark(ids, 8, lower, 8);
  ROW(OPEN, MORV_Get_Input_All(&n, ids, init, lower, upper, types, obj));
  Ints("ids", ids, n);
  Reals("initial", init, n);
  Reals("lower", lower, n);
  Reals("upper", upper, n);
  Reals("upper", upper, n);
  Ints("types", types, n);
  Ints("objective", obj, n);
  ROW(OPEN, MORV_Get_Resp_All(&n, ids, lower, upper, lsc, usc, types, obj, cons));
  Ints("ids", ids, n);
  Reals("lower", lower, n);
  Reals("upper", upper, n);
  Reals("lower scale", lsc, n);
  Reals("upper scale", usc, n);
  Ints("objective", obj, n);
  Ints("constraint", cons, n);
  ROW(OPEN, MORV_Get_Resp_Obj(1, &goal, &target, &weight, &worst));
  printf("    goal %d target %g weight %g worst %g\n", goal, target, weight, worst);
  Name(MORV_Get_Resp_Name_Descript_Size, MORV_Get_Resp_Name, 1);
  memset(title, '#', sizeof title);
  ROW(OPEN, MORV_Get_Task_Title(title));
  printf("    title = \"%s\"\n", title);
  ROW(OPEN, MORV_Load_Task(taskID + 1));

  if (open_now)
    MORV_Close_DB();
  return failures == 0 ? 0 : 1;
}
