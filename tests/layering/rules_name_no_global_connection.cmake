# Fails naming every line of a rule (a */rules/ folder or platform/) that reaches the program's data
# module or its connection by name instead of the one passed in. The data module itself defines them.
# Run with -DSOURCE_DIR=<the source tree>.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*/rules/*.h" "${SOURCE_DIR}/*/rules/*.cpp" "${SOURCE_DIR}/*/rules/*.inc"
     "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp")
list(FILTER sources EXCLUDE REGEX "^build")
list(REMOVE_ITEM sources app/rules/DataMod.h app/rules/DataMod.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "(^|[^A-Za-z0-9_])DemoDM([^A-Za-z0-9_]|$)|democnn")
  foreach(line IN LISTS lines)
    string(APPEND found "${source}: ${line}\n")
  endforeach()
endforeach()
list(LENGTH sources count)
if(count LESS 50)
  message(FATAL_ERROR "only ${count} files found under ${SOURCE_DIR}")
endif()
if(found)
  message(FATAL_ERROR "rules naming the global data module or its connection:\n${found}")
endif()
message(STATUS "${count} files checked")
