#pragma once
// Moved: the JSON-lines record file lives with storage now.
#include "platform/storage/JsonLines.h"
