// The plan on worker threads (PlanWorker.h). The searches run on one thread of their own,
// which starts the others (SearchPlanTotals); what they answer is handed over under a lock
// and taken in by a timer on the event thread, so that no widget is touched off it.

#include "PlanWorker.h"

#include "result/ResultList.h"

namespace morilo {

namespace {

// How often the event thread takes in what arrived: often enough to look live, rarely
// enough to redraw little.
constexpr int PollIntervalMs = 100;

} // namespace

TPlanWorker::TPlanWorker(QObject* parent) : QObject(parent) {
    Poll.setInterval(PollIntervalMs);
    connect(&Poll, &QTimer::timeout, this, &TPlanWorker::Look);
}

TPlanWorker::~TPlanWorker() {
    Cancel();
}

void TPlanWorker::Start(const TMoriloCalc& calc, const TRequest& request,
                        const TResultList& results, std::optional<int64_t> currentBill,
                        unsigned jobs) {
    Cancel();
    Current = MakePlanHead(calc, request, results, currentBill);
    Queries.reset();
    TotalCount = 0;
    DoneCount = 0;
    if (!Current) {
        emit Changed();
        return;
    }
    Queries = std::make_unique<TPlanQueries>(MakePlanQueries(calc, request, results, 10));
    TotalCount = PlanSearchCount(*Queries);
    Without.assign(Queries->Base.NameCount(), std::nullopt);
    Arrived.clear();
    Totals.reset();
    Stop = false;
    Finished = false;
    Worker = std::thread([this, &calc, jobs] {
        TPlanSearchControl control;
        control.Stop = &Stop;
        control.Finished = &DoneCount;
        control.Answered = [this](size_t piece, const std::optional<TPlanTotal>& total) {
            const std::lock_guard<std::mutex> guard(Lock);
            Arrived.emplace_back(piece, total);
        };
        try {
            TPlanTotals totals = SearchPlanTotals(calc, *Queries, jobs, control);
            const std::lock_guard<std::mutex> guard(Lock);
            Totals = std::move(totals);
        } catch (...) {
            // Stopped, or out of memory: the plan keeps what arrived.
        }
        Finished = true;
    });
    Poll.start();
    emit Changed();
}

void TPlanWorker::Cancel() {
    Poll.stop();
    if (!Worker.joinable())
        return;
    Stop = true;
    Worker.join();
}

void TPlanWorker::Clear() {
    Cancel();
    Current.reset();
    Queries.reset();
    TotalCount = 0;
    DoneCount = 0;
    emit Changed();
}

void TPlanWorker::SetCurrentBill(std::optional<int64_t> currentBill) {
    if (!Current)
        return;
    Current->CurrentBill = currentBill;
    emit Changed();
}

void TPlanWorker::Look() {
    if (!Current || !Queries)
        return;
    // Read first: once it is set, everything the searches hand over is in.
    const bool finished = Finished.load();
    std::vector<std::pair<size_t, std::optional<TPlanTotal>>> arrived;
    std::optional<TPlanTotals> totals;
    {
        const std::lock_guard<std::mutex> guard(Lock);
        arrived.swap(Arrived);
        totals.swap(Totals);
    }
    bool changed = false;
    for (const auto& [piece, total] : arrived)
        if (piece < Without.size()) {
            Without[piece] = total;
            changed = true;
        }
    if (totals) {
        AddPlanTotals(*Current, *Queries, *totals);
        changed = true;
    } else if (changed) {
        std::vector<std::optional<TPlanTotal>> known;
        std::vector<uint8_t> isKnown;
        for (const auto& without : Without) {
            known.push_back(without ? *without : std::nullopt);
            isKnown.push_back(without ? 1 : 0);
        }
        SetChannelCosts(*Current, *Queries, known, isKnown);
    }
    if (finished) {
        Poll.stop();
        Worker.join();
    }
    if (changed || !Running())
        emit Changed();
}

} // namespace morilo
