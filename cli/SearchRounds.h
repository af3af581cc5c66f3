#pragma once
// One search as the tool makes it: the request goes out again within the timeout while there
// is a sign that something was lost on the way, and the replies are merged by device.

#include "cli/DeviceLink.h"

#include <bitset>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

class SearchRounds {
public:
    /// True once the search has heard enough and may end before the timeout.
    using Stop = std::function<bool(const FoundDevices&)>;
    /// Told of each device when it is first heard.
    using Heard = std::function<void(const FoundDevice&)>;

    /// mac12: the device searched for (its replies alone count); every device when absent.
    SearchRounds(DeviceLink& link, std::optional<std::string> mac12, double timeoutSeconds);

    /// Searches until the timeout or until stop says so, appending each device heard once to
    /// devices. A device is a sender and the fields its reply is read for: a device that
    /// answers every round is listed once, one that answers differently is listed again.
    /// False, with the message written to err, when a request could not be sent at all. A
    /// SearchRounds runs once: what it heard refers to these devices.
    bool Run(FoundDevices& devices, const Stop& stop, const Heard& heard, std::ostream& err);

private:
    /// Whether this answer was taken in already; notes that it came again this round, and
    /// on which adapter (one segment reached through two adapters answers on both).
    bool HeardBefore(const AnswerKey& answer, unsigned adapter);
    /// Whether to send another round, the round before having ended.
    bool AskAgain();

    DeviceLink& m_link;
    std::optional<std::string> m_mac12;
    double m_timeoutSeconds;
    struct Answer {
        int round = 0;            // the last round it came in
        std::size_t device = 0;   // its place in the devices of Run
    };
    using Answers = std::unordered_map<AnswerKey, Answer, AnswerKeyHash>;
    Answers m_answers;
    // The answers in the order they were first heard, as Run's devices are: a repeated burst
    // mostly comes in the order of the first, so the one after the last answer found is
    // compared before the map is searched. Pointers, not iterators: a rehash as the map
    // grows invalidates its iterators but not its elements.
    std::vector<Answers::value_type*> m_arrivals;
    std::size_t m_nextArrival = 0;
    // A bit per value of a hash's low bits, set for every answer taken in: most answers of a
    // first burst are new, and a clear bit says so without searching the map.
    std::bitset<65536> m_maybeKnown;
    FoundDevices* m_devices = nullptr;  // Run's, while it runs
    int m_round = 0;
    std::size_t m_knownBeforeRound = 0;
    std::size_t m_cameAgain = 0;  // answers known before this round that came in it
    std::size_t m_answersWithoutLoss = 0;  // answers of the last rounds that showed no loss
};
