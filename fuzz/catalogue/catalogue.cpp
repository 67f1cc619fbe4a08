// The catalogue file: a file that is refused names itself in an error line and leaves the
// catalogue as it was; an applied one keeps a usable reward period and every lookup is safe.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "FuzzSupport.h"
#include "catalogue/CatalogueData.h"
#include "catalogue/GlobalParams.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiSprite.h"

namespace {
// Templates and pictures named "ok" exist; every other name resolves to nothing. Three power-up
// kinds are known.
CatalogueAssets& Assets() {
    static CatalogueAssets assets = [] {
        CatalogueAssets a;
        platform::GameObject* tmpl = fuzz::TheEngine().CreateTemplateRoot("Seg");
        a.findTemplate = [tmpl](const std::string& path) { return path == "ok" ? tmpl : nullptr; };
        auto picture = platform::UiSprite::Create(platform::UiTexture::Solid(2, 2, {1, 1, 1, 1}));
        a.uiSprite = [picture](const std::string& name) { return name == "ok" ? picture : nullptr; };
        a.kinds = {{"DoubleBoard", "", "ok", "ok"}, {"SizeUp", "", "", ""}, {"Magnetism", "", "ok", "none"}};
        return a;
    }();
    return assets;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::TheEngine();
    Assets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::GameObject* holder = platform::GameObject::Create("GlobalParams");
    GlobalParams* params = holder->AddComponent<GlobalParams>();
    const float speed = params->advanceSpeed;
    platform::LogCapture log;
    if (!CatalogueData::Apply(fuzz::Text(data, size), *params, Assets(), "fuzz catalogue")) {
        fuzz::Check(log.Count(platform::LogLevel::Error, "fuzz catalogue") > 0,
                    "catalogue refused without a line");
        fuzz::Check(params->advanceSpeed == speed, "a refused catalogue changed the catalogue");
    } else {
        fuzz::Check(params->preRewardLevel >= 1, "reward period below 1");
        fuzz::Check(params->properties.size() == Assets().kinds.size(), "a power-up record per kind");
        for (int i = -1; i < 6; ++i) {
            (void)params->AdditionPropertyChoice(static_cast<AdditionType>(i < 0 ? 0 : i % 5));
            (void)params->GetSkinParamsAtId(i);
        }
    }
    platform::DestroyImmediate(holder);
    fuzz::TheEngine().Step();  // the frame end frees what was destroyed
    return 0;
}
