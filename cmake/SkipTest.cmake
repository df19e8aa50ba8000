# A test whose tool is missing: says so and ends with the status that marks it skipped.
#   cmake -DREASON=<text> -P SkipTest.cmake
message(STATUS "skipped: ${REASON}")
message(FATAL_ERROR "skipped")
