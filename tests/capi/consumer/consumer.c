/* A user's program: opens a database, stores a discrete set, reads it back
 * in the buffers its queries size, and closes the database. Exit 0 when
 * everything came back as stored. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "MORV_C_API.h"

static int Check(int ok, const char* what) {
  if (!ok)
    printf("consumer: %s\n", what);
  return ok ? 0 : 1;
}

int main(void) {
  const double values[] = {2.5, 0.5, 1.5};
  double back[3] = {0, 0, 0};
  int id = 0, n = 0, size = 0, bad = 0;
  char* name;

  bad += Check(MORV_Open_DB("consumer_study", 0) == MORV_OK, "open");
  bad += Check(MORV_Put_Discr_Set(&id, 3, values) == MORV_OK && id == 1, "put the set");
  bad += Check(MORV_Get_Discr_Set_Info(id, &n) == MORV_OK && n == 3, "count the values");
  bad += Check(MORV_Get_Discr_Set(id, &n, back) == MORV_OK && back[0] == 0.5 && back[1] == 1.5 &&
                   back[2] == 2.5,
               "read the values in ascending order");
  bad += Check(MORV_Get_Discr_Set_Name_Info(id, &size) == MORV_OK && size == 6, "size the name");
  name = (char*)malloc((size_t)size);
  bad += Check(name && MORV_Get_Discr_Set_Name(id, name) == MORV_OK && strcmp(name, "Set_1") == 0,
               "read the name");
  free(name);
  bad += Check(MORV_Get_Discr_Set_Info(0, &n) == MORV_ERR_ARG, "refuse ID 0");
  bad += Check(MORV_Close_DB() == MORV_OK, "close");
  return bad == 0 ? 0 : 1;
}
