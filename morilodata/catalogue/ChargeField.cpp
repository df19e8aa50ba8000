/*
 * Splits a price text at its first parenthesis into a price, an optional condition pack name and a
 * conditional price, which equals the price unless a closed parenthesis supplies another.
 */
#include "catalogue/ChargeField.h"

#include "text/IntConv.h"

namespace morilo {

TChargeField::TChargeField(std::string_view text) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos) {
        Price = StrToInt(text);
        ConditionalPrice = Price;
        return;
    }
    Price = StrToInt(text.substr(0, open));
    ConditionalPrice = Price;
    std::string_view rest = text.substr(open + 1);
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        const size_t close = rest.find('"');
        // Without a closing quote the name stays empty and the text after the opening quote
        // is read on.
        if (close != std::string_view::npos) {
            ConditionPackName = std::string(rest.substr(0, close));
            rest.remove_prefix(close + 1);
        }
    }
    // After a quoted name, 5("A"/3) leaves /3) here, so the slash adds nothing to the name and 3
    // becomes the conditional price.
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        ConditionPackName += rest.substr(0, slash);
        rest.remove_prefix(slash + 1);
    }
    const size_t end = rest.find(')');
    if (end != std::string_view::npos)
        ConditionalPrice = StrToInt(rest.substr(0, end));
}

} // namespace morilo
