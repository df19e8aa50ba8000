#pragma once
// A snapshot of the wanted names of a selection and their wanted instances (the wanted
// channels in allowed services), with the variants they make, that can lose one name or gain
// one channel without touching the catalogue's ticks: the plan searches the request without
// each wanted name and with each further channel, on worker threads, while the selection
// itself stays as the user left it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morilo {

class TChannel;
class TChannelName;
class TMoriloCalc;
class TRequest;

class TWantedNames {
public:
    struct TName {
        TChannelName* Name;
        std::vector<TChannel*> Instances; // in catalogue order
    };

    // The request's wanted names in catalogue name order, as TRequest numbers them.
    static TWantedNames FromRequest(const TMoriloCalc& calc, const TRequest& request);

    // The same names without name k.
    TWantedNames Without(size_t k) const;
    // The same names with one more, placed in name order; the name must not be held yet.
    TWantedNames With(const TName& name) const;
    // The names that the allowed services carry and that are not held, each with its
    // channels in allowed services: what one more tick could add.
    std::vector<TName> Unwanted(const TMoriloCalc& calc, const TRequest& request) const;

    size_t NameCount() const { return Names.size(); }
    const TName& NameAt(size_t k) const { return Names[k]; }
    // Whether the name has a wanted instance.
    bool Holds(const TChannelName* name) const;
    // The product of the instance counts, saturated at UINT64_MAX; 1 without names (the
    // empty request has one variant, whose cheapest total is 0).
    uint64_t VariantCount() const;
    // The channel standing for each name in the variant, numbered as TRequest numbers them
    // (mixed radix, name 0 the least significant digit).
    std::vector<TChannel*> VariantChannels(uint64_t variant) const;

private:
    std::vector<TName> Names;
};

} // namespace morilo
