#pragma once

// Builds the map-analysis object and every manager and grid in one fixed order, so that they
// exist before the host calls anything and are destroyed in the reverse order at unload.
// Returns true so that it can initialise a variable.
bool createSingletons();

// Builds every manager and grid over anew, except the configuration (read again from its files)
// and the map analysis (analysed again): the library may stay loaded from one game to the next,
// and the last game's units are gone.
void renewSingletons();

// Every source file that binds singleton references at file scope includes this header first:
// this variable is initialised before those references in each such file.
inline const bool singletonsCreated = createSingletons();
