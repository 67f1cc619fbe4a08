#pragma once
// Frame timing, read like the engine clock it replaces. The engine loop writes these values.
namespace platform {

class Time {
public:
    // Scaled time of this frame; inside fixed updates it is the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float seconds) {
        fixedDeltaTime_ = seconds > 0 ? seconds : fixedDeltaTime_;
    }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Scaled time since start-up (the fixed-step clock inside fixed updates).
    static double time() { return inFixedStep_ ? fixedTime_ : time_; }
    static double fixedTime() { return fixedTime_; }
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return unscaledTime_; }
    static long long frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    // Frame times longer than this are cut to it, so a stall does not run hundreds of fixed steps.
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }

    static void Reset();

private:
    friend class Engine;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1;
    static inline double time_ = 0;
    static inline double fixedTime_ = 0;
    static inline double unscaledTime_ = 0;
    static inline long long frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool inFixedStep_ = false;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
};

inline void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    time_ = fixedTime_ = unscaledTime_ = 0;
    frameCount_ = 0;
    targetFrameRate_ = -1;
    inFixedStep_ = false;
    maximumDeltaTime_ = 1.0f / 3.0f;
}

}  // namespace platform
