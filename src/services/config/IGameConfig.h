#pragma once
// What every remote configuration type offers to the loader and to the ad manager.
#include <string>

namespace VantoGames::Config {

class IGameConfig {
public:
    virtual ~IGameConfig() = default;

    virtual std::string getUserLabel() const = 0;
    // Weight of this variant in the label draw, in percent points.
    virtual int getLabelRatio() const = 0;
    // Seconds between periodic ad preloads; 0 or less for none.
    virtual int getAdLoadInterval() const = 0;
    virtual bool shouldPreloadAdBeforeShow() const = 0;
    virtual bool shouldPreloadAdAfterClose() const = 0;
    virtual bool shouldPreLoadBeforeCheck() const = 0;

protected:
    IGameConfig() = default;
    IGameConfig(const IGameConfig&) = default;
    IGameConfig& operator=(const IGameConfig&) = default;
};

}  // namespace VantoGames::Config
