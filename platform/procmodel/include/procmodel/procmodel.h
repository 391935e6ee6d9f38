#pragma once
// All interfaces of the process-model component.
#include "procmodel/ids.h"
#include "procmodel/types.h"
#include "procmodel/document.h"
#include "procmodel/element.h"
#include "procmodel/features.h"
#include "procmodel/tolerances.h"
#include "procmodel/nodes.h"
#include "procmodel/utilities.h"
