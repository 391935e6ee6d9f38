// A loadable library without DllGetClassObject.
extern "C" int QxTestNothingHere() { return 0; }
