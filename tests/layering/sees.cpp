// Compiled with one library's include roots and nothing else, naming one header: whether that
// library may include it is whether this compiles.
#include ZEM_HEADER
