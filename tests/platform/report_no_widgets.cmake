# Fails when the report engine's library calls into Qt Widgets or Qt Print
# Support: the engine writes PDF files with no window and must not need them.
#   cmake -DNM=<nm> -DLIB=<liblvq_report.a> -P report_no_widgets.cmake
execute_process(COMMAND ${NM} -C --undefined-only ${LIB} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]*(QWidget|QApplication|QAbstractScrollArea|QDialog|QPrinter|QPrintDialog)[^\n]*"
       found "${symbols}")
if(found)
  list(REMOVE_DUPLICATES found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "${LIB} uses Qt Widgets or Print Support:\n${found}")
endif()
