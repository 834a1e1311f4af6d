# Run by the build after the modules are linked (cmake -P): writes OUT, a C++ source recording
# each module's file name, size and SHA-256, so that the planner can tell a damaged module from
# the one it was built with before it loads it. MODULES lists the module files, separated by "|".
# The source is rewritten only when a record changes, so a build that relinks no module compiles
# and links nothing again.
string(REPLACE "|" ";" modules "${MODULES}")
set(records "")
foreach(module IN LISTS modules)
    file(SIZE "${module}" size)
    file(SHA256 "${module}" sum)
    get_filename_component(name "${module}" NAME)
    string(APPEND records "    {\"${name}\", ${size}, \"${sum}\"},\n")
endforeach()
list(LENGTH modules count)
file(CONFIGURE OUTPUT "${OUT}" @ONLY CONTENT
"// Written by the build (results/ModuleSums.cmake) from the modules as they were linked.
#include \"u.ModuleSums.h\"

const TModuleSum kModuleSums[] = {
${records}};
const int kModuleSumCount = ${count};
")
