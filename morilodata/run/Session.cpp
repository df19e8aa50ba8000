/*
 * Both starts go through Run and differ only in the callback that applies the selection. Run makes
 * the catalogue, then the request from it, and only then calls that callback, which dereferences
 * both. Teardown goes the other way, results first.
 */
#include "run/Session.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/MoriloCalc.h"
#include "result/ResultList.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/TextLines.h"

namespace morilo {

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
TSession::TSession() = default;

TSession::~TSession() {
    ResultsPtr.reset();
    RequestPtr.reset();
    CalcPtr.reset();
}

void TSession::DropResults() {
    ResultsPtr.reset();
}

void TSession::Start(ILogger& log, const TNamedPath& catalogue, const TNamedPath& selection,
                     const TFillLists& fillLists) {
    // The selection text is loaded only when Run calls this, so a catalogue error comes first.
    Run(
        log, catalogue,
        [&] { return ApplySelectionText(*CalcPtr, *RequestPtr, LoadSelectionText(selection)); },
        fillLists);
}

void TSession::StartWithWanted(ILogger& log, const TNamedPath& catalogue,
                               const std::vector<std::string>& wantedNumbers,
                               const TFillLists& fillLists) {
    Run(
        log, catalogue, [&] { return ApplyWantedNumbers(*CalcPtr, *RequestPtr, wantedNumbers); },
        fillLists);
}

void TSession::Run(ILogger& log, const TNamedPath& catalogue, const TApplySelection& apply,
                   const TFillLists& fillLists) {
    // A second start begins afresh.
    ResultsPtr.reset();
    RequestPtr.reset();
    CalcPtr.reset();
    // Cleared before anything is read, so a restart that throws leaves the session not ready.
    IsReady = false;

    log.AddLine("read start.");
    {
        // The text is walked line by line and freed as soon as the catalogue is built, also
        // when building fails.
        const std::string text = ReadCatalogueText(catalogue);
        TTextLineSource lines(text);
        CalcPtr = std::make_unique<TMoriloCalc>(log, lines, catalogue.Name);
    }
    log.AddLine(CalcPtr->HeaderLine());
    log.AddLine("done.");

    RequestPtr = CalcPtr->CreateRequest();
    RequestPtr->ClearChannels();
    RequestPtr->DisallowAllServices();
    // On false the blanket ban set above is lifted; otherwise no service would stay allowed.
    if (!apply()) {
        RequestPtr->AllowAllServices();
    }

    if (fillLists) {
        fillLists();
    }

    log.AddLine("ready.");
    IsReady = true;
    // Last, so changes made by the selection or fillLists do not count as modifications.
    RequestPtr->SetModified(false);
}

} // namespace morilo
