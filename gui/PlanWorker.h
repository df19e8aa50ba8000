#pragma once
// The plan of the last run, computed off the event thread: the figures read off the cheapest
// result at once, then the channel costs and the additions on worker threads (one per core),
// reported as they arrive and in full when done. The next run, a new catalogue or closing the
// window cancels it, opening another catalogue clears it; cancelling waits only for the searches to
// see their stop flag, which they do within milliseconds.

#include "plan/Plan.h"
#include "plan/PlanSearch.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;

class TPlanWorker final : public QObject {
    Q_OBJECT
public:
    explicit TPlanWorker(QObject* parent = nullptr);
    ~TPlanWorker() override; // cancels

    // Cancels what runs, then starts the plan of the sorted results on jobs threads; without a
    // result there is no plan (Plan() answers none). The catalogue must outlive the plan or a
    // Cancel before it goes; the selection is read here only.
    void Start(const TMoriloCalc& calc, const TRequest& request, const TResultList& results,
               std::optional<int64_t> currentBill, unsigned jobs);
    // Stops the searches and waits for their threads; the plan keeps what it had.
    void Cancel();
    // Cancels and forgets the plan: before its catalogue goes.
    void Clear();
    // Changes the bill to compare with; needs no search.
    void SetCurrentBill(std::optional<int64_t> currentBill);

    bool Running() const { return Worker.joinable(); }
    // The plan so far: the head, with the channel costs that have arrived, until Searched.
    const std::optional<TPlan>& Plan() const { return Current; }
    size_t Done() const { return DoneCount.load(std::memory_order_relaxed); }
    size_t Total() const { return TotalCount; }

signals:
    // The plan changed: started, more channel costs arrived, finished, or a new bill.
    void Changed();

private:
    // Takes in what the searches answered since the last look (on the event thread).
    void Look();

    QTimer Poll;
    std::optional<TPlan> Current;
    std::unique_ptr<TPlanQueries> Queries;
    std::thread Worker;
    TStopFlag Stop{false};
    std::atomic<bool> Finished{false};
    std::atomic<size_t> DoneCount{0};
    size_t TotalCount = 0;

    std::mutex Lock; // guards what the searches hand over
    std::vector<std::pair<size_t, std::optional<TPlanTotal>>> Arrived;
    std::optional<TPlanTotals> Totals;
    // The channel costs known so far, by name index.
    std::vector<std::optional<std::optional<TPlanTotal>>> Without;
};

} // namespace morilo
