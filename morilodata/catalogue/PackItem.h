#pragma once
// Anything a pack can hold: a channel or a nested pack. Carries the prices.

#include <cstdint>
#include <string>

namespace morilo {

class TPack;
class TService;

class TPackItem {
public:
    TPackItem(int32_t price, int32_t conditionalPrice);
    virtual ~TPackItem() = default;
    TPackItem(const TPackItem&) = delete;
    TPackItem& operator=(const TPackItem&) = delete;

    virtual const std::string& GetName() const = 0;
    virtual bool UsesService(const TService* service) const = 0;
    // Distinguishes the two kinds without a dynamic cast in hot loops.
    virtual bool IsPack() const = 0;

    int32_t Price;
    int32_t ConditionalPrice;
    // The pack that the conditional price needs; null when the price has none. The loader
    // resolves the pack's name after the whole file was read.
    TPack* ConditionPack = nullptr;
};

} // namespace morilo
