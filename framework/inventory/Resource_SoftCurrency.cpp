/*
 * Buys units of this balance with another resource: the price is spent first, and the units are
 * awarded only when that TrySpend succeeds.
 */
#include "framework/inventory/Resource_SoftCurrency.h"

#include "framework/variables/IntVariable.h"

namespace vistrel {

bool Resource_SoftCurrency::CanConvertFromHardCurrency() const
{
    return _hardCurrency && _cost && _hardCurrency->Value() >= _cost->Value();
}

bool Resource_SoftCurrency::TryConvertFromHardCurrency(int32_t amount, const std::string& source)
{
    if (!_hardCurrency || !_cost || !_hardCurrency->TrySpend(_cost->Value() * amount, source))
        return false;
    Award(amount, source);
    return true;
}

} // namespace vistrel
