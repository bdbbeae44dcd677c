# Compresses one file the way Debian ships documentation: best compression, and
# no name or time stamp in the header, so that the same input gives the same
# bytes.
#   cmake -DIN=file -DOUT=file.gz -P gzip_file.cmake
cmake_minimum_required(VERSION 3.25)
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9 -n -c ${IN} OUTPUT_FILE ${OUT} COMMAND_ERROR_IS_FATAL ANY)
