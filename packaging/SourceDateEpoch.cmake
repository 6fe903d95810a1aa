# Read by cpack before it packs (binary and source packages): the time stamp of every packaged
# file and archive member is SOURCE_DATE_EPOCH, so that one commit always gives the same
# packages. A packager's own value wins; else it is the time of the last commit, when the source
# is a git checkout.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(idquery_git git)
  if(idquery_git)
    execute_process(COMMAND ${idquery_git} log -1 --format=%ct
                    WORKING_DIRECTORY ${CPACK_IDQUERY_SOURCE_DIR}
                    OUTPUT_VARIABLE idquery_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE idquery_git_status ERROR_QUIET)
    if(idquery_git_status EQUAL 0 AND idquery_commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${idquery_commit_time})
    endif()
  endif()
endif()

# The source archive holds the tree as it is, not under the binary packages' /usr.
if(CPACK_INSTALLED_DIRECTORIES)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()

# A zip stores its files' times as local times: in UTC, so that the time zone of whoever packs
# does not change the archive.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(ENV{TZ} UTC0)
endif()
