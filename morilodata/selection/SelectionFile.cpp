/*
 * Carries the selection between its text form and the flags in the catalogue. Reading goes from
 * the loaded text through its lines to channel numbers, and sets the flags through TRequest's
 * setters; BuildSelectionText goes back from the flags. Services are not written, so a wanted
 * channel of a disallowed service has its service allowed again once the text is applied.
 */
#include "selection/SelectionFile.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "selection/Request.h"
#include "text/Errors.h"
#include "text/FilePath.h"
#include "text/IntConv.h"
#include "text/TextLines.h"

#include <filesystem>
#include <system_error>

namespace morilo {

std::string LoadSelectionText(const TNamedPath& file) {
    // Only a file that is not there at all is an empty selection; anything else that exists
    // (a directory, a file without read permission) must fail to read and say so.
    std::error_code error;
    const auto status = std::filesystem::status(PathFromString(file.Path), error);
    // The type alone decides; a lookup that failed for another reason goes on to the read.
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    return ReadWholeFile(file);
}

std::vector<std::string> SplitSelectionLines(std::string_view text) {
    const size_t end = text.find('\0');
    if (end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    return SplitTextLines(text);
}

bool ApplyWantedNumbers(const TMoriloCalc& calc, TRequest& request,
                        const std::vector<std::string>& numbers, std::vector<size_t>* unmatched) {
    bool found = false;
    for (size_t i = 0; i < numbers.size(); ++i) {
        int32_t number = 0;
        try {
            number = StrToInt(numbers[i]);
        } catch (EMoriloError& error) {
            // The error is caught by reference and passed on by a bare throw, so the caller
            // receives this same object with its line set.
            error.SetLine(static_cast<int64_t>(i) + 1);
            throw;
        }
        if (TChannel* channel = calc.FindChannelByNumber(number)) {
            request.SetChannelWanted(channel, true);
            // Without this the channel would be wanted but stay out of every variant.
            request.SetServiceWanted(channel->Service, true);
            found = true;
        } else if (unmatched != nullptr) {
            unmatched->push_back(i);
        }
    }
    return found;
}

bool ApplySelectionText(const TMoriloCalc& calc, TRequest& request, std::string_view text) {
    // Numbers that name no channel pass unreported here.
    return ApplyWantedNumbers(calc, request, SplitSelectionLines(text));
}

// Written from the flags, so the order and repeated numbers of a text read earlier are not kept.
std::string BuildSelectionText(const TMoriloCalc& calc, const TRequest& request) {
    std::string text;
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        for (int32_t j = 0; j < service->ChannelCount(); ++j) {
            const TChannel* channel = service->GetChannel(j);
            if (request.ChannelWanted(channel)) {
                text += IntToStr(channel->Number);
                text += "\r\n";
            }
        }
    }
    return text;
}

} // namespace morilo
