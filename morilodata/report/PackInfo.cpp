/*
 * Builds the text on a channel by going through all packs in catalogue order and adding a line for
 * each priced one that holds the channel. The result stays in Shift-JIS; nothing here converts it.
 */
#include "report/PackInfo.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "text/IntConv.h"

namespace morilo {

namespace {
const char* const LineBreak = "\r\n";
// The escapes are Shift-JIS bytes, and characters such as ^, p and b after them are second bytes
// of the same Japanese characters.
const char* const PackListHeading =
    "\201E\216\373\230^\203p\203b\203N\201E\203Z\203b\203g"; // ・収録パック・セット
const char* const NoPackLine =
    "\201E\216\373\230^\203p\203b\203N\202\310\202\265"; // ・収録パックなし
// Two blanks and the byte 0x5C, which Japanese fonts draw as the yen sign.
const char* const PriceMark = "  \\";
} // namespace

std::string PackInfoText(const TMoriloCalc& calc, const TChannel* channel) {
    if (channel == nullptr) {
        return {};
    }
    std::string packList = PackListHeading;
    bool anyPack = false;
    for (int32_t i = 0; i < calc.PackCount(); ++i) {
        const TPack* pack = calc.GetPack(i);
        if (pack->HasChannel(channel->Number) && pack->Price > 0) {
            packList += LineBreak;
            packList += pack->GetName();
            packList += PriceMark;
            packList += IntToStr(pack->Price);
            anyPack = true;
        }
    }
    if (!anyPack) {
        // Replaces the heading, which was set before it was known whether a pack would follow.
        packList = NoPackLine;
    }
    return channel->GetName() + " [" + channel->Service->Name + "]" + LineBreak + packList;
}

} // namespace morilo
