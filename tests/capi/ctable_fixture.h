/* What the C table programs share: the database brought to the state a row
 * asks for, and the last-error text shown when a call changed it. C99, the
 * public header only; each program includes it once. */
#ifndef CTABLE_FIXTURE_H
#define CTABLE_FIXTURE_H

#include <stdio.h>
#include <string.h>

#include "MORV_C_API.h"

#define DB_NAME "study"

enum { CLOSED = 0, OPEN = 1 };

/* Rows whose outcome the program itself found wrong; the exit status. */
static int failures = 0;

/* Opens or closes the database of the working directory as want says; the
 * session calls that do it are rows of their own where their outcome
 * matters. 0 when the database cannot be opened. */
static int BringDatabase(int want, int* open) {
  if (want && !*open) {
    if (MORV_Open_DB(DB_NAME, 0) != MORV_OK) {
      printf("!! could not open the database\n");
      return 0;
    }
    *open = 1;
  } else if (!want && *open) {
    MORV_Close_DB();
    *open = 0;
  }
  return 1;
}

/* Each line of the text after prefix, its line end shown as "$". */
static void PrintLines(const char* prefix, const char* text) {
  const char* line = text;
  while (*line) {
    const char* end = strchr(line, '\n');
    if (!end) {
      printf("%s%s\n", prefix, line);
      return;
    }
    printf("%s%.*s$\n", prefix, (int)(end - line), line);
    line = end + 1;
  }
}

/* The current last-error text, read as a user program reads it. */
static void ReadText(char* out, size_t capacity) {
  int size = 0;
  out[0] = '\0';
  if (MORV_Get_ErrMsg_Size(&size) != MORV_OK || size < 1 || (size_t)size > capacity) {
    printf("    !! MORV_Get_ErrMsg_Size failed or gave %d\n", size);
    ++failures;
    return;
  }
  if (MORV_Get_ErrMsg(out) != MORV_OK || strlen(out) + 1 != (size_t)size) {
    printf("    !! MORV_Get_ErrMsg did not give %d characters\n", size);
    ++failures;
  }
}

/* The last-error text after "    | " when it is not the one seen before
 * (which it then becomes), else "(text unchanged)". */
#define TEXT_CAPACITY 8192
static void ShowText(void) {
  static char last[TEXT_CAPACITY], text[TEXT_CAPACITY];
  ReadText(text, sizeof text);
  if (strcmp(text, last) == 0) {
    printf("    (text unchanged)\n");
  } else {
    printf("    text:\n");
    PrintLines("    | ", text);
    strcpy(last, text);
  }
}

#endif
