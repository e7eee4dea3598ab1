# SPDX-License-Identifier: MIT

# cmake -DSOURCE=file -DOUTPUT=file.gz -P compress.cmake: gzip -9n, as Debian wants compressed
# documents.
execute_process(COMMAND gzip -9n -c ${SOURCE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip -9n ${SOURCE} failed")
endif()
