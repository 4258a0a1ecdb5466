# Writes a manual page from a program's own help, so the page never says other than the program:
#   cmake -DPROGRAM=path/kelvra-cli -DNAME=kelvra-cli -DOUT=kelvra-cli.1 -DVERSION=2.1.0
#         [-DCOMMANDS=ON] -P man_page.cmake
# The description is the program's --help; with COMMANDS, a section per command of the overview
# holds that command's "help COMMAND".
foreach(var PROGRAM NAME OUT VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man_page.cmake: ${var} missing")
  endif()
endforeach()

# Text as roff: backslashes and minus signs escaped, a line starting with a control character
# protected, kept as it is laid out (the help is aligned in columns).
function(roff_block text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

function(run_help out)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN}: exit ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_help(overview --help)
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" roffName "${NAME}")
if(COMMANDS)
  set(summary "banc de puissance OBD\\-II en ligne de commande")
  set(synopsis ".B ${roffName}\n[\\fB\\-\\-data\\-dir\\fR \\fIDOSSIER\\fR] \\fICOMMANDE\\fR [\\fIARGUMENTS\\fR]\n")
else()
  set(summary "banc de puissance et tableau de bord sur prise OBD\\-II")
  set(synopsis ".B ${roffName}\n[\\fB\\-\\-data\\-dir\\fR \\fIDOSSIER\\fR] [\\fB\\-\\-debug\\fR] [\\fB\\-\\-help\\fR] [\\fB\\-\\-version\\fR]\n")
endif()
roff_block("${overview}" description)
set(page ".TH ${title} 1 \"\" \"Kelvra ${VERSION}\" \"Commandes utilisateur\"\n")
string(APPEND page ".SH NOM\n${roffName} \\- ${summary}\n.SH SYNOPSIS\n${synopsis}")
string(APPEND page ".SH DESCRIPTION\n${description}")

if(COMMANDS)
  string(APPEND page ".SH COMMANDES\n")
  # The commands' section of the overview; there a command's line starts with two blanks and
  # its name, while continuations and summaries are indented further.
  string(FIND "${overview}" "\nCommandes" start)
  string(SUBSTRING "${overview}" ${start} -1 section)
  string(FIND "${section}" "\n\nOption" end)
  string(SUBSTRING "${section}" 0 ${end} section)
  string(REGEX MATCHALL "\n  [a-z]+" names "${section}")
  if(NOT names)
    message(FATAL_ERROR "${PROGRAM} --help lists no command")
  endif()
  foreach(name IN LISTS names)
    string(STRIP "${name}" command)
    run_help(usage help "${command}")
    roff_block("${usage}" block)
    string(APPEND page ".SS ${command}\n${block}")
  endforeach()
  string(APPEND page ".SH \"CODE DE RETOUR\"\n0 quand la commande a abouti, 1 quand l'opération a échoué, "
                     "2 pour une ligne de commande erronée.\n")
endif()

string(APPEND page ".SH ENVIRONNEMENT\n.TP\n.B KELVRA_DATA_DIR\n"
                   "Dossier des données quand \\fB\\-\\-data\\-dir\\fR n'est pas donné.\n"
                   ".TP\n.B KELVRA_DECIMAL_SEPARATOR\n"
                   "Séparateur décimal des nombres affichés (sinon celui de la langue).\n")
string(APPEND page ".SH FICHIERS\n.TP\n.I ~/.local/share/Kelvra/vehicules.ini\n"
                   "Les véhicules du programme installé ; les mesures, exports et journaux sont "
                   "dans le même dossier.\n")
if(COMMANDS)
  string(APPEND page ".SH \"VOIR AUSSI\"\n.BR kelvra (1)\n")
else()
  string(APPEND page ".SH \"VOIR AUSSI\"\n.BR kelvra\\-cli (1)\n")
endif()
file(WRITE "${OUT}" "${page}")
