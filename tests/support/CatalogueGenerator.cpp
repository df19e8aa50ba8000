/*
 * Builds catalogue texts as lines of S, C and P records, each with the channel numbers a test
 * should want from it. RandomCase and NegativeSinglesCase draw from a generator started with the
 * seed, so a seed repeats its case, and a draw added, dropped or moved changes what follows it.
 * The other builders depend on their size argument alone. Services are written first, then
 * channels, then packs; a link to another channel names one already written, and a pack nested in
 * another is an earlier one.
 */
#include "CatalogueGenerator.h"

#include <algorithm>
#include <random>
#include <set>

namespace morilo::test {

using TLines = std::vector<std::string>;

TRandomCase RandomCase(uint32_t seed) {
    return RandomCase(seed, TRandomShape{});
}

TRandomCase RandomCase(uint32_t seed, const TRandomShape& shape) {
    std::mt19937 random(seed);
    // Huge prices stay within a 32-bit field; two of them add up past it.
    const int64_t scale = shape.HugePrices ? 2000000 : 1;
    const auto scaled = [scale](int64_t value) { return std::to_string(value * scale); };
    // n must be above 0, so a shape needs ExtraPacks and ExtraNames of at least 1.
    const auto below = [&random](int n) { return static_cast<int>(random() % n); };
    const auto chance = [&below](int percent) { return below(100) < percent; };
    TRandomCase c;
    c.Lines.push_back("; random " + std::to_string(seed));
    const int services = 1 + below(3);
    // Drawn before any price, because a price may name one of P0 to P(packCount - 1), even a pack
    // whose line comes later.
    const int packCount = 3 + below(shape.ExtraPacks);
    const auto price = [&]() -> std::string {
        if (chance(18))
            return "0";
        // Multiples of 100, from 100 to 1000 or, rarely, -100 to -300. At the huge scale 1000
        // becomes 2000000000, still below 2147483647. One in five also gets a price tied to a
        // pack, lower by 0 to 300 before scaling: 500 may become "500(P2/200)".
        const int value = chance(3) ? -100 * (1 + below(3)) : 100 * (1 + below(10));
        if (chance(20))
            return scaled(value) + "(P" + std::to_string(below(packCount)) + "/" +
                   scaled(value - 100 * below(4)) + ")";
        return scaled(value);
    };
    for (int s = 0; s < services; ++s)
        c.Lines.push_back("S," + std::to_string(100 + 1000 * s) + "," +
                          std::to_string(999 + 1000 * s) + "," + std::to_string(1000 * s) + ",Svc" +
                          std::to_string(s) + "," + scaled(100 * below(5)) + ",V" +
                          std::to_string(s));
    const int names = 4 + below(shape.ExtraNames);
    // carried[n][s]: the number of name n's channel in service s, or 0.
    std::vector<std::vector<int32_t>> carried(names, std::vector<int32_t>(services, 0));
    std::vector<int32_t> allNumbers;
    for (int s = 0; s < services; ++s) {
        // Numbers run without gaps from 101, 1101 or 2101, as next moves on only for a channel
        // that is written.
        int next = 101 + 1000 * s;
        for (int n = 0; n < names; ++n) {
            const bool first = s == 0 ? chance(85) : chance(35);
            bool earlier = false;
            for (int t = 0; t < s; ++t)
                earlier = earlier || carried[n][t] != 0;
            // A name absent from all earlier services is forced into the last one, so each name
            // has at least one channel. This also keeps allNumbers from being empty when the packs
            // draw from it.
            if (!first && (earlier || s + 1 < services))
                continue;
            carried[n][s] = next++;
            allNumbers.push_back(carried[n][s]);
            // The percentage is tested first so that a shape without top prices spends no draw
            // here.
            const bool top = shape.TopPricePercent > 0 && chance(shape.TopPricePercent);
            std::string line = "C," + std::to_string(carried[n][s]) + ",N" + std::to_string(n) +
                               "," + (top ? std::string("2147483647") : price());
            if (s > 0) {
                // The link is the name's channel in the earliest service that carries it, or 0 if
                // there is none: with 103 and 1102 already written, the channel in the third
                // service links to 103.
                int32_t link = 0;
                for (int t = 0; t < s && link == 0; ++t)
                    link = carried[n][t];
                line += "," + std::to_string(link);
            }
            c.Lines.push_back(line);
        }
    }
    for (int p = 0; p < packCount; ++p) {
        std::string line = "P,P" + std::to_string(p) + "," + price();
        const int channels = 1 + below(5);
        // The starred number runs from 1 to one more than the channels drawn, so 3 channels give
        // *1 to *4. The channels are drawn independently, and a line may repeat one.
        if (chance(shape.ChoicePercent))
            line += ",*" + std::to_string(1 + below(channels + 1));
        for (int i = 0; i < channels; ++i)
            line += "," + std::to_string(allNumbers[below(static_cast<int>(allNumbers.size()))]);
        // Only earlier packs can be named, so nesting never forms a cycle. The test of p also
        // keeps below from being called with 0.
        for (int n = 0; n < shape.NestedPacks; ++n)
            if (p > 0 && chance(35))
                line += ",P" + std::to_string(below(p));
        c.Lines.push_back(line);
    }
    for (int n = 0; n < names; ++n) {
        if (!chance(55))
            continue;
        // Normally just the name's first channel in service order is wanted; a twin adds the
        // second, if there is one. A name with 101, 1102 and 2101 gives 101, or 101 and 1102.
        // Wanted can stay empty when every name is skipped.
        bool twin = chance(25);
        for (int s = 0; s < services; ++s) {
            if (carried[n][s] == 0)
                continue;
            c.Wanted.push_back(carried[n][s]);
            if (!twin)
                break;
            twin = false;
        }
    }
    return c;
}

TRandomCase NegativeSinglesCase(uint32_t seed) {
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return static_cast<int>(random() % n); };
    TRandomCase c;
    c.Lines = {"; negative singles " + std::to_string(seed), "S,100,999,0,One,0,O"};
    std::vector<int> price;
    // Returns the index k into price, not the channel number; the number is always 101 + k, which
    // the pack lines below rely on.
    const auto channel = [&](int value) {
        price.push_back(value);
        const int number = 100 + static_cast<int>(price.size());
        c.Lines.push_back("C," + std::to_string(number) + ",N" + std::to_string(number) + "," +
                          std::to_string(value));
        c.Wanted.push_back(number);
        return static_cast<int>(price.size()) - 1;
    };
    // The chain: link i holds a positive channel, the negative one it shares with link i - 1
    // and the one it shares with link i + 1. Link 0 is worth adding; every later one costs
    // less than the negative channel it shares with the link before, above its singles.
    std::vector<std::vector<int>> links;
    const int length = 2 + below(3);
    int shared = -1;
    for (int i = 0; i < length; ++i) {
        // The order matters: in every link but the first, the channel shared with the link before
        // sits at index 1, where the pack price looks for it.
        std::vector<int> link = {channel(1 + below(200))};
        if (shared >= 0)
            link.push_back(shared);
        if (i + 1 < length)
            link.push_back(shared = channel(-10 - below(90)));
        links.push_back(link);
    }
    const int dear = channel(300 + below(300)); // only a pack of its own sells it cheaply
    int all = 0;
    std::string allItems;
    // Stops before the last price, which is the dear channel's, so Big holds the whole chain
    // without it.
    for (size_t k = 0; k + 1 < price.size(); ++k) {
        all += price[k];
        allItems += "," + std::to_string(101 + k);
    }
    c.Lines.push_back("P,Big," + std::to_string(all - below(120)) + allItems);
    c.Lines.push_back("P,Own," + std::to_string(price[dear] / 5) + "," +
                      std::to_string(101 + dear));
    for (size_t i = 0; i < links.size(); ++i) {
        int sum = 0;
        std::string items;
        for (const int k : links[i]) {
            sum += price[k];
            items += "," + std::to_string(101 + k);
        }
        // The surcharge stays below the size of the shared negative price. Singles of 120 and -40
        // add up to 80, and the pack costs 81 to 119. Shared prices are -10 or lower, so below
        // gets at least 9.
        if (i > 0)
            sum += 1 + below(-price[links[i][1]] - 1);
        c.Lines.push_back("P,L" + std::to_string(i) + "," + std::to_string(sum == 0 ? 1 : sum) +
                          items);
    }
    // A few packs of no plan at all.
    for (int p = below(3); p > 0; --p) {
        std::string items;
        int sum = below(40);
        for (int i = 1 + below(3); i > 0; --i) {
            const int k = below(static_cast<int>(price.size()));
            sum += price[k];
            items += "," + std::to_string(101 + k);
        }
        c.Lines.push_back("P,X" + std::to_string(p) + "," + std::to_string(sum == 0 ? 1 : sum) +
                          items);
    }
    return c;
}

TRandomCase LargeSelectionCase(int32_t numbers) {
    constexpr int32_t Twins = 3;
    constexpr int32_t PackCount = 12;
    constexpr int32_t TwinOffset = 1000000;
    // The twins are taken off so that Wanted holds exactly numbers entries, or 16 for anything
    // smaller. That minimum leaves 13 channels, enough for a chunk of at least 1. The channels
    // must stay within 999999, the end of the first service.
    const int32_t channels = std::max(numbers, 16) - Twins;
    const int32_t chunk = channels / PackCount;
    // The channels without a single price lie in the first pack, so that the others are free.
    const auto price = [chunk](int32_t number) {
        // Prices spread over 100 to 999; channel 2 costs 174. With 1200 channels the chunk is 100,
        // so only 50 and 100 cost nothing.
        return number % 50 == 0 && number <= chunk ? 0 : 100 + number * 37 % 900;
    };
    TRandomCase c;
    c.Lines = {"; large selection " + std::to_string(numbers), "S,1,999999,0,Big,390,B",
               "S,1000001,1999999,1000000,Twin,420,T"};
    for (int32_t number = 1; number <= channels; ++number) {
        std::string line = "C," + std::to_string(number) + ",N" + std::to_string(number) + ",";
        // Channel 97 costs 989 and is written as "989(Pack3/494)", the half rounded down.
        if (number % 97 == 0)
            line +=
                std::to_string(price(number)) + "(Pack3/" + std::to_string(price(number) / 2) + ")";
        else
            line += std::to_string(price(number));
        c.Lines.push_back(line);
        c.Wanted.push_back(number);
    }
    for (int32_t number = 1; number <= Twins; ++number) {
        // A twin has the name of channel 1, 2 or 3, costs 30 more and links back to it:
        // "C,1000001,N1,167,1".
        c.Lines.push_back("C," + std::to_string(TwinOffset + number) + ",N" +
                          std::to_string(number) + "," + std::to_string(price(number) + 30) + "," +
                          std::to_string(number));
        c.Wanted.push_back(TwinOffset + number);
    }
    std::vector<int64_t> packPrices;
    for (int32_t p = 0; p < PackCount; ++p) {
        const int32_t first = p * chunk + 1;
        // The last pack takes the remainder: 1197 channels make chunks of 99, and Pack11 runs from
        // 1090 to 1197.
        const int32_t last = p + 1 == PackCount ? channels : first + chunk - 1;
        std::string items;
        int64_t sum = 0;
        for (int32_t number = first; number <= last; ++number) {
            items += "," + std::to_string(number);
            sum += price(number);
        }
        // The twins join the first pack without entering sum, so its price is 60% of the ordinary
        // channels alone.
        if (p == 0)
            for (int32_t number = 1; number <= Twins; ++number)
                items += "," + std::to_string(TwinOffset + number);
        packPrices.push_back(sum * 6 / 10);
        c.Lines.push_back("P,Pack" + std::to_string(p) + "," + std::to_string(packPrices.back()) +
                          items);
    }
    // Each set nests two neighbouring packs at 90% of their joint price: Pack0 with Pack1, Pack2
    // with Pack3, Pack4 with Pack5.
    for (int32_t s = 0; s < 3; ++s)
        c.Lines.push_back("P,Set" + std::to_string(s) + "," +
                          std::to_string((packPrices[2 * s] + packPrices[2 * s + 1]) * 9 / 10) +
                          ",Pack" + std::to_string(2 * s) + ",Pack" + std::to_string(2 * s + 1));
    std::string pick = "P,Pick5,1500,*5";
    // Candidates lie channels / 21 apart, and free ones are left out. With 1050 channels the step
    // is 50 and channel 50 is free, so 20 remain.
    for (int32_t i = 1; i <= 21; ++i)
        if (const int32_t number = i * (channels / 21); price(number) != 0)
            pick += "," + std::to_string(number);
    c.Lines.push_back(pick);
    return c;
}

// The packs share no channel, and each costs 150 against 200 for its two singles, so every pair is
// a choice of its own. Numbers stay inside the service up to 4949 pairs.
TRandomCase PairPacksCase(int pairs) {
    TRandomCase c;
    c.Lines = {"; pair packs", "S,100,9999,0,A,100,A"};
    for (int i = 0; i < pairs; ++i) {
        for (const int number : {101 + 2 * i, 102 + 2 * i}) {
            c.Lines.push_back("C," + std::to_string(number) + ",N" + std::to_string(number) +
                              ",100");
            c.Wanted.push_back(number);
        }
    }
    for (int i = 0; i < pairs; ++i)
        c.Lines.push_back("P,P" + std::to_string(i) + ",150," + std::to_string(101 + 2 * i) + "," +
                          std::to_string(102 + 2 * i));
    return c;
}

// Each channel costs 100 alone and 50 through a pack holding nothing else. The service's range has
// room for 9899 channels.
TRandomCase OwnPacksCase(int channels) {
    TRandomCase c;
    c.Lines = {"; own packs", "S,100,9999,0,A,100,A"};
    for (int i = 0; i < channels; ++i) {
        c.Lines.push_back("C," + std::to_string(101 + i) + ",N" + std::to_string(101 + i) + ",100");
        c.Wanted.push_back(101 + i);
    }
    for (int i = 0; i < channels; ++i)
        c.Lines.push_back("P,P" + std::to_string(i) + ",50," + std::to_string(101 + i));
    return c;
}

// Each step adds a channel X at 10, its dearer twin at 100 in the second service, and a channel Z
// at 60. All three are wanted. Above 400 twins the X numbers would run into the Z numbers at 501.
TRandomCase GrowingVariantsCase(int twins) {
    TRandomCase c;
    c.Lines = {"; growing variants", "S,100,999,0,A,100,A", "S,1100,1999,1000,B,100,B"};
    for (int i = 0; i < twins; ++i) {
        c.Lines.push_back("C," + std::to_string(101 + i) + ",X" + std::to_string(i) + ",10");
        c.Lines.push_back("C," + std::to_string(501 + i) + ",Z" + std::to_string(i) + ",60");
        c.Wanted.insert(c.Wanted.end(), {101 + i, 501 + i, 1101 + i});
    }
    for (int i = 0; i < twins; ++i)
        c.Lines.push_back("C," + std::to_string(1101 + i) + ",X" + std::to_string(i) + ",100," +
                          std::to_string(101 + i));
    // The pack joins the dear twin with Z at 150, against 160 for those two singles, while the
    // cheap twin stays outside it.
    for (int i = 0; i < twins; ++i)
        c.Lines.push_back("P,Q" + std::to_string(i) + ",150," + std::to_string(1101 + i) + "," +
                          std::to_string(501 + i));
    return c;
}

} // namespace morilo::test
