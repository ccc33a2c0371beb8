#pragma once
// Holds on the very first run of the game: the storage system found no stored data
// at start-up. With _isNot set it asks the opposite. Meaningful once the storage
// system is initialized; without one it answers false (true with _isNot).

#include "framework/events/Condition.h"
#include "framework/variables/StorageSystem.h"

namespace vistrel {

class Condition_IsFirstGame : public Condition {
public:
    bool IsValid() override
    {
        bool firstGame = _storageSystem && !_storageSystem->loaded();
        return firstGame != _isNot;
    }

    // Set in the project configuration.
    StorageSystem* _storageSystem = nullptr;
    bool _isNot = false;
};

} // namespace vistrel
