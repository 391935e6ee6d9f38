#include "SimEngine.h"
