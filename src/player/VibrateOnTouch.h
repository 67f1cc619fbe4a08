#pragma once
// VibrateOnTouch: what the board looks for on a body it touches. An object carrying a component of
// this kind makes the phone vibrate on its first contact with the board (while vibration is
// switched on), and the flag records that it has. Items are such components.
class VibrateOnTouch {
public:
    virtual ~VibrateOnTouch() = default;
    bool hasVibrate = false;
};
