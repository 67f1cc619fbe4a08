#include "flow/seams/ScreenSeams.h"

ScreenSeams& ScreenSeams::Get() {
    return platform::Engine::Current().Service<ScreenSeams>();
}
