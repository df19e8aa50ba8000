/*
 * Keeps both prices; ConditionPack stays null until it is resolved later.
 */
#include "catalogue/PackItem.h"

namespace morilo {

TPackItem::TPackItem(int32_t price, int32_t conditionalPrice)
    : Price(price), ConditionalPrice(conditionalPrice) {}

} // namespace morilo
