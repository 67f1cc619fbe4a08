#include "ScreenFixture.h"
