# Installs the desktop entry with the full path of the installed program in its
# Exec line, so that a file manager starts it under any prefix, on the PATH or not.
# Run at install time (the prefix is known then) with DOV_ENTRY (the entry),
# DOV_BINDIR, DOV_DATADIR and DOV_WORK (a folder for the written entry) set.
set(program "${CMAKE_INSTALL_PREFIX}/${DOV_BINDIR}/dov")
# The quoted argument of an Exec line cannot hold these as they are.
string(REGEX MATCH "[\"`$\\\\%]" reserved "${program}")
if(reserved)
  message(FATAL_ERROR "The desktop entry cannot start ${program}: choose a prefix without ${reserved}")
endif()
file(READ "${DOV_ENTRY}" entry)
string(REPLACE "\nExec=dov " "\nExec=\"${program}\" " entry "${entry}")
file(WRITE "${DOV_WORK}/dov.desktop" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${DOV_DATADIR}/applications" TYPE FILE
     FILES "${DOV_WORK}/dov.desktop")
