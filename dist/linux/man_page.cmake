# Writes the manual page from the program's own --help text, so that the two
# list the same options with the same words.
#   cmake -DEXE=path/to/kelvara -DOUT=kelvara.6 -DVERSION=x.y.z -P man_page.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EXE} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --help failed (${rc})")
endif()

# roff takes a leading dot or quote as a request, a backslash as an escape and
# "-" as a hyphen.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(summary "")
set(options "")
set(environment "")
set(section "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Usage: ")
    continue()
  elseif(line STREQUAL "Options:")
    set(section options)
  elseif(line MATCHES "^Environment: (.*)$")
    roff_escape("${CMAKE_MATCH_1}" env)
    string(APPEND environment "${env}\n")
  elseif(section STREQUAL "options" AND line MATCHES "^  (-[^ ]+( [^ ]+)?)  +(.*)$")
    # "  --screenshot FILE    text": the option, its argument, its text.
    set(synopsis "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "^(-[^ ]+)" "\\\\fB\\1\\\\fR" synopsis "${synopsis}")
    string(REGEX REPLACE " ([A-Z][^ ]*)$" " \\\\fI\\1\\\\fR" synopsis "${synopsis}")
    string(REGEX REPLACE " ([a-z][^ ]*)$" " \\\\fB\\1\\\\fR" synopsis "${synopsis}")
    string(REPLACE "-" "\\-" synopsis "${synopsis}")
    roff_escape("${text}" text)
    string(APPEND options ".TP\n${synopsis}\n${text}\n")
  elseif(section STREQUAL "options" AND line MATCHES "^   +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" more)
    string(APPEND options "${more}\n")
  elseif(section STREQUAL "" AND NOT line STREQUAL "")
    roff_escape("${line}" text)
    string(APPEND summary "${text}\n")
  endif()
endforeach()
if(options STREQUAL "")
  message(FATAL_ERROR "no options found in the output of ${EXE} --help")
endif()

file(WRITE ${OUT} ".TH KELVARA 6 \"\" \"kelvara ${VERSION}\" \"Games\"
.SH NAME
kelvara \\- a mine\\-clearing puzzle game
.SH SYNOPSIS
.B kelvara
[\\fIoptions\\fR]
.SH DESCRIPTION
${summary}Records are kept in the data folder and survive restarts.
.SH CONTROLS
A tap or a left click on a closed cell does what the mode button in the head
bar says: open the cell, flag it, or mark it with a question
mark. On an opened number whose flags are all placed it opens the rest of
the cell's neighbours.
.TP
.B Touch
Tap a cell to play it; hold a finger on a closed cell for 0.4 seconds to cycle
it through flag, question mark and closed. Drag with one finger to scroll a
board larger than the window; pinch with two fingers to zoom.
.TP
.B Mouse
The left button plays like a tap, and pressing it on a cell for 0.4 seconds
like a held finger; the right button flags a closed cell at once (again: a
question mark, then closed). Drag with the left button to scroll; turn the
wheel to zoom the board, or to scroll the challenge map.
.TP
.B Keys
\\fBEscape\\fR or \\fBEnter\\fR goes back: it closes the open dialog,
or asks before leaving a game. \\fBF11\\fR or \\fBAlt+Enter\\fR switches full screen
on and off.
.SH OPTIONS
${options}.SH ENVIRONMENT
${environment}.SH FILES
.TP
.I ~/.local/share/kelvara/settings.db
settings and records (see \\fB\\-\\-data\\-dir\\fR)
")
