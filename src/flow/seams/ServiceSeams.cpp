#include "flow/seams/ServiceSeams.h"

ServiceSeams& ServiceSeams::Get() {
    return platform::Engine::Current().Service<ServiceSeams>();
}
