// Entry routine of qm16_css.dll. The constant tables are built by the C++
// runtime's static initialisation before this runs; there is nothing else to
// do on load or unload.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
