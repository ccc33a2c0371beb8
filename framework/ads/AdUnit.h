#pragma once
// One configured ad unit: the id the network knows it by and whether it is a high-CPM
// unit (loaded less often, allowed past the interstitial rules a few times).

#include "engine/codec/JsonFields.h"

#include <string>

namespace vistrel {

struct AdUnit {
    bool is_high_cpm = false;
    std::string id;
    VISTREL_JSON_FIELDS(is_high_cpm, id)
};

} // namespace vistrel
