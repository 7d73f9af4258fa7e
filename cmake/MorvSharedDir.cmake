# MORV_SHARED_DIR: the shared folder beside the repository (../shared from
# its root), where reference data such as the NIST StRD sets lives and is
# read in place. A linked worktree sits elsewhere: then the folder beside the
# main checkout (the one that holds the common git directory).
if(NOT DEFINED MORV_SHARED_DIR)
  set(morv_shared ${PROJECT_SOURCE_DIR}/../shared)
  if(NOT EXISTS ${morv_shared})
    execute_process(COMMAND git rev-parse --path-format=absolute --git-common-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE morv_common
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(morv_common)
      get_filename_component(morv_main ${morv_common} DIRECTORY)
      set(morv_shared ${morv_main}/../shared)
    endif()
  endif()
  set(MORV_SHARED_DIR ${morv_shared} CACHE PATH "The shared folder beside the repository (reference data)")
endif()
