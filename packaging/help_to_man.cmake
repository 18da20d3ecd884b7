# Writes a program's man page from its own --help text, so the two never differ:
#   cmake -DPROGRAM=path -DNAME=brenvik-unitsim -DSUMMARY="..." -DOUTPUT=file.1 -P help_to_man.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()
# roff reads a backslash as an escape, a hyphen as a hyphen (not a minus) and a line that begins
# with a dot or a quote as a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REPLACE "-" "\\-" title "${NAME}")
string(TOUPPER "${title}" title)
string(REPLACE "-" "\\-" name "${NAME}")
file(WRITE ${OUTPUT}
  ".TH ${title} 1 \"\" \"Brenvik Rackmount Control\" \"User Commands\"\n"
  ".SH NAME\n${name} \\- ${SUMMARY}\n"
  ".SH SYNOPSIS AND OPTIONS\n.nf\n${help}.fi\n")
