#pragma once
// Every host interface a module uses.
#include "host/broker.h"
#include "host/frame.h"
#include "host/ids.h"
#include "host/processview.h"
#include "host/protocol.h"
#include "host/view3d.h"
#include "host/viewsinks.h"
