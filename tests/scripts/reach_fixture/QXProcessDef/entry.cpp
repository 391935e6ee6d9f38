// The entry points reach Reached() and Shape::Area() only.
#include "fixture/shape.h"

int Reached();

extern "C" {
int DllGetClassObject() { return Reached() + fixture::Shape{}.Area(); }
int DllCanUnloadNow() { return 0; }
int DllRegisterServer() { return 0; }
int DllUnregisterServer() { return 0; }
int QXReadToleranceLibrary() { return 0; }
int QXUnsavedChanges() { return 0; }
}

int OrphanOfTheModule(int n) { return n * 7; }
