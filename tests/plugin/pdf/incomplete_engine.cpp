// A stand-in engine library that offers only the first of the entry points: binding it must fail
// as if the library were missing.
extern "C" __attribute__((visibility("default"))) void FPDF_InitLibrary(void) {}
