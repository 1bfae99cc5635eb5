# Installs the desktop entry with the full path of the installed program in its
# Exec line, so that a file manager starts it under any prefix, on the PATH or not.
# Run at install time (the prefix is known then) with DOV_ENTRY (the entry),
# DOV_BINDIR and DOV_DATADIR set.
# (GNUInstallDirs' folders are relative to the prefix unless given whole.)
set(bindir "${DOV_BINDIR}")
set(datadir "${DOV_DATADIR}")
foreach(dir bindir datadir)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(program "${bindir}/dov")
# The quoted argument of an Exec line cannot hold these as they are.
string(REGEX MATCH "[\"`$\\\\%]" reserved "${program}")
if(reserved)
  message(FATAL_ERROR "The desktop entry cannot start ${program}: choose a prefix without ${reserved}")
endif()
file(READ "${DOV_ENTRY}" entry)
string(REPLACE "\nExec=dov " "\nExec=\"${program}\" " entry "${entry}")
# The entry is written beside where it goes, under a name of this install's own, so
# installs of one build at once (to other prefixes, or DESTDIR roots) never take
# each other's entry.
set(folder "${datadir}/applications")
string(RANDOM LENGTH 16 tag)
set(written "$ENV{DESTDIR}${folder}/.dov.desktop.${tag}")
file(WRITE "${written}" "${entry}")
file(INSTALL DESTINATION "${folder}" TYPE FILE FILES "${written}" RENAME dov.desktop)
file(REMOVE "${written}")
