#pragma once
// Process-model types that host interfaces pass through; the host only hands
// them on.
#include "procmodel/ids.h"
