// The JavaScript names of the page's session (WebSession.h). Lists cross as arrays of plain
// objects, texts as UTF-8 strings, the catalogue's bytes as a Uint8Array.

#include "WebSession.h"
#include "text/Errors.h"

#include <cstdint>
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

namespace morilo::web {
namespace {

using emscripten::val;

template <typename T> val ArrayOf(const std::vector<T>& items) {
    val array = val::array();
    for (const T& item : items) {
        array.call<void>("push", val(item));
    }
    return array;
}

std::vector<std::string> StringsOf(const val& array) {
    return emscripten::vecFromJSArray<std::string>(array);
}

std::vector<int32_t> IntsOf(const val& array) {
    return emscripten::vecFromJSArray<int32_t>(array);
}

val OpenResultObject(const TOpenResult& result) {
    val object = val::object();
    object.set("ok", result.Ok);
    object.set("log", ArrayOf(result.Log));
    object.set("error", result.Error);
    object.set("line", result.Line);
    return object;
}

val Open(TWebSession& session, const std::string& bytes, const std::string& fileName,
         const std::string& selection) {
    return OpenResultObject(session.Open(bytes, fileName, selection));
}

// Returns to the event loop and comes back as soon as the pending events have run: a message
// to itself is not held back the way a timer is. One channel serves every pause.
// The body is JavaScript, which clang-format does not know.
// clang-format off
EM_ASYNC_JS(void, YieldToEvents, (), {
    if (!Module.yieldChannel) Module.yieldChannel = new MessageChannel();
    const channel = Module.yieldChannel;
    await new Promise((resolve) => {
        channel.port1.onmessage = resolve;
        channel.port2.postMessage(0);
    });
});
// clang-format on

// The steps of a run that the worker awaits (morilo_calculate_async): they go to
// Module.onRunStep (the plan's lines so far to Module.onPlanSoFar), and at most every
// PauseIntervalMs the run pauses between two variants (Asyncify unwinds the stack to the event
// loop), so that the worker handles its messages; a cancel among them sets
// Module.cancelRequested.
class TAsyncSteps final : public IRunSteps {
public:
    void Started(int32_t maximum) override {
        EM_ASM({ Module.onRunStep('start', $0); }, maximum);
    }
    void Stepped(int32_t position) override {
        EM_ASM({ Module.onRunStep('step', $0); }, position);
    }
    void PlanSoFar(const std::vector<std::string>& lines) override {
        val::module_property("onPlanSoFar")(ArrayOf(lines));
    }
    bool Pause() override {
        if (emscripten_get_now() - LastPause >= PauseIntervalMs) {
            YieldToEvents();
            LastPause = emscripten_get_now();
        }
        return EM_ASM_INT({ return Module.cancelRequested ? 1 : 0; }) != 0;
    }

private:
    static constexpr double PauseIntervalMs = 50;
    double LastPause = emscripten_get_now();
};

// What the last awaited run wrote; read by lastRun(). The same for the plan, lastPlan().
TRunResult LastAsyncRun;
TPlanRun LastAsyncPlan;

val RunResultObject(const TRunResult& result) {
    val object = val::object();
    object.set("lines", ArrayOf(result.Lines));
    object.set("completed", result.Completed);
    object.set("error", result.Error);
    return object;
}

// An error of the core (a number that does not convert) as its message and the line it
// names (0: none); the message is empty on success.
template <typename TAction> val Trying(TAction&& action) {
    TOpenResult result;
    try {
        action();
        result.Ok = true;
    } catch (const std::exception& error) {
        result.Error = ErrorText(error);
        if (const auto* own = dynamic_cast<const EMoriloError*>(&error)) {
            result.Line = static_cast<int32_t>(own->Line());
        }
    }
    return OpenResultObject(result);
}

} // namespace

// One press of "計算" that may pause between variants: called through ccall with async, the
// only way a paused call returns its promise. The result is kept for lastRun().
extern "C" EMSCRIPTEN_KEEPALIVE void morilo_calculate_async(TWebSession* session,
                                                            const char* limitText) {
    TAsyncSteps steps;
    LastAsyncRun = session->Calculate(limitText, &steps);
}

// The plan's searches, pausing between two as a run pauses between variants (the kinds of
// its steps are the run's: the worker tells them apart by the call it awaits).
extern "C" EMSCRIPTEN_KEEPALIVE void morilo_plan_async(TWebSession* session, const char* billText) {
    TAsyncSteps steps;
    LastAsyncPlan = session->SearchPlan(billText, &steps);
}

EMSCRIPTEN_BINDINGS(morilo_web) {
    // The rows cross as plain objects.
    emscripten::value_object<TServiceRow>("ServiceRow")
        .field("key", &TServiceRow::Key)
        .field("name", &TServiceRow::Name)
        .field("fee", &TServiceRow::Fee)
        .field("count", &TServiceRow::Count)
        .field("checked", &TServiceRow::Checked);
    emscripten::value_object<TChannelRow>("ChannelRow")
        .field("key", &TChannelRow::Key)
        .field("catalogueNumber", &TChannelRow::CatalogueNumber)
        .field("number", &TChannelRow::Number)
        .field("service", &TChannelRow::Service)
        .field("genre", &TChannelRow::Genre)
        .field("name", &TChannelRow::Name)
        .field("price", &TChannelRow::Price)
        .field("checked", &TChannelRow::Checked);
    emscripten::class_<TWebSession>("Session")
        .constructor<>()
        .function("open", &Open)
        .function("headerLine", &TWebSession::HeaderLine)
        .function(
            "serviceRows",
            +[](const TWebSession& session) { return ArrayOf(session.ServiceRows()); })
        .function(
            "channelRows",
            +[](const TWebSession& session, int32_t sortColumn) {
                return ArrayOf(session.ChannelRows(sortColumn));
            })
        .function("countsText", &TWebSession::CountsText)
        .function("canCalculate", &TWebSession::CanCalculate)
        .function("setChannelWanted", &TWebSession::SetChannelWanted)
        .function("setServiceWanted", &TWebSession::SetServiceWanted)
        .function("reset", &TWebSession::Reset)
        .function(
            "applySelectionText",
            +[](TWebSession& session, const std::string& text) {
                return Trying([&] { session.ApplySelectionText(text); });
            })
        .function(
            "applyLinkNumbers",
            +[](TWebSession& session, const val& numbers) {
                return Trying([&] { session.ApplyLinkNumbers(StringsOf(numbers)); });
            })
        .function(
            "wantedChannelKeys",
            +[](const TWebSession& session) { return ArrayOf(session.WantedChannelKeys()); })
        .function(
            "allowedServiceKeys",
            +[](const TWebSession& session) { return ArrayOf(session.AllowedServiceKeys()); })
        .function(
            "setSelection",
            +[](TWebSession& session, const val& channels, const val& services) {
                session.SetSelection(IntsOf(channels), IntsOf(services));
            })
        .function("selectionText", &TWebSession::SelectionText)
        .function("packInfo", &TWebSession::PackInfo)
        .function(
            "wantedNumbers",
            +[](const TWebSession& session) { return ArrayOf(session.WantedNumbers()); })
        .function(
            "address", +[](TWebSession& session) { return reinterpret_cast<uintptr_t>(&session); })
        .class_function(
            "lastRun", +[] { return RunResultObject(LastAsyncRun); })
        .function("hasResults", &TWebSession::HasResults)
        .function(
            "planLines", +[](const TWebSession& session,
                             const std::string& bill) { return ArrayOf(session.PlanLines(bill)); })
        .function("planSearched", &TWebSession::PlanSearched)
        .class_function(
            "lastPlan",
            +[] {
                val object = val::object();
                object.set("lines", ArrayOf(LastAsyncPlan.Lines));
                object.set("searched", LastAsyncPlan.Searched);
                return object;
            })
        .function("resultsCsv", &TWebSession::ResultsCsv)
        .function("planCsv", &TWebSession::PlanCsv);
}

} // namespace morilo::web
