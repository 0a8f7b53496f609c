// The known folders' ids (FOLDERID_Downloads among them) defined here: the
// import library that also has them (libuuid) brings thousands of other ids
// along into the executable.
#include <windows.h>

#include <initguid.h>

#include <knownfolders.h>
