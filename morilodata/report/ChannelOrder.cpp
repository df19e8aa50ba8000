#include "report/ChannelOrder.h"

#include "catalogue/Channel.h"
#include "catalogue/Service.h"

#include <algorithm>

namespace morilo {
namespace {

// The sign of a - b. Catalogue numbers and prices may be any 32-bit values, where a 32-bit
// difference would overflow and make the order inconsistent.
int Difference(int64_t a, int64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareByNumber(const TChannel& a, const TChannel& b) {
    const int byDisplay = Difference(a.DisplayNumber(), b.DisplayNumber());
    return byDisplay != 0 ? byDisplay : Difference(a.Number, b.Number);
}

// The "サービス" cell of a row is its service's short name.
int CompareByServiceText(const TChannel& a, const TChannel& b) {
    return CompareBytes(a.Service->ShortName, b.Service->ShortName);
}

} // namespace

int CompareBytes(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto byteA = static_cast<unsigned char>(a[i]);
        const auto byteB = static_cast<unsigned char>(b[i]);
        if (byteA != byteB) {
            return byteA - byteB;
        }
    }
    return Difference(static_cast<int64_t>(a.size()), static_cast<int64_t>(b.size()));
}

int CompareChannels(const TChannel& a, const TChannel& b, int32_t sortColumn) {
    int result = 0;
    switch (sortColumn) {
    case ColumnNumber:
        result = CompareByNumber(a, b);
        break;
    case ColumnService:
        result = CompareByServiceText(a, b);
        if (result == 0) {
            result = Difference(a.Number, b.Number);
        }
        break;
    case ColumnGenre:
        result = CompareBytes(a.Genre(), b.Genre());
        if (result == 0) {
            result = CompareBytes(a.GetName(), b.GetName());
        }
        break;
    case ColumnName:
        result = CompareBytes(a.GetName(), b.GetName());
        if (result == 0) {
            result = CompareByServiceText(a, b);
        }
        break;
    case ColumnPrice:
        result = Difference(a.Price, b.Price);
        break;
    default:
        break;
    }
    return result != 0 ? result : CompareByNumber(a, b);
}

} // namespace morilo
