#include "cli/SearchRounds.h"

#include "link/Datagram.h"
#include "platform/process/StopSignal.h"

#include <algorithm>
#include <sstream>

using lanvista::process::StopRequested;

namespace {

// At most this many rounds. Under 20 % loss each way a device misses one round in three,
// and all eight about once in 3,500 (per device).
constexpr int kRounds = 8;
// A search ends its asking once rounds in a row in which every known device answered again
// and nobody new did have brought this many answers: under 20 % loss each way all of them
// come through with odds of 0.64^16, about one in 1,250. One such round of twenty devices is
// enough, a lone device is asked every round.
constexpr std::size_t kAnswersWithoutLoss = 16;
// Rounds are never closer than this, so a slow device's answer is not met by the next request.
constexpr double kShortestRoundSeconds = 0.1;

} // namespace

SearchRounds::SearchRounds(DeviceLink& link, std::optional<std::string> mac12, double timeoutSeconds)
    : m_link(link), m_mac12(std::move(mac12)), m_timeoutSeconds(timeoutSeconds)
{
}

bool SearchRounds::HeardBefore(const AnswerKey& answer, unsigned adapter)
{
    Answers::value_type* found = nullptr;
    if (m_nextArrival < m_arrivals.size() && m_arrivals[m_nextArrival]->first == answer) {
        found = m_arrivals[m_nextArrival];
    } else {
        if (!m_maybeKnown[AnswerKeyHash{}(answer) % m_maybeKnown.size()])
            return false;
        const auto known = m_answers.find(answer);
        if (known == m_answers.end())
            return false;
        found = &*known;
    }
    m_nextArrival = found->second.device + 1;
    if (found->second.round != m_round) {
        found->second.round = m_round;
        ++m_cameAgain;
    }
    FoundDevice& device = (*m_devices)[found->second.device];
    if (adapter != 0 && adapter != device.arrival.interfaceIndex &&
        std::find(device.alsoHeardOn.begin(), device.alsoHeardOn.end(), adapter) == device.alsoHeardOn.end())
        device.alsoHeardOn.push_back(adapter);
    return true;
}

bool SearchRounds::AskAgain()
{
    // The first round has nothing to be compared with. After it, a round in which a new
    // device answered, or a known one did not, shows datagrams going astray, and a round
    // that heard nothing may have lost everything.
    const bool newcomers = m_answers.size() > m_knownBeforeRound;
    if (m_round < 2 || m_answers.empty() || newcomers || m_cameAgain < m_knownBeforeRound)
        m_answersWithoutLoss = 0;
    else
        m_answersWithoutLoss += m_cameAgain;
    return m_round < kRounds && m_answersWithoutLoss < kAnswersWithoutLoss;
}

bool SearchRounds::Run(FoundDevices& devices, const Stop& stop, const Heard& heard, std::ostream& err)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = DeadlineIn(m_timeoutSeconds);
    const auto roundLength = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(kShortestRoundSeconds, m_timeoutSeconds / kRounds)));
    Clock::time_point nextRound = Clock::now();
    bool sentOnce = false;
    std::ostringstream lastFailure;
    m_devices = &devices;
    const auto known = [this](const AnswerKey& answer, unsigned adapter) { return HeardBefore(answer, adapter); };
    for (;;) {
        const Clock::time_point now = Clock::now();
        // A stop ends the search once it has gone out, with what it heard so far.
        if (now >= end || (sentOnce && StopRequested())) {
            // A round that could not go out is lost like a dropped datagram; only a search none
            // of whose rounds went out is a failure.
            if (!sentOnce)
                err << lastFailure.str();
            return sentOnce;
        }
        if (now >= nextRound) {
            if (AskAgain()) {
                lastFailure.str({});
                sentOnce = m_link.Send(SearchRequestFor(m_mac12, TickSeed()), lastFailure) || sentOnce;
                ++m_round;
                m_knownBeforeRound = m_answers.size();
                m_cameAgain = 0;
                nextRound = now + roundLength;
            } else {
                // Late answers are still taken until the timeout.
                nextRound = end;
            }
        }
        while (auto reply = m_link.NextReply(std::min(nextRound, end), known)) {
            if (!reply->device)
                continue;
            FoundDevice& device = *reply->device;
            // A device that answers a search meant for another is not the one asked for.
            if (m_mac12 && !IsDevice(device.record, *m_mac12)) {
                m_link.NoteDropped(device, "another device's MAC");
                continue;
            }
            const AnswerKey& answer = reply->answer;
            if (HeardBefore(answer, device.arrival.interfaceIndex))
                continue;
            m_arrivals.push_back(&*m_answers.emplace(answer, Answer{m_round, devices.size()}).first);
            m_maybeKnown.set(AnswerKeyHash{}(answer) % m_maybeKnown.size());
            devices.push_back(std::move(device));
            heard(devices.back());
            if (stop(devices))
                return true;
        }
    }
}
