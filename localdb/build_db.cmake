# Builds the local Firebird database from the SQL scripts with isql-fb, embedded (no server).
# Called as: cmake -DISQL=... -DOUT=... -DSCRIPTS="a.sql;b.sql" -DWORK=... -P build_db.cmake
file(REMOVE "${OUT}" "${WORK}/create.sql")
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(WRITE "${WORK}/create.sql"
  "SET SQL DIALECT 3;\n"
  "CREATE DATABASE '${OUT}.tmp' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1250;\n")
foreach(script IN LISTS SCRIPTS)
  file(READ "${script}" body)
  file(APPEND "${WORK}/create.sql" "\n/* ${script} */\n${body}\n")
endforeach()
file(REMOVE "${OUT}.tmp")
execute_process(
  COMMAND "${ISQL}" -q -bail -ch UTF8 -i "${WORK}/create.sql"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "isql-fb failed (${rc}):\n${out}\n${err}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
