#include "pick_fixture.h"
