/*
 * Builds the catalogue in one pass over the lines, dispatching each on its first field, and
 * settles afterwards what needs the whole file. Lookups during the pass see only what earlier
 * lines added, so the order of lines matters: a service must precede its channels, and a pack must
 * follow the channels and packs it lists. The current fields, line index and genre are shared
 * state that the Read methods rely on. Condition packs are the exception to the order: their names
 * wait in PendingItems until the last line has been read.
 */
#include "catalogue/CatalogueLoader.h"

#include "catalogue/ChargeField.h"
#include "catalogue/MoriloCalc.h"
#include "text/CommaText.h"
#include "text/Errors.h"
#include "text/IntConv.h"
#include "text/TextLines.h"

namespace morilo {

TCatalogueLoader::TCatalogueLoader(TMoriloCalc& calc, ILogger& logger, const std::string& fileName)
    : Calc(calc), Logger(logger), FileName(fileName) {}

void TCatalogueLoader::Load(ILineSource& lines) {
    Calc.Header.clear();
    CurrentGenre = &TChannelName::NoGenre;
    PendingItems.clear();
    std::string_view line;
    for (LineIndex = 0; lines.Next(line); ++LineIndex) {
        // The first line becomes the header and is still read like any other line, so a header
        // that is not meant as data has to be a comment or of an unknown type.
        if (LineIndex == 0)
            Calc.Header = line;
        if (line.empty() || line.front() == ';')
            continue;
        try {
            ReadLine(line);
        } catch (EMoriloError& error) {
            error.SetLine(static_cast<int64_t>(LineIndex) + 1);
            throw;
        }
    }
    // The last long line's buffers are not kept with the catalogue.
    Fields = TCommaFields();
    ResolveConditionPacks();
    Calc.NestIncludedPacks();
}

// A line whose type is none of these four is passed over without a message.
void TCatalogueLoader::ReadLine(std::string_view line) {
    Fields.Split(line);
    const std::string_view type = Field(0);
    if (type == "S")
        ReadServiceLine();
    else if (type == "C")
        ReadChannelLine();
    else if (type == "P")
        ReadPackLine();
    else if (type == "G")
        CurrentGenre = Calc.AddGenre(Field(1));
}

std::string_view TCatalogueLoader::Field(size_t index) const {
    if (index >= Fields.Size())
        throw EListError(static_cast<int64_t>(index));
    return Fields[index];
}

// With file name cat.txt and LineIndex 4 the line begins "cat.txt(5): ".
void TCatalogueLoader::ReportProblem(const std::string& subject, const std::string& message) {
    Logger.AddLine(FileName + "(" + IntToStr(static_cast<int64_t>(LineIndex) + 1) +
                   "): " + subject + ": " + message);
}

void TCatalogueLoader::ReadServiceLine() {
    // The fields are read in this order, which decides the error of a malformed line.
    const std::string_view shortName = Field(6);
    const int32_t basicFee = StrToInt(Field(5));
    auto service =
        std::make_unique<TService>(std::string(Field(4)), std::string(shortName), basicFee);
    service->FirstNumber = StrToInt(Field(1));
    service->LastNumber = StrToInt(Field(2));
    service->NumberOffset = StrToInt(Field(3));
    Calc.AddService(std::move(service));
}

void TCatalogueLoader::ReadChannelLine() {
    const int32_t number = StrToInt(Field(1));
    TService* service = Calc.FindServiceByNumber(number);
    // The name is registered even when the line goes no further.
    const std::string_view nameText = Field(2);
    TChannelName* name = Calc.FindOrAddChannelName(nameText);
    const auto label = [&] { return ChannelLabel(number, name->Name); };
    // Leaves before the price is parsed, so a malformed price on such a line raises nothing, and
    // the name's genre stays as it was.
    if (service == nullptr) {
        ReportProblem(label(), "service not found!");
        return;
    }
    const TChargeField charge(Field(3));
    name->Genre = CurrentGenre;

    // The channel joins its service only below, so until then lookups over the catalogue
    // cannot find it, and it never links to itself.
    const bool hasLink = Fields.Size() >= 5;
    // A service with offset 0 needs no link, so its channels start out confirmed and skip the
    // comparison with the twin below. Any other service's channel is confirmed only by a link to
    // an existing channel of the same name.
    bool confirmed = service->NumberOffset == 0;
    int32_t linkValue = 0;
    int32_t linkNumber = 0;
    if (hasLink && service->NumberOffset == 0) {
        ReportProblem(label() + "\"", "shouln'nt have a link field!");
    } else if (hasLink) {
        linkValue = StrToInt(Field(4));
        if (linkValue != 0) {
            const TChannel* target = Calc.FindChannelByNumber(linkValue);
            if (target == nullptr) {
                ReportProblem(label(), "link " + std::string(Field(4)) + " not found!");
            } else if (target->GetName() != name->Name) {
                ReportProblem(label(), std::string(Field(4)) + "link name doesn't match! (" +
                                           target->LogLabel() + ")");
            } else {
                linkNumber = target->Number;
                confirmed = true;
            }
        }
    }
    if (!confirmed) {
        // Looks for the channel the link should have named. With a twin numbered 101, a link field
        // of 0 is reported as "should be 101, not 0!"; with no twin, expected is 0 and a field of
        // 0 passes quietly. A missing field is reported in either case. None of these problems
        // keeps the channel out of the catalogue.
        const TChannel* twin = Calc.FindChannelByName(name->Name);
        const int32_t expected = twin == nullptr ? 0 : twin->Number;
        if (!hasLink)
            ReportProblem(label(), "link field should be " + IntToStr(expected) + "!");
        else if (linkNumber != expected)
            ReportProblem(label(), "link field should be " + IntToStr(expected) + ", not " +
                                       IntToStr(linkValue) + "!");
    }
    TChannel* channel = service->AddChannel(name, charge.Price, charge.ConditionalPrice, number);
    channel->LinkNumber = linkNumber;
    if (!charge.ConditionPackName.empty())
        PendingItems.push_back({channel, charge.ConditionPackName, LineIndex});
}

void TCatalogueLoader::ReadPackLine() {
    // The price field comes before the name, as the steps of the line are ordered.
    const TChargeField charge(Field(2));
    auto pack =
        std::make_unique<TPack>(std::string(Field(1)), charge.Price, charge.ConditionalPrice);
    for (size_t k = 3; k < Fields.Size(); ++k) {
        const std::string_view item = Fields[k];
        // A nonzero number can only mean a channel and is never tried as a pack name; 0 and text
        // go on to the other cases. An item "*2" sets PickCount to 2.
        const int32_t value = StrToIntDef(item, 0);
        bool taken = false;
        if (value != 0) {
            if (TChannel* channel = Calc.FindChannelByNumber(value)) {
                pack->AddChannel(channel);
                taken = true;
            }
        } else if (!item.empty() && item.front() == '*') {
            pack->PickCount = StrToInt(std::string_view(item).substr(1));
            // The pack being read joins the catalogue only after this loop, so this lookup cannot
            // return the pack itself.
            taken = true;
        } else if (TPack* nested = Calc.FindPackByName(item)) {
            pack->AddNestedPack(nested);
            taken = true;
        }
        if (!taken)
            ReportProblem("PACK: " + pack->Name, std::string(item) + " not found!");
    }
    // Has to follow the loop, when the pack's channels and nested packs have all been added.
    pack->BuildChannelSet();
    // Taken before the move empties the unique_ptr, because the pending entry needs the pack's
    // address.
    TPack* added = pack.get();
    Calc.AddPack(std::move(pack));
    if (!charge.ConditionPackName.empty())
        PendingItems.push_back({added, charge.ConditionPackName, LineIndex});
}

// Runs after the last line, so a price may name a pack declared further down. Unlike an unknown
// pack item, an unknown condition pack ends the load; the error takes the line stored with the
// item, as LineIndex has by then moved past the end.
void TCatalogueLoader::ResolveConditionPacks() {
    for (const TPendingItem& pending : PendingItems) {
        TPackItem* item = pending.Item;
        item->ConditionPack = Calc.FindPackByName(pending.ConditionPackName);
        if (item->ConditionPack == nullptr) {
            EAssertionFailed error("the price of \"" + item->GetName() +
                                   "\" names the condition pack \"" + pending.ConditionPackName +
                                   "\", which is not in the catalogue");
            error.SetLine(static_cast<int64_t>(pending.LineIndex) + 1);
            throw error;
        }
    }
}

} // namespace morilo
