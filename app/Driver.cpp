// Placeholder driver until the headless and windowed drivers land.
#include "runtime/core/Engine.h"
int BuswayMain(int, char**) { return 0; }
