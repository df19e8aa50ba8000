#pragma once
// The combination search written literally, step by step, from TResultBuilder (beside it, in
// ResultBuilder.h): every step copies its builder, every level rebuilds its candidate list.
// Slow and obviously faithful; the tests compare the optimised search with it result by
// result, and the kernels' comments borrow its function names.

#include <cstdint>
#include <vector>

namespace morilo {
class TMoriloCalc;
class TPack;
class TRequest;
class TResultBuilder;
class TResultList;
struct TSearchStats;
} // namespace morilo

namespace morilo::test {

// The project's rules, or the original ones that the project's decisions replace, so that a
// test can show that its case tells the two apart.
struct TReferenceRules {
    // The choice limit also reaches a choose-N pack nested in a chosen set (otherwise only
    // a chosen pack whose own ChoiceCount is at least 1 is limited).
    bool LimitNestedChoicePack = true;
    // A priced pack whose PickCount is not below its ChannelCount delivers its whole set
    // (otherwise recording a combination limited by it raises EAssertionFailed).
    bool WholeSetWhenPickNotBelowCount = true;
    // A combination whose singles after the limit include one without a price is not
    // recorded (otherwise it is).
    bool RecordOnlyPricedSingles = true;
};

class TReferenceSearch {
public:
    TReferenceSearch(const TMoriloCalc& calc, const TRequest& request, TReferenceRules rules = {})
        : Calc(calc), Request(request), Rules(rules) {}

    void Calculate(TResultList& results, uint32_t variant, TSearchStats* stats = nullptr);

private:
    void ExtendCombination(const std::vector<TPack*>& parent, int first, int last,
                           const TResultBuilder& builder);
    std::vector<TPack*> ChildCandidates(const std::vector<TPack*>& parent, int first, int last,
                                        const TResultBuilder& builder) const;
    static bool NotDominated(const std::vector<TPack*>& candidates, const TPack* pack,
                             const TResultBuilder& builder);
    void ApplyChoiceLimit(TResultBuilder& combination) const;
    // Records the combination when its singles allow it.
    void Record(TResultBuilder& combination);

    const TMoriloCalc& Calc;
    const TRequest& Request;
    TReferenceRules Rules;
    TResultList* Results = nullptr;
    TSearchStats* Stats = nullptr;
};

} // namespace morilo::test
