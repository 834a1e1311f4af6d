# Run by ctest (cmake -P): installs the build BUILD under DESTDIR as a package does, puts the suite
# SUITE beside the installed programs (BINDIR) and runs it there with the installed prefix.
file(REMOVE_RECURSE "${DESTDIR}")
set(ENV{DESTDIR} "${DESTDIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --strip
    RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
unset(ENV{DESTDIR})
get_filename_component(name "${SUITE}" NAME)
file(COPY "${SUITE}" DESTINATION "${DESTDIR}${BINDIR}")
set(ENV{KELVO_INSTALL_ROOT} "${DESTDIR}${PREFIX}")
execute_process(COMMAND "${DESTDIR}${BINDIR}/${name}" RESULT_VARIABLE passed)
if(NOT passed EQUAL 0)
    message(FATAL_ERROR "the suite ${name} failed from the installed folder: ${passed}")
endif()
