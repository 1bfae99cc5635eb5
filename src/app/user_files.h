// Where the program's files live on this system. The program folder holds the
// read-only defaults (beside the executable in a build tree, share/dov/starter in
// an installed tree); the user's folder holds the user's own copies of the settings
// files, and the profile points at those copies, so that saving a setting never
// needs write access to the program folder.
#pragma once

#include <string>

namespace dov {

// The program folder for an executable in exeFolder (CP932, with or without a
// trailing '/'): exeFolder/../share/dov/starter when that folder exists (an
// installed tree), else exeFolder (a build tree). The starter set never shares a
// folder with the user's files, whatever the prefix.
std::string ProgramFolderFor(const std::string& exeFolder);

// The user's folder from the environment: $XDG_DATA_HOME/dov, else
// $HOME/.local/share/dov (CP932, trailing '/'); empty when neither is set.
std::string UserFolderFromEnvironment();
// The user's home folder from the environment ($HOME, CP932, trailing '/'); empty
// when it is not set or not absolute.
std::string HomeFolderFromEnvironment();

// For every settings file, the master and the address-book files whose profile
// entry is not set or names a missing copy in UserFolder(): copies the program
// folder's default into UserFolder() and points the profile at the copy. The address
// book and the envelope layout, which the program creates, are pointed at
// UserFolder() all the same; a settings file found in neither folder is left
// to the profile's default. Does nothing without a user folder. False when a copy could not be made
// (the profile entry is then left unset, so the default is read as before).
bool PrepareUserFiles();

}  // namespace dov
