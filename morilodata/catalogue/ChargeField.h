#pragma once
// The parse result of one price field: P, P(Q), P(name/Q), P("name"Q), P("name"/Q).

#include <cstdint>
#include <string>
#include <string_view>

namespace morilo {

class TChargeField {
public:
    // Raises EConvertError when an integer part does not convert.
    explicit TChargeField(std::string_view text);

    int32_t Price = 0;
    std::string ConditionPackName;
    int32_t ConditionalPrice = 0;
};

} // namespace morilo
