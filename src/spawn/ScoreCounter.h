#pragma once
// ScoreCounter: the goal's counting line. An object tagged "Item" that carries an Item component
// and enters its trigger volume is counted (Item::AddScore); anything else passes uncounted.
#include "platform/engine/Component.h"

class ScoreCounter : public platform::ComponentT<ScoreCounter> {
public:
    void OnTriggerEnter(platform::Collider* other) override;
};
