#pragma once

// Builds the map-analysis object and every manager and grid in one fixed order, so that they
// exist before the host calls anything and are destroyed in the reverse order at unload.
// Returns true so that it can initialise a variable.
bool createSingletons();

// The library may stay loaded from one game to the next, and the last game's units are gone:
// builds every manager over anew and empties the unit grid's lists. The configuration is read
// again from its files, the map analysed again and the other grids set up again at the start;
// their full-map buffers are kept, as building them again would fault in megabytes.
void renewSingletons();

// Every source file that binds singleton references at file scope includes this header first:
// this variable is initialised before those references in each such file.
inline const bool singletonsCreated = createSingletons();
