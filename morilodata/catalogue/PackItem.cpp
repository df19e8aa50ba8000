#include "catalogue/PackItem.h"

namespace morilo {

TPackItem::TPackItem(int32_t price, std::string conditionPackName, int32_t conditionalPrice)
    : Price(price), ConditionalPrice(conditionalPrice),
      ConditionPackName(std::move(conditionPackName)) {}

} // namespace morilo
