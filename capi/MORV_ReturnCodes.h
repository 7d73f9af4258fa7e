/* Return codes of every MORV_ entry point. A call returns MORV_OK or one of
 * the negative codes below; after a negative code the caller may read the
 * last-error text (MORV_Get_ErrMsg_Size, MORV_Get_ErrMsg), which only
 * failures that carry a text replace.
 *
 * The numbers are part of the interface: user programs compare against them,
 * so a code is never renumbered or reused for another meaning. */
#ifndef MORV_RETURNCODES_H
#define MORV_RETURNCODES_H

/* Success. */
#define MORV_OK 1
/* No database is open; also any exception caught inside an entry point,
 * and the failures that the run and conversion entry points report. */
#define MORV_ERR_NO_DB (-2)
/* MORV_Open_DB only: the lock directory of the database exists. */
#define MORV_ERR_LOCKED (-3)
/* An argument was refused (the text names it and the rule). */
#define MORV_ERR_ARG (-10)
/* The record with the given ID, or the one-per-database record, is not
 * stored. */
#define MORV_ERR_NOT_FOUND (-11)
/* A run entry point was called for a task of another type. */
#define MORV_ERR_TASK_TYPE (-21)
/* MORV_Open_DB and MORV_Recover_DB only: the log file cannot be named. */
#define MORV_ERR_LOG (-38)
/* MORV_Recover_DB only: the database was rebuilt and opens, but damaged
 * objects or stretches of the data file were set aside (in the salvage file
 * <base>.salvage) instead of being carried over; the text gives the counts
 * and names each one. */
#define MORV_ERR_SET_ASIDE (-41)
/* MORV_Set_Resp_Deterministic only: an entry of a random response group
 * does not carry the expected parameter code. */
#define MORV_ERR_RANDOM_ENTRY (-40)

#endif
