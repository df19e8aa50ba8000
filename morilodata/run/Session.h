#pragma once
// The window-free part of the program's start-up and the state it builds: the catalogue, the
// selection and the kept results. The window adds only its widgets (the list fills).

#include "text/Logger.h"
#include "text/NamedPath.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;

class TSession {
public:
    // Called between applying the selection and "ready.": the window fills its lists here.
    using TFillLists = std::function<void()>;

    TSession();
    ~TSession(); // frees the results, then the selection, then the catalogue
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // The start-up: "read start.", the catalogue read from catalogue.Path (catalogue.Name
    // names the file in the loader's messages and in the open error), its header line, "done.", the
    // selection made empty with every service disallowed, the selection file applied (every service
    // allowed when it names no channel), fillLists, "ready.", Ready, Modified cleared. An error
    // ends the start-up at its step and propagates; the state reached so far stays.
    void Start(ILogger& log, const TNamedPath& catalogue, const TNamedPath& selection,
               const TFillLists& fillLists = {});
    // The same with catalogue numbers applied in place of a selection file.
    void StartWithWanted(ILogger& log, const TNamedPath& catalogue,
                         const std::vector<std::string>& wantedNumbers,
                         const TFillLists& fillLists = {});

    // None until the catalogue has been constructed.
    TMoriloCalc* Calc() const { return CalcPtr.get(); }
    // None until made from the catalogue.
    TRequest* Request() const { return RequestPtr.get(); }
    // The results kept from the last completed run, or none.
    std::unique_ptr<TResultList>& Results() { return ResultsPtr; }
    void DropResults();
    // Set once the start-up ran to its end.
    bool Ready() const { return IsReady; }

private:
    using TApplySelection = std::function<bool()>;
    void Run(ILogger& log, const TNamedPath& catalogue, const TApplySelection& apply,
             const TFillLists& fillLists);

    // Declared in the order of making, so destruction runs results, selection, catalogue.
    std::unique_ptr<TMoriloCalc> CalcPtr;
    std::unique_ptr<TRequest> RequestPtr;
    std::unique_ptr<TResultList> ResultsPtr;
    bool IsReady = false;
};

} // namespace morilo
